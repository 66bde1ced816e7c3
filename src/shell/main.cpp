#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("墨鸢"));
    window.show();
    app.exec();
    // The program has no error exit codes: whatever happened was shown in its own words.
    return 0;
}
