#include "db/mail/ScheduledSending.h"
#include "os/Clock.h"
#include "os/ProgramFolder.h"
#include "os/SecretMemory.h"
#include "os/SystemKeyStore.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>

int main(int argc, char* argv[])
{
    // Before anything holds a key: a crash must not leave the file's key in a core file.
    secretMemory::keepOutOfCoreDumps();
    // The user's timer runs the program without a display: no window, and the exit status
    // says whether every reminder went.
    for (int i = 1; i < argc; ++i) {
        if (QByteArrayView(argv[i]) == "--send-reminders") {
            QCoreApplication app(argc, argv);
            QCoreApplication::setApplicationName(QStringLiteral("moyuan"));
            SystemKeyStore keyring;
            SystemClock clock;
            QTextStream out(stdout);
            return ScheduledSending::run(programFolder(), keyring, clock, out);
        }
    }
    QApplication app(argc, argv);
    // The per-user data folder (~/.local/share/moyuan) is named after the program, whatever
    // name its file was given; the desktop entry lets the desktop show the program's icon.
    QApplication::setApplicationName(QStringLiteral("moyuan"));
    QGuiApplication::setDesktopFileName(QLatin1String(kDesktopEntryId));
    // Qt's own windows (the file choosers, the printer dialog) speak the program's language.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);
    SystemKeyStore keyring;
    WindowSeams seams;
    seams.keyStore = &keyring;
    MainWindow window(programFolder(), seams);
    if (!window.endsAtStartUp()) {
        window.show();
        app.exec();
    }
    // The window has no error exit codes: whatever went wrong was shown in its own words.
    return 0;
}
