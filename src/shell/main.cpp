#include "os/ProgramFolder.h"
#include "shell/MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    MainWindow window(programFolder());
    window.show();
    app.exec();
    // The program has no error exit codes: whatever went wrong was shown in its own words.
    return 0;
}
