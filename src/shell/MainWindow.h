#pragma once

#include "db/Database.h"
#include "platform/WorkingFolder.h"
#include "settings/Configuration.h"
#include "shell/MainForm.h"

#include <QWidget>

#include <memory>

class CustomerGrid;
class Dialogs;

// The program's one window. It builds the form, brings the behaviours up in start-up order,
// asks before closing and cleans up when it is destroyed; the behaviours do the rest.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    // The program's settings and database live in programFolder. Message boxes go through
    // dialogs when given (tests pass their double), through real boxes otherwise.
    explicit MainWindow(const QString& programFolder, Dialogs* dialogs = nullptr,
                        const QString& workingFolder = WorkingFolder::defaultPath());
    ~MainWindow() override;

    const MainForm& form() const { return m_form; }
    Database& database() { return m_database; }
    CustomerGrid& customerGrid() { return *m_customerGrid; }

    // The exit command: asks once, then closes without the close box's question.
    void exitProgram();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void startUp();
    void shutDown();

    std::unique_ptr<Dialogs> m_ownDialogs;
    Dialogs& m_dialogs;
    QString m_programFolder;
    Configuration m_configuration;
    WorkingFolder m_workingFolder;
    Database m_database;
    MainForm m_form;
    std::unique_ptr<CustomerGrid> m_customerGrid;
    bool m_exitConfirmed = false;
    bool m_centred = false;
};
