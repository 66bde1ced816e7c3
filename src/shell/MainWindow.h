#pragma once

#include "common/StartUpDialogs.h"
#include "db/Database.h"
#include "form/MainForm.h"
#include "os/Configuration.h"
#include "os/IniFile.h"
#include "os/WorkingFolder.h"
#include "shell/OnFirstUse.h"

#include <QWidget>

#include <memory>
#include <optional>

class AccountWindow;
class AppStyleSheet;
class Appearance;
class BackupScheduler;
class BalloonTip;
class Banners;
class CategoryManager;
class CategoryTree;
class ChangeSounds;
class Commands;
class Clock;
class CustomerDeletion;
class CustomerForm;
class ColumnWidths;
class CustomerGrid;
class DatabaseMigration;
class Desktop;
class DetailBalloon;
class Dialogs;
class DueListWindow;
class DueNotice;
class Mailing;
class ExpiryColours;
class GridPrinting;
class ImportWindow;
class KeyStore;
class MenuStyler;
class OperationLog;
class PasswordChange;
class PrinterChooser;
class RestoreWindow;
class SearchPanel;
class SearchProgress;
class ShopDetails;
class Skin;
class StatisticsWindow;
class SoundPlayer;
class StatusClock;
class WindowSizing;

// What the main window uses of the world outside it. Tests pass their doubles; whatever is
// left out is the real thing.
struct WindowSeams {
    Dialogs* dialogs = nullptr;
    SoundPlayer* sounds = nullptr;
    Clock* clock = nullptr;
    QString workingFolder; // empty: the user's own temporary location
    PrinterChooser* printerChooser = nullptr;
    Desktop* desktop = nullptr;
    // Whether the background backups run on their own; tests that do not look at them keep
    // them from touching the files under test.
    bool automaticBackups = true;
    // Where the database key may be remembered: the program passes the system's keyring; left
    // out, there is none and the password is asked for whenever the kept keys do not open.
    KeyStore* keyStore = nullptr;
    // Whether reminders go out by themselves (when the mail settings say so) after start-up
    // and hourly; tests that do not look at them keep them from sending.
    bool automaticReminders = true;
};

// The program's one window. It builds the form and the behaviours, wires them together in one
// place, brings them up in start-up order, asks before closing and cleans up when it is
// destroyed; the behaviours do the rest.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    // The program's settings and database live in programFolder.
    explicit MainWindow(const QString& programFolder, const WindowSeams& seams = {});
    ~MainWindow() override;

    const MainForm& form() const { return m_form; }
    Database& database() { return m_database; }
    CustomerGrid& customerGrid() { return *m_customerGrid; }
    SearchPanel& searchPanel() { return *m_searchPanel; }
    DetailBalloon& detailBalloon() { return *m_detailBalloon; }
    BalloonTip& balloonTip() { return *m_balloonTip; }
    CategoryTree& categoryTree() { return *m_categoryTree; }
    OperationLog& operationLog() { return *m_operationLog; }
    Skin& skin() { return *m_skin; }
    MenuStyler& menuStyler() { return *m_menuStyler; }
    BackupScheduler& backups() { return *m_backups; }
    PasswordChange& passwordChange() { return *m_passwordChange; }
    // Each of these windows is made the first time it is asked for.
    RestoreWindow& restoreWindow();
    StatusClock& statusClock() { return *m_statusClock; }
    DueListWindow& dueList();
    Mailing& mailing() { return *m_mailing; }
    StatisticsWindow& statistics();
    ImportWindow& importWindow();
    AccountWindow& accountWindow();

    // The exit command: asks once, then closes without the close box's question.
    void exitProgram();
    // Whether start-up ended with nothing to show (no password was chosen for a new database,
    // and the user was told the program ends): the window is then never shown.
    bool endsAtStartUp() const { return m_endsAtStartUp; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Who follows whom: every connection between two behaviours, and who refreshes on which
    // change of the data, in the order the user sees the effects.
    void wireBehaviours();
    // The windows of their own, each made when it is first opened.
    std::unique_ptr<RestoreWindow> makeRestoreWindow();
    std::unique_ptr<DueListWindow> makeDueList();
    std::unique_ptr<StatisticsWindow> makeStatistics();
    std::unique_ptr<ImportWindow> makeImportWindow();
    std::unique_ptr<AccountWindow> makeAccountWindow();
    void openChosenCustomer(qint64 number);
    void startUp(bool automaticBackups, bool automaticReminders);
    void shutDown();

    std::unique_ptr<Dialogs> m_ownDialogs;
    // Every part of the window shows its boxes through here.
    StartUpDialogs m_dialogs;
    std::unique_ptr<SoundPlayer> m_ownSounds;
    SoundPlayer& m_sounds;
    std::unique_ptr<Clock> m_ownClock;
    Clock& m_clock;
    std::unique_ptr<Desktop> m_ownDesktop;
    Desktop& m_desktop;
    std::unique_ptr<PrinterChooser> m_ownPrinterChooser;
    PrinterChooser& m_printerChooser;
    std::unique_ptr<KeyStore> m_ownKeyStore;
    KeyStore& m_keyStore;
    QString m_programFolder;
    // From construction to the end of start-up, the reads of set.ini share one parse of it.
    std::optional<IniFile::SharedReads> m_startUpReads;
    Configuration m_configuration;
    WorkingFolder m_workingFolder;
    Database m_database;
    MainForm m_form;
    std::unique_ptr<BalloonTip> m_balloonTip;
    std::unique_ptr<SearchProgress> m_searchProgress;
    std::unique_ptr<CustomerGrid> m_customerGrid;
    std::unique_ptr<ColumnWidths> m_columnWidths;
    std::unique_ptr<ExpiryColours> m_expiryColours;
    std::unique_ptr<DetailBalloon> m_detailBalloon;
    std::unique_ptr<SearchPanel> m_searchPanel;
    std::unique_ptr<CategoryTree> m_categoryTree;
    std::unique_ptr<CategoryManager> m_categoryManager;
    std::unique_ptr<OperationLog> m_operationLog;
    std::unique_ptr<ChangeSounds> m_changeSounds;
    std::unique_ptr<AppStyleSheet> m_styleSheet;
    std::unique_ptr<Skin> m_skin;
    std::unique_ptr<MenuStyler> m_menuStyler;
    std::unique_ptr<Appearance> m_appearance;
    std::unique_ptr<ShopDetails> m_shopDetails;
    std::unique_ptr<StatusClock> m_statusClock;
    std::unique_ptr<Banners> m_banners;
    std::unique_ptr<GridPrinting> m_gridPrinting;
    std::unique_ptr<CustomerForm> m_customerForm;
    std::unique_ptr<CustomerDeletion> m_customerDeletion;
    std::unique_ptr<BackupScheduler> m_backups;
    std::unique_ptr<PasswordChange> m_passwordChange;
    OnFirstUse<RestoreWindow> m_restoreWindow;
    OnFirstUse<DueListWindow> m_dueList;
    std::unique_ptr<DueNotice> m_dueNotice;
    std::unique_ptr<Mailing> m_mailing;
    OnFirstUse<StatisticsWindow> m_statistics;
    OnFirstUse<ImportWindow> m_importWindow;
    OnFirstUse<AccountWindow> m_accountWindow;
    std::unique_ptr<DatabaseMigration> m_migration;
    std::unique_ptr<Commands> m_commands;
    WindowSizing* m_windowSizing = nullptr; // owned by the window
    bool m_exitConfirmed = false;
    bool m_endsAtStartUp = false;
};
