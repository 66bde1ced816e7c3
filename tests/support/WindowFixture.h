#pragma once

#include "FakeDesktop.h"
#include "FakeDialogs.h"
#include "FakeKeyStore.h"
#include "FakePrinterChooser.h"
#include "FakeSoundPlayer.h"

#include "os/Clock.h"

#include "db/Customers.h"
#include "db/Database.h"
#include "shell/MainWindow.h"

#include <QTemporaryDir>

#include <memory>

// A clock that shows what the test sets.
class FakeClock : public Clock {
public:
    QDateTime now() const override { return time; }
    QDateTime time = QDateTime(QDate(2008, 3, 5), QTime(14, 7, 9));
};

// A program folder of its own for one GUI test: the customers it should start with are
// written through the program's own database layer, then the whole main window is built
// over the folder with FakeDialogs answering every box.
class WindowFixture {
public:
    WindowFixture();
    ~WindowFixture();

    QString programFolder() const { return m_programFolder.path(); }
    // Where this window keeps its working folder (inside a private temporary folder).
    QString workingFolder() const;

    // The database the window will open, for preparing rows before open() and for reading
    // them afterwards.
    Database& database();
    // Points the window's set.ini at this engine (see TestDatabase) and empties its tables,
    // which a shared server keeps between tests; the reason when that failed, else empty.
    QString useEngine(const QString& engine);
    qint64 addCustomer(const CustomerRecord& customer);
    static CustomerRecord customer(const QString& hostName, const QString& category = "虚拟主机",
                                   const QDate& expiry = QDate(2030, 1, 1));

    // Builds the window (and runs its start-up) over the folder.
    MainWindow& open();
    // The same, then shows the window and waits until it is on the screen.
    MainWindow& openShown();
    MainWindow& window() { return *m_window; }
    void closeWindow() { m_window.reset(); }

    FakeDialogs dialogs;
    FakeSoundPlayer sounds;
    FakeClock clock;
    FakeDesktop desktop;
    FakePrinterChooser printerChooser;
    FakeKeyStore keyStore;
    // Off unless a test looks at them: a copy made in the background would touch the files
    // that other tests examine.
    bool automaticBackups = false;
    // Unless set, open() makes the database file first when there is none (through the program's
    // database layer, with the key an installation starts with), so that the window finds one
    // as on every start after the first. Set, the window meets a user's first start: no file,
    // and a password to choose.
    bool firstStart = false;

private:
    QTemporaryDir m_programFolder;
    QTemporaryDir m_temporaryRoot;
    Database m_seed;
    std::unique_ptr<MainWindow> m_window;
};
