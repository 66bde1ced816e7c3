// What the README and the user guide promise about the main window: every keyboard shortcut they
// name belongs to one enabled command that the user can find (on the toolbar, in a toolbar
// entry's menu, or on the window itself), and pressing it in the window does what they say.
#include "WindowFixture.h"

#include "renewals/DueListWindow.h"
#include "statistics/StatisticsWindow.h"
#include "widgets/GridControl.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QRegularExpression>
#include <QToolBar>
#include <QtTest>

namespace {

const QStringList documents = {QStringLiteral("README.md"), QStringLiteral("docs/使用说明.md")};

// How the documents write a shortcut: Ctrl+I, Ctrl+Shift+S, F5, in brackets of either width.
const QRegularExpression shortcutPattern(QStringLiteral(
    "(?<![A-Za-z0-9+])((?:(?:Ctrl|Alt|Shift)\\+)+(?:F[0-9]{1,2}|[A-Z0-9])|F[0-9]{1,2})"
    "(?![A-Za-z0-9+])"));

const QString pressedHostName = QStringLiteral("别处新增");

bool boxShown(const WindowFixture& fixture, FakeDialogs::Form form, const QString& title)
{
    for (const FakeDialogs::Box& box : fixture.dialogs.boxes()) {
        if (box.form == form && box.title == title)
            return true;
    }
    return false;
}

bool gridShows(WindowFixture& fixture, const QString& hostName)
{
    const GridControl* grid = fixture.window().form().主窗口高级表格;
    for (int row = 1; row < grid->rowCount(); ++row) {
        if (grid->cellText(row, 1) == hostName)
            return true;
    }
    return false;
}

// What pressing each shortcut does, as the documents describe it.
struct Effect {
    const char* shortcut;
    const char* promise;
    void (*prepare)(WindowFixture&);
    bool (*seen)(WindowFixture&);
};

void nothing(WindowFixture&) {}

const Effect effects[] = {
    {"Ctrl+R", "the due list opens", nothing,
     [](WindowFixture& f) { return f.window().dueList().isVisible(); }},
    {"Ctrl+T", "the statistics open", nothing,
     [](WindowFixture& f) { return f.window().statistics().isVisible(); }},
    {"Ctrl+B", "a backup is made and reported", nothing,
     [](WindowFixture& f) {
         return boxShown(f, FakeDialogs::Form::Information, QStringLiteral("立即备份"));
     }},
    {"Ctrl+I", "the import asks for its file",
     [](WindowFixture& f) { f.dialogs.expectOpenFile(std::nullopt); },
     [](WindowFixture& f) {
         return boxShown(f, FakeDialogs::Form::OpenFile, QStringLiteral("选择要导入的文件"));
     }},
    {"Ctrl+E", "the export asks where to save",
     [](WindowFixture& f) { f.dialogs.expectSaveFile(std::nullopt); },
     [](WindowFixture& f) {
         return boxShown(f, FakeDialogs::Form::SaveFile, QStringLiteral("导出"));
     }},
    // Added behind the window's back, as at another seat: only a fresh read shows it.
    {"F5", "the grid reads the customers again",
     [](WindowFixture& f) { f.addCustomer(WindowFixture::customer(pressedHostName)); },
     [](WindowFixture& f) { return gridShows(f, pressedHostName); }},
};

const Effect* effectOf(const QString& shortcut)
{
    for (const Effect& effect : effects) {
        if (shortcut == QLatin1String(effect.shortcut))
            return &effect;
    }
    return nullptr;
}

// Every command the user can find in the window: its own actions, the visible toolbar entries
// and the items of their menus.
QList<QAction*> reachableCommands(QWidget& window)
{
    QList<QAction*> found = window.actions();
    for (QToolBar* toolbar : window.findChildren<QToolBar*>()) {
        if (!toolbar->isVisible())
            continue;
        for (QAction* entry : toolbar->actions()) {
            if (!entry->isVisible())
                continue;
            found << entry;
            if (QMenu* menu = entry->menu())
                found << menu->actions();
        }
    }
    return found;
}

} // namespace

class TestDocumentation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void namedShortcutsWork_data();
    void namedShortcutsWork();

private:
    std::unique_ptr<WindowFixture> m_fixture;
};

void TestDocumentation::cleanup()
{
    if (m_fixture)
        QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

void TestDocumentation::namedShortcutsWork_data()
{
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("namedIn");
    QMap<QString, QStringList> named;
    for (const QString& document : documents) {
        QFile file(QDir(QStringLiteral(SOURCE_ROOT)).filePath(document));
        if (!file.open(QIODevice::ReadOnly)) {
            QTest::newRow(qPrintable(document)) << QString() << document;
            continue;
        }
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& match : shortcutPattern.globalMatch(text)) {
            QStringList& where = named[match.captured(1)];
            if (!where.contains(document))
                where << document;
        }
    }
    // No shortcut at all means the documents are missing or the pattern no longer matches how
    // they write shortcuts; the test then fails instead of checking nothing.
    if (named.isEmpty())
        QTest::newRow("no shortcut found") << QString() << documents.join(QStringLiteral(", "));
    for (auto each = named.cbegin(); each != named.cend(); ++each)
        QTest::newRow(qPrintable(each.key()))
            << each.key() << each.value().join(QStringLiteral(", "));
}

void TestDocumentation::namedShortcutsWork()
{
    QFETCH(QString, shortcut);
    QFETCH(QString, namedIn);
    QVERIFY2(!shortcut.isEmpty(), qPrintable("no shortcut could be read from " + namedIn));
    m_fixture = std::make_unique<WindowFixture>();
    m_fixture->addCustomer(WindowFixture::customer(QStringLiteral("甲")));
    MainWindow& window = m_fixture->openShown();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    const QKeySequence keys(shortcut, QKeySequence::PortableText);
    QList<QAction*> commands;
    for (QAction* command : reachableCommands(window)) {
        if (command->shortcuts().contains(keys) && !commands.contains(command))
            commands << command;
    }
    // Two commands on one key run neither: Qt takes the key for ambiguous.
    QVERIFY2(commands.size() == 1, qPrintable(QStringLiteral("%1 names %2, but the window has %3 "
                                                             "reachable commands with that key")
                                                  .arg(namedIn, shortcut)
                                                  .arg(commands.size())));
    QAction* command = commands.first();
    QVERIFY2(command->isEnabled(),
             qPrintable(QStringLiteral("%1 names %2, but its command %3 is disabled")
                            .arg(namedIn, shortcut, command->objectName())));
    const Effect* effect = effectOf(shortcut);
    QVERIFY2(effect, qPrintable(QStringLiteral("%1 names %2 (%3): say in this test what pressing "
                                               "it does")
                                    .arg(namedIn, shortcut, command->objectName())));

    effect->prepare(*m_fixture);
    QSignalSpy triggered(command, &QAction::triggered);
    QTest::keySequence(&window, keys);
    QCOMPARE(triggered.count(), 1);
    QTRY_VERIFY2_WITH_TIMEOUT(effect->seen(*m_fixture),
                              qPrintable(QStringLiteral("%1 after %2: %3 did not happen")
                                             .arg(namedIn, shortcut, effect->promise)),
                              20000);
}

QTEST_MAIN(TestDocumentation)
#include "tst_documentation.moc"
