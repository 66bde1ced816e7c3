#include "os/ProgramFolder.h"
#include "os/SystemKeyStore.h"
#include "shell/MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    SystemKeyStore keyring;
    WindowSeams seams;
    seams.keyStore = &keyring;
    MainWindow window(programFolder(), seams);
    window.show();
    app.exec();
    // The program has no error exit codes: whatever went wrong was shown in its own words.
    return 0;
}
