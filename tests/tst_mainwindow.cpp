// The window as it stands after start-up, its working folder, a database that will not open,
// and the ways out.
#include "DatabaseDamage.h"
#include "ModalAnswers.h"
#include "WindowFixture.h"

#include "os/WorkingFolder.h"
#include "renewals/DueListWindow.h"
#include "safety/PasswordDialog.h"
#include "widgets/GridControl.h"
#include "widgets/StatusBar.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void controlsStandWhereDesigned_data();
    void controlsStandWhereDesigned();
    void initialStates();
    void stackingOrder();
    void toolbarAndMenus();
    void workingFolderIsMadeAnew();
    void olderDatabaseGetsItsLedgerWithProgressShown();
    void unusableRuntimeFolderLeavesTheCurrentFolderAlone();
    void oversizedSettingsFileIsNamedAndLeftUnread();
    void plantedFolderIsNeverRemovedThrough_data();
    void plantedFolderIsNeverRemovedThrough();
    void unusableDatabaseIsReportedOnce_data();
    void unusableDatabaseIsReportedOnce();
    void calendarsSpeakChineseOnAnySystem_data();
    void calendarsSpeakChineseOnAnySystem();
    void closeBoxAsks_data();
    void closeBoxAsks();
    void exitCommandAsksOnce();

private:
    template <typename T = QWidget> T* find(const QString& name)
    {
        return m_fixture->window().findChild<T*>(name);
    }
    void writeFile(const QString& path, const QByteArray& bytes);

    std::unique_ptr<WindowFixture> m_fixture;
};

void TestMainWindow::init() { m_fixture = std::make_unique<WindowFixture>(); }

void TestMainWindow::cleanup()
{
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

void TestMainWindow::writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void TestMainWindow::controlsStandWhereDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    // One row per parent of the design, enough to catch a control put on the wrong page or
    // at a wrong place.
    QTest::newRow("search panel") << "查找外形框"
                                  << "主窗口" << QRect(199, 39, 208, 185);
    QTest::newRow("page container") << "选择夹1"
                                    << "主窗口" << QRect(3, 37, 753, 416);
    QTest::newRow("status bar") << "状态条1"
                                << "主窗口" << QRect(0, 453, 755, 20);
    QTest::newRow("customer grid") << "主窗口高级表格"
                                   << "主界面" << QRect(141, 7, 608, 404);
    QTest::newRow("tree") << "主窗口树型框"
                          << "主界面" << QRect(1, 7, 137, 289);
    QTest::newRow("banner on the main page") << "图片框4"
                                             << "画板1" << QRect(3, 6, 136, 96);
    QTest::newRow("settings box") << "分组框1"
                                  << "基本设置" << QRect(5, 3, 740, 408);
    QTest::newRow("category grid") << "分类设置高级表格"
                                   << "分组框2" << QRect(8, 16, 264, 247);
    QTest::newRow("skin list") << "界面组合框"
                               << "分组框3" << QRect(100, 29, 94, 20);
    QTest::newRow("advertisement") << "标签15"
                                   << "分组框7" << QRect(8, 18, 168, 168);
    QTest::newRow("vertical label") << "标签16"
                                    << "分组框4" << QRect(368, 18, 24, 176);
    QTest::newRow("save button") << "保存客户信息按钮"
                                 << "分组框5" << QRect(456, 352, 64, 24);
    QTest::newRow("account button, under QQ/旺旺") << "客户账目按钮"
                                                   << "分组框5" << QRect(331, 280, 117, 24);
    QTest::newRow("shop button, left of 返回主页面") << "店铺信息按钮"
                                                     << "分组框1" << QRect(296, 377, 104, 24);
    QTest::newRow("drawer") << "信息外形框"
                            << "分组框5" << QRect(8, 334, 10, 72);
    QTest::newRow("log") << "超级列表框1"
                         << "信息外形框" << QRect(2, 1, 339, 70);
    QTest::newRow("web address") << "标签13"
                                 << "图片框1" << QRect(-1, 164, 224, 24);
    QTest::newRow("search field") << "查找组合框"
                                  << "查找外形框" << QRect(96, 21, 65, 20);
    QTest::newRow("upper date") << "查找日期框2"
                                << "外形框3" << QRect(51, 30, 120, 20);
    QTest::newRow("progress") << "查找进度标签"
                              << "查找进度外形框" << QRect(1, 1, 0, 12);
}

void TestMainWindow::controlsStandWhereDesigned()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    MainWindow& window = m_fixture->open();
    QCOMPARE(window.size(), QSize(755, 473));
    QWidget* control = find(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), geometry);
}

void TestMainWindow::initialStates()
{
    QDir().mkpath(m_fixture->programFolder());
    writeFile(QDir(m_fixture->programFolder()).filePath("set.ini"),
              "\xEF\xBB\xBF[关于]\r\n作者=张三\r\n主页=http://kite.example/\r\n");
    MainWindow& window = m_fixture->open();
    const MainForm& f = window.form();
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(f.选择夹1->count(), 4);
    QCOMPARE(f.选择夹1->currentIndex(), 0);
    QVERIFY(f.查找外形框->isHidden());
    QVERIFY(f.信息按钮标签->isHidden());
    QVERIFY(!f.主窗口高级表格->isHidden());
    QCOMPARE(f.查找组合框->currentText(), QString("主机名"));
    QCOMPARE(f.模糊组合框->currentText(), QString("＝"));
    QVERIFY(f.外观保存选择框->isChecked());
    QVERIFY(!f.连续添加客户信息选择框->isChecked());
    QCOMPARE(f.保存客户信息按钮->text(), QString("保存"));
    QCOMPARE(f.状态条1->partCount(), 5);
    QCOMPARE(f.状态条1->partText(1), QString("如未设置类别，请先点击[基本设置]进行类别设置。"));
    QCOMPARE(f.状态条1->partText(4), QString("作者：张三"));
    QCOMPARE(f.标签13->text(), QString(" 官方网址：    http://kite.example/"));
    QCOMPARE(f.标签15->text().count("\r\n"), 14);
    QVERIFY(f.时钟1->isActive());
    QCOMPARE(f.时钟1->interval(), 1000);

    // Names are unique, so every behaviour finds the control it means.
    QStringList names;
    for (const QObject* child : window.findChildren<QObject*>())
        if (!child->objectName().isEmpty() && !child->objectName().startsWith("qt_"))
            names << child->objectName();
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    // Edit controls take the keyboard focus by Tab; labels and pictures never do.
    QVERIFY(f.姓名编辑框->focusPolicy() & Qt::TabFocus);
    QVERIFY(f.分类组合框->focusPolicy() & Qt::TabFocus);
    QVERIFY(f.主窗口高级表格->focusPolicy() & Qt::TabFocus);
    QCOMPARE(f.标签7->focusPolicy(), Qt::NoFocus);
    QCOMPARE(find("图片框1")->focusPolicy(), Qt::NoFocus);
}

void TestMainWindow::stackingOrder()
{
    MainWindow& window = m_fixture->open();
    const MainForm& f = window.form();
    // The banner lies above the decorative strips, so a click on it reaches the picture.
    QCOMPARE(f.画板1->childAt(QPoint(60, 100)), find("图片框4"));
    QCOMPARE(f.画板1->childAt(QPoint(60, 7)), find("图片框4"));
    // The search panel covers the grid while it is shown.
    f.查找外形框->show();
    QWidget* hit = window.childAt(QPoint(300, 150));
    QVERIFY(hit == f.查找外形框 || f.查找外形框->isAncestorOf(hit));
}

void TestMainWindow::toolbarAndMenus()
{
    const MainForm& f = m_fixture->open().form();
    const QStringList texts = {"", "新增客户",  "修改客户", "删除客户", "查找客户",
                               "", "打印/预览", "基本设置", "",         "退出软件"};
    QCOMPARE(f.工具条1项目.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        QCOMPARE(f.工具条1项目[i]->text(), texts[i]);
        QCOMPARE(f.工具条1项目[i]->isSeparator(), texts[i].isEmpty());
    }
    QCOMPARE(f.工具条1项目[1]->toolTip(), QString("增加新的客户信息"));
    QCOMPARE(f.工具条1->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QCOMPARE(f.工具条1项目[6]->menu(), f.弹出打印);
    // The hidden exit entry takes no room.
    QVERIFY(!f.工具条1项目[9]->isVisible());
    QWidget* exitButton = f.工具条1->widgetForAction(f.工具条1项目[9]);
    QVERIFY(!exitButton || exitButton->isHidden());

    const auto itemTexts = [](QMenu* menu) {
        QStringList result;
        for (QAction* action : menu->actions())
            result << (action->isSeparator() ? "-" : action->text());
        return result;
    };
    QCOMPARE(itemTexts(f.操作菜单), (QStringList{"新增客户",
                                                 "修改客户",
                                                 "删除客户",
                                                 "查找客户",
                                                 "-",
                                                 "打印",
                                                 "打印预览",
                                                 "-",
                                                 "基本配置",
                                                 "-",
                                                 "退出",
                                                 "-",
                                                 "到期提醒",
                                                 "统计",
                                                 "刷新",
                                                 "-",
                                                 "导入…",
                                                 "从数据库导入…",
                                                 "导出…",
                                                 "迁移到共享数据库…",
                                                 "从共享数据库迁回本地…",
                                                 "导出账目…"}));
    QCOMPARE(itemTexts(f.弹出打印), (QStringList{"打印", "打印预览"}));
    QCOMPARE(itemTexts(f.主窗口弹出窗口),
             (QStringList{"新增", "查看/修改", "删除", "-", "导出…", "-", "客户账目…"}));
    QCOMPARE(itemTexts(f.导入导出菜单),
             (QStringList{"导入…", "从数据库导入…", "导出…", "-", "迁移到共享数据库…",
                          "从共享数据库迁回本地…", "-", "导出账目…"}));
    QVERIFY(f.菜单栏->isHidden());
}

// A list of an older version gets its ledger as the window first opens it, with a bar that
// moves, and the window comes up with every customer.
void TestMainWindow::olderDatabaseGetsItsLedgerWithProgressShown()
{
    WindowFixture fixture;
    Database& seed = fixture.database();
    QVERIFY(seed.inTransaction([&] {
        for (int i = 0; i < 3000; ++i)
            if (fixture.addCustomer(WindowFixture::customer(QStringLiteral("客户%1").arg(i))) < 0)
                return false;
        return true;
    }));
    QVERIFY(seed.execute({"drop table sent_reminders", {}}));
    QVERIFY(seed.execute({"drop table ledger_entries", {}}));
    QVERIFY(seed.execute({"drop table schema_version", {}}));
    QList<int> values;
    QString title;
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            if (values.isEmpty() || values.last() != box->value())
                values << box->value();
        }
    });
    watch.start();
    MainWindow& window = fixture.open();
    watch.stop();
    QCOMPARE(title, QString("数据库升级"));
    QVERIFY2(values.size() >= 3, qPrintable(QString::number(values.size())));
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(window.database().count(
                 {"select count(*) from ledger_entries where from_customer_list = 1", {}}),
             qint64(3000));
    QCOMPARE(window.form().主窗口高级表格->rowCount(), 3001);
}

void TestMainWindow::workingFolderIsMadeAnew()
{
    const QString folder = m_fixture->workingFolder();
    QTemporaryDir outside;
    writeFile(outside.filePath("keep.txt"), "mine");
    QVERIFY(QDir().mkpath(folder + "/sub/deeper"));
    writeFile(folder + "/left.tmp", "x");
    writeFile(folder + "/sub/deeper/left.tmp", "x");
    QVERIFY(QFile::link(outside.path(), folder + "/sub/link"));

    m_fixture->open();
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System
                                 | QDir::NoDotAndDotDot));
    QVERIFY(QFile::exists(outside.filePath("keep.txt")));

    m_fixture->closeWindow();
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(QFile::exists(outside.filePath("keep.txt")));
}

void TestMainWindow::unusableRuntimeFolderLeavesTheCurrentFolderAlone()
{
    // No XDG_RUNTIME_DIR, and a /tmp/runtime-<user> that is no folder: Qt has no runtime
    // location to give.
    QTemporaryDir temporary;
    QTemporaryDir current;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray tmp = qgetenv("TMPDIR");
    const QString before = QDir::currentPath();
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    writeFile(temporary.filePath(QStringLiteral("runtime-")
                                 + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name)),
              "not a folder");
    // The user's own folder of the working folder's name, where the program was started.
    QDir::setCurrent(current.path());
    QVERIFY(QDir().mkdir("dtcser"));
    writeFile("dtcser/mine.txt", "mine");

    const WorkingFolder folder(WorkingFolder::defaultPath());
    folder.recreate();
    folder.remove();

    QDir::setCurrent(before);
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("TMPDIR", tmp);
    QVERIFY2(folder.path().isEmpty() || !QDir::isRelativePath(folder.path()),
             qPrintable(folder.path()));
    QVERIFY(QFile::exists(current.filePath("dtcser/mine.txt")));
}

void TestMainWindow::oversizedSettingsFileIsNamedAndLeftUnread()
{
    const QString settings = QDir(m_fixture->programFolder()).filePath("set.ini");
    writeFile(settings, "\xEF\xBB\xBF[关于]\r\n作者=张三\r\n" + QByteArray(2 * 1024 * 1024, '\n'));

    const MainForm& f = m_fixture->open().form();

    QCOMPARE(m_fixture->dialogs.boxes().size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes().first().form, FakeDialogs::Form::Error);
    QVERIFY(m_fixture->dialogs.boxes().first().text.contains(QDir::toNativeSeparators(settings)));
    QCOMPARE(f.状态条1->partText(4), QString("作者：墨鸢工作室"));
    m_fixture->dialogs.clear();
}

void TestMainWindow::plantedFolderIsNeverRemovedThrough_data()
{
    QTest::addColumn<bool>("link");
    QTest::newRow("symbolic link to another folder") << true;
    QTest::newRow("folder of another user") << false;
}

void TestMainWindow::plantedFolderIsNeverRemovedThrough()
{
    QFETCH(bool, link);
    const QString folder = m_fixture->workingFolder();
    QTemporaryDir outside;
    writeFile(outside.filePath("keep.txt"), "mine");
    if (link) {
        QVERIFY(QFile::link(outside.path(), folder));
    } else {
        // Only the administrator can give a folder away.
        QVERIFY(QDir().mkdir(folder));
        writeFile(folder + "/keep.txt", "theirs");
        if (::chown(QFile::encodeName(folder).constData(), 65534, 65534) != 0)
            QSKIP("giving a folder to another user needs the administrator");
    }
    const QString kept = link ? outside.filePath("keep.txt") : folder + "/keep.txt";

    m_fixture->open();
    QVERIFY(QFile::exists(kept));
    QCOMPARE(QFileInfo(folder).isSymLink(), false);
    m_fixture->closeWindow();
    QVERIFY(QFile::exists(kept));
    if (!link)
        QCOMPARE(QFileInfo(folder).ownerId(), 65534u);
}

void TestMainWindow::unusableDatabaseIsReportedOnce_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("random bytes") << "random bytes"
                                  << "不是有效的数据库文件";
    QTest::newRow("truncated") << "truncated"
                               << "已损坏";
    QTest::newRow("wrong password") << "wrong password"
                                    << "密码错误";
    // Opening reads the schema only; a damaged page of the customer table is found by the
    // first read of the customers, which says so as every failed read does.
    QTest::newRow("customer page overwritten") << "customer page overwritten"
                                               << "数据库读取错误";
}

void TestMainWindow::unusableDatabaseIsReportedOnce()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    const QString file = QDir(m_fixture->programFolder()).filePath("okdata.db");
    Configuration configuration = Configuration::load(m_fixture->programFolder());
    if (damage == "random bytes") {
        writeFile(file, QByteArray(4096, '\x7f'));
    } else {
        if (damage == "wrong password")
            configuration.password += "x";
        QVERIFY(databaseDamage::makeFilledDatabase(configuration, m_fixture->programFolder(), 300));
        if (damage == "truncated")
            QVERIFY(databaseDamage::truncateToHalf(file));
        if (damage == "customer page overwritten")
            QVERIFY(databaseDamage::overwritePage(file, databaseDamage::customerTablePage));
    }
    const QByteArray before = readFileBytes(file);
    // A file the key does not open may be one of another key: the user is asked for it once
    // and cancels here.
    ModalAnswers<PasswordDialog> prompts({});

    MainWindow& window = m_fixture->open();
    QCOMPARE(prompts.shown(), damage == "random bytes" || damage == "wrong password" ? 1 : 0);
    for (const FakeDialogs::Box& box : m_fixture->dialogs.boxes()) {
        QVERIFY2(box.text.contains(reason), qPrintable(box.text));
        if (box.form == FakeDialogs::Form::Error)
            QVERIFY2(box.text.contains(file), qPrintable(box.text));
    }
    QCOMPARE(m_fixture->dialogs.boxes().size(), 1);
    QCOMPARE(window.form().主窗口高级表格->cellText(0, 1), QString("主机名"));
    QCOMPARE(window.form().主窗口高级表格->rowCount(), 20);
    QCOMPARE(window.form().主窗口高级表格->cellText(1, 0), QString());
    m_fixture->closeWindow();
    QCOMPARE(readFileBytes(file), before);
    QCOMPARE(QDir(m_fixture->programFolder()).entryList(QDir::Files), QStringList{"okdata.db"});
}

void TestMainWindow::calendarsSpeakChineseOnAnySystem_data()
{
    QTest::addColumn<QString>("dateBox");
    for (const char* name :
         {"日期框1", "日期框2", "查找日期框1", "查找日期框2", "到期起始日期框", "到期截止日期框"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

void TestMainWindow::calendarsSpeakChineseOnAnySystem()
{
    QFETCH(QString, dateBox);
    // The locale a user's English system gives the program before the window is built.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    MainWindow& window = m_fixture->openShown();
    window.form().工具条1到期提醒->trigger();
    auto* box = window.findChild<QDateEdit*>(dateBox);
    if (!box)
        box = window.dueList().findChild<QDateEdit*>(dateBox);
    QVERIFY(box);
    box->setDate(QDate(2027, 12, 17));
    QCalendarWidget* calendar = box->calendarWidget();
    QVERIFY(calendar);
    QCOMPARE(calendar->findChild<QToolButton*>("qt_calendar_monthbutton")->text(),
             QString("十二月"));
    // The header row of the days, on whichever day the locale starts the week.
    auto* days = calendar->findChild<QAbstractItemView*>("qt_calendar_calendarview");
    QVERIFY(days);
    QSet<QString> names;
    for (int column = 0; column < days->model()->columnCount(); ++column)
        if (const QString name = days->model()->index(0, column).data().toString(); !name.isEmpty())
            names << name;
    QCOMPARE(names, QSet<QString>({"周一", "周二", "周三", "周四", "周五", "周六", "周日"}));
    QCOMPARE(box->text(), box == window.form().日期框1 || box == window.form().日期框2
                                  || dateBox.startsWith("查找")
                              ? QString("2027-12-17")
                              : QString("2027年12月17日"));
}

void TestMainWindow::closeBoxAsks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("no keeps the window") << false;
    QTest::newRow("yes closes") << true;
}

void TestMainWindow::closeBoxAsks()
{
    QFETCH(bool, yes);
    m_fixture->addCustomer(WindowFixture::customer("kept"));
    MainWindow& window = m_fixture->openShown();
    m_fixture->dialogs.expectQuestion(yes);
    window.close();
    QCOMPARE(m_fixture->dialogs.boxes().last().title, QString("提示："));
    QCOMPARE(m_fixture->dialogs.boxes().last().text, QString("真的要退出墨鸢吗？"));
    QCOMPARE(window.isVisible(), !yes);
    QCOMPARE(window.form().主窗口高级表格->cellText(1, 1), QString("kept"));
}

void TestMainWindow::exitCommandAsksOnce()
{
    MainWindow& window = m_fixture->openShown();
    m_fixture->dialogs.expectQuestion(false);
    window.exitProgram();
    QTest::qWait(10);
    QVERIFY(window.isVisible());

    m_fixture->dialogs.expectQuestion(true);
    window.exitProgram();
    QTRY_VERIFY(!window.isVisible());
    QCOMPARE(m_fixture->dialogs.boxes().size(), 2);
    QCOMPARE(m_fixture->dialogs.boxes().last().title, QString("询问"));
    QCOMPARE(m_fixture->dialogs.boxes().last().text, QString("真的要退出管理系统吗？"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
