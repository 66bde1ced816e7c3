// The look: what start-up restores from set.ini, what 使设置生效 applies and saves, and what
// the skin and the menu colours do to the controls a user sees.
#include "FileBytes.h"
#include "WindowFixture.h"

#include "os/Configuration.h"
#include "os/IniFile.h"
#include "style/MenuStyler.h"
#include "style/Skin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

namespace {

const QColor kBlueFrame(123, 158, 189);
const QColor kGreenFrame(164, 185, 127);
const QColor kSilverFrame(198, 197, 215);

const QColor kBlueMenus(136, 174, 228);
const QColor kGreenMenus(152, 177, 152);
const QColor kPinkMenus(255, 128, 192);
const QColor kAntiqueMenus(192, 96, 0);

QByteArray utf8WithBom(const QString& text) { return "\xEF\xBB\xBF" + text.toUtf8(); }

// The colour at the middle of the left edge, where a control's frame is drawn. The control
// gives up the focus first: a focused one wears a darker frame.
QColor leftEdge(QWidget* control)
{
    control->clearFocus();
    control->ensurePolished();
    const QImage image = control->grab().toImage();
    return image.pixelColor(0, image.height() / 2);
}

QColor menuFrame(QMenu* menu)
{
    menu->ensurePolished();
    menu->adjustSize();
    return leftEdge(menu);
}

} // namespace

class TestAppearance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startUpRestoresTheSavedLook_data();
    void startUpRestoresTheSavedLook();
    void applyUsesTheLists_data();
    void applyUsesTheLists();
    void otherLinesSurviveASave();
    void linkedSettingsFileIsNotWrittenThrough();
    void restartShowsTheSavedLook();
    void skinReachesWindowsOpenedLater();

private:
    QString setIni() const { return QDir(m_fixture->programFolder()).filePath("set.ini"); }
    MainWindow& openSettingsPage();
    void pressApply();
    void checkLook(int skin, const QColor& frame, int menuStyle, const QColor& menus);

    std::unique_ptr<WindowFixture> m_fixture;
};

void TestAppearance::init() { m_fixture = std::make_unique<WindowFixture>(); }

void TestAppearance::cleanup()
{
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
    m_fixture.reset();
}

MainWindow& TestAppearance::openSettingsPage()
{
    MainWindow& window = m_fixture->open();
    window.form().选择夹1->setCurrentIndex(2);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qWarning("window not exposed");
    return window;
}

void TestAppearance::pressApply()
{
    QPushButton* apply = m_fixture->window().form().外观设置确定按钮;
    QTest::mouseClick(apply, Qt::LeftButton, Qt::NoModifier, apply->rect().center());
}

// The skin and menu style the components hold, and the colours the user sees: the frame of
// a button without the focus (the system look when `frame` is invalid) and the frame of a
// pop-up menu.
void TestAppearance::checkLook(int skin, const QColor& frame, int menuStyle, const QColor& menus)
{
    MainWindow& window = m_fixture->window();
    QCOMPARE(window.skin().index(), skin);
    QCOMPARE(window.menuStyler().style(), menuStyle);
    const QColor shown = leftEdge(window.form().返回基本设置里的按钮);
    if (frame.isValid())
        QCOMPARE(shown, frame);
    else
        for (const QColor& skinned : {kBlueFrame, kGreenFrame, kSilverFrame})
            QVERIFY2(shown != skinned, qPrintable(shown.name()));
    QCOMPARE(menuFrame(window.form().主窗口弹出窗口), menus);
}

void TestAppearance::startUpRestoresTheSavedLook_data()
{
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<int>("skin");
    QTest::addColumn<QColor>("frame");
    QTest::addColumn<int>("menuStyle");
    QTest::addColumn<QColor>("menus");
    QTest::addColumn<int>("skinItem");
    QTest::addColumn<int>("menuItem");

    const QColor systemLook;
    QTest::newRow("no set.ini") << QByteArray() << 3 << kSilverFrame << 6 << kAntiqueMenus << 3
                                << 5;
    QTest::newRow("section without the keys") << utf8WithBom("[基本信息]\n[关于]\n作者=某人\n") << 3
                                              << kSilverFrame << 6 << kAntiqueMenus << 3 << 5;
    QTest::newRow("skin past the list: no skin, last item")
        << utf8WithBom("[基本信息]\n界面外观=7\n") << 7 << systemLook << 6 << kAntiqueMenus << 3
        << 5;
    // Style 10 is held but has no colours, so the design's style 4 stays.
    QTest::newRow("menu past the list: design colours, last item")
        << utf8WithBom("[基本信息]\n菜单外观=9\n") << 3 << kSilverFrame << 10 << kPinkMenus << 3
        << 5;
    QTest::newRow("skin below -1: no skin, no item")
        << utf8WithBom("[基本信息]\n界面外观=-3\n") << -3 << systemLook << 6 << kAntiqueMenus << -1
        << 5;
    QTest::newRow("full-width digit") << utf8WithBom("[基本信息]\n界面外观=３\n") << 3
                                      << kSilverFrame << 6 << kAntiqueMenus << 3 << 5;
    QTest::newRow("no numbers: no skin, menu style 1")
        << utf8WithBom("[基本信息]\n界面外观=银色\n菜单外观=abc\n") << 0 << systemLook << 1
        << kBlueMenus << 0 << 0;
    // -0.5 + 1 is truncated after the addition: style 0, which changes no colour.
    QTest::newRow("fractions truncated toward zero")
        << utf8WithBom("[基本信息]\n界面外观=2.9\n菜单外观=-0.5\n") << 2 << kGreenFrame << 0
        << kPinkMenus << 2 << 0;
    // Numbers too large for any item: the nearest integers, so no skin and no colours.
    QTest::newRow("1e400 and -1e400: no skin, design colours")
        << utf8WithBom("[基本信息]\n界面外观=1e400\n菜单外观=-1e400\n")
        << std::numeric_limits<int>::max() << systemLook << std::numeric_limits<int>::min()
        << kPinkMenus << 3 << -1;
    QTest::newRow("minus zero and a full-width minus")
        << utf8WithBom("[基本信息]\n界面外观=-0\n菜单外观=－１\n") << 0 << systemLook << 0
        << kPinkMenus << 0 << -1;
    // [基本信息] 界面外观=1 菜单外观=2, as Notepad saves it in the Chinese ANSI code page.
    QTest::newRow("GBK file written by another program")
        << QByteArray::fromHex("5bbbf9b1bed0c5cfa25d0d0abde7c3e6cde2b9db3d310d0a"
                               "b2cbb5a5cde2b9db3d320d0a")
        << 1 << kBlueFrame << 3 << kGreenMenus << 1 << 2;
}

void TestAppearance::startUpRestoresTheSavedLook()
{
    QFETCH(QByteArray, before);
    QFETCH(int, skin);
    QFETCH(QColor, frame);
    QFETCH(int, menuStyle);
    QFETCH(QColor, menus);
    if (!before.isNull())
        QVERIFY(writeFileBytes(setIni(), before));

    const MainForm& f = openSettingsPage().form();

    checkLook(skin, frame, menuStyle, menus);
    QTEST(f.界面组合框->currentIndex(), "skinItem");
    QTEST(f.菜单组合框->currentIndex(), "menuItem");
    // Restoring the lists is not an apply: nothing was written.
    QCOMPARE(readFileBytes(setIni()), before);
}

void TestAppearance::applyUsesTheLists_data()
{
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<int>("skinItem");      // -2: leave the list as start-up set it
    QTest::addColumn<int>("menuItem");
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("skin");
    QTest::addColumn<QColor>("frame");
    QTest::addColumn<QColor>("menus");
    QTest::addColumn<QString>("savedSkin"); // null: the file stays as it was
    QTest::addColumn<QString>("savedMenu");

    const QColor systemLook;
    QTest::newRow("choice applied and saved")
        << QByteArray() << 1 << 2 << true << 1 << kBlueFrame << kGreenMenus << "1"
        << "2";
    QTest::newRow("skin 7 shown as silver, saved as 3")
        << utf8WithBom("[基本信息]\n界面外观=7\n") << -2 << -2 << true << 3 << kSilverFrame
        << kAntiqueMenus << "3"
        << "5";
    QTest::newRow("no item saved as -1") << utf8WithBom("[基本信息]\n界面外观=-3\n") << -2 << -2
                                         << true << -1 << systemLook << kAntiqueMenus << "-1"
                                         << "5";
    QTest::newRow("unticked: applied, no file made")
        << QByteArray() << 2 << 0 << false << 2 << kGreenFrame << kBlueMenus << QString()
        << QString();
    QTest::newRow("unticked: applied, file untouched")
        << utf8WithBom("[基本信息]\n界面外观=1\n菜单外观=1\n") << 0 << 3 << false << 0 << systemLook
        << kPinkMenus << QString() << QString();
}

void TestAppearance::applyUsesTheLists()
{
    QFETCH(QByteArray, before);
    QFETCH(int, skinItem);
    QFETCH(int, menuItem);
    QFETCH(bool, save);
    QFETCH(int, skin);
    QFETCH(QColor, frame);
    QFETCH(QColor, menus);
    QFETCH(QString, savedSkin);
    QFETCH(QString, savedMenu);
    if (!before.isNull())
        QVERIFY(writeFileBytes(setIni(), before));
    const MainForm& f = openSettingsPage().form();
    const int restoredSkin = m_fixture->window().skin().index();

    if (skinItem != -2)
        f.界面组合框->setCurrentIndex(skinItem);
    if (menuItem != -2)
        f.菜单组合框->setCurrentIndex(menuItem);
    if (!save)
        QTest::mouseClick(f.外观保存选择框, Qt::LeftButton, Qt::NoModifier,
                          QPoint(6, f.外观保存选择框->height() / 2));
    QCOMPARE(f.外观保存选择框->isChecked(), save);
    // Choosing in the lists alone changes nothing.
    QCOMPARE(m_fixture->window().skin().index(), restoredSkin);
    pressApply();

    checkLook(skin, frame, f.菜单组合框->currentIndex() + 1, menus);
    if (savedSkin.isNull()) {
        QCOMPARE(readFileBytes(setIni()), before);
    } else {
        QCOMPARE(IniFile::read(setIni(), "基本信息", "界面外观", "none"), savedSkin);
        QCOMPARE(IniFile::read(setIni(), "基本信息", "菜单外观", "none"), savedMenu);
    }
}

// The database and about sections belong to the administrator; a save must not disturb a
// byte of them, nor turn the file from GBK into anything else.
void TestAppearance::otherLinesSurviveASave()
{
    const QByteArray gbkConfiguration = "; " + QByteArray::fromHex("c3dcc2eb") + "\r\n[" // ; 密码
                                        + QByteArray::fromHex("b9d8d3da") + "]\r\n"      // [关于]
                                        + QByteArray::fromHex("d7f7d5df") + " = "        // 作者 =
                                        + QByteArray::fromHex("c4b3b9a4d7f7cad2")
                                        + "\r\n\r\n"; // 某工作室
    QVERIFY(writeFileBytes(setIni(), gbkConfiguration));
    openSettingsPage();

    pressApply();

    QCOMPARE(readFileBytes(setIni()),
             gbkConfiguration
                 + QByteArray::fromHex("5bbbf9b1bed0c5cfa25d0d0a"    // [基本信息]
                                       "bde7c3e6cde2b9db3d330d0a"    // 界面外观=3
                                       "b2cbb5a5cde2b9db3d350d0a")); // 菜单外观=5
    QCOMPARE(Configuration::load(m_fixture->programFolder()).author, QString("某工作室"));
}

void TestAppearance::linkedSettingsFileIsNotWrittenThrough()
{
    // set.ini pointing at a file of the user's that is no settings file at all.
    const QString target = QDir(m_fixture->programFolder()).filePath("notes.txt");
    QVERIFY(writeFileBytes(target, "my notes\n"));
    QVERIFY(QFile::link(target, setIni()));
    openSettingsPage();
    m_fixture->window().form().界面组合框->setCurrentIndex(1);

    pressApply();

    QCOMPARE(readFileBytes(target), QByteArray("my notes\n"));
    QVERIFY(QFileInfo(setIni()).isSymLink());
    QCOMPARE(m_fixture->dialogs.boxes().size(), 1);
    const FakeDialogs::Box box = m_fixture->dialogs.boxes().first();
    QCOMPARE(box.form, FakeDialogs::Form::Error);
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(setIni())) && box.text.contains("链接"),
             qPrintable(box.text));
    // The look is applied all the same, for this run.
    QCOMPARE(m_fixture->window().skin().index(), 1);
    m_fixture->dialogs.clear();
}

void TestAppearance::restartShowsTheSavedLook()
{
    const MainForm& f = openSettingsPage().form();
    f.界面组合框->setCurrentIndex(1);
    f.菜单组合框->setCurrentIndex(4);
    pressApply();
    m_fixture->closeWindow();

    const MainForm& again = openSettingsPage().form();

    QCOMPARE(again.界面组合框->currentText(), QString("蓝色风格"));
    QCOMPARE(again.菜单组合框->currentText(), QString("青春风格"));
    checkLook(1, kBlueFrame, 5, MenuStyler::principalColour(5));
}

void TestAppearance::skinReachesWindowsOpenedLater()
{
    openSettingsPage();
    m_fixture->window().form().界面组合框->setCurrentIndex(2);
    pressApply();

    QWidget later;
    auto* button = new QPushButton(QStringLiteral("确定"), &later);
    button->setGeometry(10, 10, 80, 24);
    later.show();
    QVERIFY(QTest::qWaitForWindowExposed(&later));
    QCOMPARE(leftEdge(button), kGreenFrame);
    QMenu laterMenu;
    laterMenu.addAction(QStringLiteral("打印"));
    QCOMPARE(menuFrame(&laterMenu), kAntiqueMenus);
}

QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
