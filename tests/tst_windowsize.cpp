// The main window's size: fixed as designed, or resizable when the settings page allows it, with
// the tree and the grid taking the room and everything kept across starts; the windows of their
// own on the main window's screen, keeping their sizes. The test runs at several screen scales
// too (tests/CMakeLists.txt), where every place below must hold in the window's own pixels.
#include "WindowFixture.h"

#include "ledger/AccountWindow.h"
#include "os/Configuration.h"
#include "os/IniFile.h"
#include "renewals/DueListWindow.h"
#include "statistics/StatisticsWindow.h"
#include "widgets/GridControl.h"
#include "widgets/PictureBox.h"
#include "widgets/SplitterBar.h"
#include "widgets/StatusBar.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

class TestWindowSize : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void fixedUntilAllowed();
    void listsTakeTheRoom_data();
    void listsTakeTheRoom();
    void longTextsTakeTheRoomOthersDoNotNeed_data();
    void longTextsTakeTheRoomOthersDoNotNeed();
    void treeFitsItsLongestNodeUntilDragged();
    void sizePlaceAndTreeAreKeptAcrossStarts_data();
    void sizePlaceAndTreeAreKeptAcrossStarts();
    void fixedWindowKeepsNothing();
    void windowsOfTheirOwnStayOnTheScreen_data();
    void windowsOfTheirOwnStayOnTheScreen();
    void iconsAreDrawnAtTheScreensResolution();

private:
    QString settingsFile() const { return Configuration::settingsFile(m_fixture->programFolder()); }
    QString kept(const QString& key) const
    {
        return IniFile::read(settingsFile(), QStringLiteral("窗口"), key, QString());
    }
    void keep(const QString& key, const QString& value)
    {
        QVERIFY(IniFile::write(settingsFile(), QStringLiteral("窗口"), key, value));
    }
    const MainForm& form() { return m_fixture->window().form(); }
    // Drags the bar between the tree and the grid by `dx` pixels.
    void dragSplitter(int dx);

    std::unique_ptr<WindowFixture> m_fixture;
};

void TestWindowSize::init() { m_fixture = std::make_unique<WindowFixture>(); }

void TestWindowSize::cleanup()
{
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

void TestWindowSize::dragSplitter(int dx)
{
    QWidget* bar = form().树表分隔条;
    const QPoint grip(1, bar->height() / 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(dx, 0)),
                     bar->mapToGlobal(QPointF(grip + QPoint(dx, 0))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(dx, 0));
}

void TestWindowSize::fixedUntilAllowed()
{
    MainWindow& window = m_fixture->openShown();
    const MainForm& f = form();
    QCheckBox* allow = f.调整窗口大小选择框;
    QCOMPARE(allow->text(), QStringLiteral("允许调整主窗口大小"));
    QCOMPARE(allow->parentWidget(), f.分组框1);
    QVERIFY(!allow->isChecked());
    // In the free strip of the settings page: clear of the return button and the promotion box,
    // its whole text in sight.
    QVERIFY(!allow->geometry().intersects(f.返回基本设置里的按钮->geometry()));
    QVERIFY(!allow->geometry().intersects(f.分组框4->geometry()));
    QVERIFY(allow->geometry().right() < f.分组框1->width());
    QVERIFY(allow->sizeHint().width() <= allow->width());

    QCOMPARE(window.minimumSize(), QSize(755, 473));
    QCOMPARE(window.maximumSize(), QSize(755, 473));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(f.树表分隔条->isHidden());

    f.工具条1基本设置->trigger();
    const QPoint onTheBox(8, allow->height() / 2);
    QTest::mouseClick(allow, Qt::LeftButton, {}, onTheBox);
    QTRY_VERIFY(window.isVisible());
    QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    QCOMPARE(window.minimumSize(), QSize(755, 473));
    QVERIFY(window.maximumSize().width() > 4000);
    QVERIFY(!f.树表分隔条->isHidden());
    QCOMPARE(kept("可调整大小"), QStringLiteral("1"));
    window.resize(1000, 700);
    QCOMPARE(f.主窗口高级表格->width(), 608 + 245);

    // Off again: the design's size, at once, and for the next start.
    QTest::mouseClick(allow, Qt::LeftButton, {}, onTheBox);
    QTRY_VERIFY(window.isVisible());
    QCOMPARE(window.size(), QSize(755, 473));
    QCOMPARE(window.maximumSize(), QSize(755, 473));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(f.主窗口高级表格->geometry(), QRect(141, 7, 608, 404));
    QVERIFY(f.树表分隔条->isHidden());
    QCOMPARE(kept("可调整大小"), QStringLiteral("0"));
}

void TestWindowSize::listsTakeTheRoom_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("drag"); // of the bar between the tree and the grid
    QTest::addColumn<int>("treeWidth");
    QTest::newRow("the design's size") << QSize(755, 473) << 0 << 137;
    QTest::newRow("larger") << QSize(1200, 800) << 0 << 137;
    QTest::newRow("larger, the tree dragged wider") << QSize(1200, 800) << 120 << 257;
    QTest::newRow("the tree dragged narrower") << QSize(1000, 600) << -60 << 100;
    QTest::newRow("the tree cannot squeeze the grid") << QSize(755, 473) << 600 << 445;
}

void TestWindowSize::listsTakeTheRoom()
{
    QFETCH(QSize, size);
    QFETCH(int, drag);
    QFETCH(int, treeWidth);
    keep(QStringLiteral("可调整大小"), QStringLiteral("1"));
    MainWindow& window = m_fixture->openShown();
    const MainForm& f = form();
    GridControl* grid = f.主窗口高级表格;
    QList<int> designWidths;
    for (int column = 1; column < grid->columnCount(); ++column)
        designWidths << grid->columnWidth(column);
    window.resize(size);
    QTRY_COMPARE(window.size(), size);
    dragSplitter(drag);

    const int grow = size.width() - 755;
    const int rise = size.height() - 473;
    QCOMPARE(f.工具条1->geometry(), QRect(0, 0, size.width(), 36));
    QCOMPARE(f.选择夹1->geometry(), QRect(3, 37, 753 + grow, 416 + rise));
    QCOMPARE(f.状态条1->geometry(), QRect(0, 453 + rise, size.width(), 20));
    QCOMPARE(f.主窗口树型框->geometry(), QRect(1, 7, treeWidth, 289 + rise));
    QCOMPARE(f.画板1->geometry(), QRect(1, 300 + rise, 137, 109));
    QCOMPARE(f.树表分隔条->geometry(), QRect(1 + treeWidth, 7, 3, 404 + rise));
    const int gridWidth = 608 + grow - (treeWidth - 137);
    QCOMPARE(grid->geometry(), QRect(4 + treeWidth, 7, gridWidth, 404 + rise));
    // The columns share the grid's new width as they shared the design's.
    for (int column = 1; column < grid->columnCount(); ++column)
        QVERIFY2(qAbs(grid->columnWidth(column)
                      - designWidths[column - 1] * std::max(1.0, gridWidth / 608.0))
                     <= 1,
                 qPrintable(QString::number(column)));
    // Everything else stays where the design puts it.
    QCOMPARE(f.查找外形框->geometry(), QRect(199, 39, 208, 185));
    QCOMPARE(f.分组框1->geometry(), QRect(5, 3, 740, 408));
    QCOMPARE(window.findChild<QWidget*>("保存客户信息按钮")->geometry(), QRect(456, 352, 64, 24));
    QCOMPARE(f.图片框4->geometry(), QRect(3, 6, 136, 96));
}

void TestWindowSize::longTextsTakeTheRoomOthersDoNotNeed_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("scrollsFurther"); // whether the other columns could not give enough
    QTest::newRow("the design's size: as designed") << QSize(755, 473) << false;
    QTest::newRow("wide: the others give the room") << QSize(1400, 700) << false;
    QTest::newRow("a little wider: the grid scrolls further") << QSize(800, 500) << true;
}

// A company's full name and a long domain are cut in the design's columns; widened, they are
// shown whole, first with the room of the columns that have more than they need (none narrower
// than designed), then by scrolling further.
void TestWindowSize::longTextsTakeTheRoomOthersDoNotNeed()
{
    QFETCH(QSize, size);
    QFETCH(bool, scrollsFurther);
    CustomerRecord company = WindowFixture::customer("青岛蓝海网络科技有限公司北京分公司");
    company.domain = QStringLiteral("www.qingdao-lanhai-network.com.cn");
    m_fixture->addCustomer(company);
    m_fixture->addCustomer(WindowFixture::customer("张三"));
    keep(QStringLiteral("可调整大小"), QStringLiteral("1"));
    MainWindow& window = m_fixture->openShown();
    GridControl* grid = form().主窗口高级表格;
    QList<int> designWidths;
    for (int column = 1; column < grid->columnCount(); ++column)
        designWidths << grid->columnWidth(column);
    window.resize(size);
    QTRY_COMPARE(window.size(), size);

    const bool designed = size.width() == 755;
    const double scale = std::max(1.0, grid->width() / 608.0);
    int proportional = 0, shown = 0;
    for (int column = 1; column < grid->columnCount(); ++column) {
        proportional += int(std::lround(designWidths[column - 1] * scale));
        shown += grid->columnWidth(column);
        QVERIFY2(grid->columnWidth(column) >= designWidths[column - 1],
                 qPrintable(QString::number(column)));
    }
    QVERIFY2(scrollsFurther ? shown > proportional : shown == proportional,
             qPrintable(QStringLiteral("%1 against %2").arg(shown).arg(proportional)));
    const int companyRow = grid->cellText(1, 1) == company.hostName ? 0 : 1;
    for (const int column : {1, 5}) { // 主机名, 域名
        // What the text needs, and the pixel of the grid's line.
        const int need =
            grid->sizeHintForIndex(grid->model()->index(companyRow, column)).width() + 1;
        if (designed)
            QCOMPARE(grid->columnWidth(column), designWidths[column - 1]);
        else
            QVERIFY2(grid->columnWidth(column) >= need, qPrintable(QString::number(column)));
    }
}

void TestWindowSize::treeFitsItsLongestNodeUntilDragged()
{
    const QString longType = QStringLiteral("Windows 2008 高级虚拟主机");
    Database& db = m_fixture->database();
    QVERIFY(db.execute(db.statements().insertCategory(longType)));
    QVERIFY(m_fixture->addCustomer(WindowFixture::customer("kite", longType)) > 0);
    keep(QStringLiteral("可调整大小"), QStringLiteral("1"));
    MainWindow& window = m_fixture->openShown();
    QTreeWidget* tree = form().主窗口树型框;
    // At the design's size the tree keeps the design's width, and cuts the long type short.
    QCOMPARE(tree->width(), 137);
    window.resize(1400, 800);
    QTRY_COMPARE(window.width(), 1400);
    QVERIFY(tree->topLevelItemCount() > 0 && tree->topLevelItem(0)->childCount() > 0);
    QTreeWidgetItem* node = tree->topLevelItem(0)->child(0);
    QVERIFY(node->text(0).startsWith(longType));
    QVERIFY(tree->width() > 137);
    // The node's whole text and its picture in sight, nothing to scroll.
    const QRect shown = tree->visualItemRect(node);
    QVERIFY(shown.right() < tree->viewport()->width());
    QVERIFY(shown.width()
            >= tree->fontMetrics().horizontalAdvance(node->text(0)) + tree->iconSize().width());
    // The grid has the rest.
    QCOMPARE(form().主窗口高级表格->x(), 1 + tree->width() + 3);

    // Once dragged, the tree keeps the width it was given, whatever its nodes need.
    dragSplitter(-(tree->width() - 150));
    QCOMPARE(tree->width(), 150);
    window.resize(1500, 800);
    QTRY_COMPARE(window.width(), 1500);
    QCOMPARE(tree->width(), 150);
}

void TestWindowSize::sizePlaceAndTreeAreKeptAcrossStarts_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::newRow("resized") << false;
    QTest::newRow("maximised") << true;
}

void TestWindowSize::sizePlaceAndTreeAreKeptAcrossStarts()
{
    QFETCH(bool, maximised);
    keep(QStringLiteral("可调整大小"), QStringLiteral("1"));
    MainWindow* window = &m_fixture->openShown();
    const QRect screen = window->screen()->availableGeometry();
    window->setGeometry(QRect(screen.topLeft() + QPoint(10, 20), QSize(780, 500)));
    QTRY_COMPARE(window->size(), QSize(780, 500));
    dragSplitter(40);
    if (maximised) {
        window->showMaximized();
        QTRY_VERIFY(window->isMaximized());
        QTRY_VERIFY(window->width() > 780);
    }
    QTRY_COMPARE(form().主窗口高级表格->height(), window->height() - 69);
    const QRect grown = form().主窗口高级表格->geometry();
    const QPoint place = window->isMaximized() ? QPoint() : window->pos();
    const QList<int> widths = {form().主窗口高级表格->columnWidth(1),
                               form().主窗口高级表格->columnWidth(5)};
    m_fixture->closeWindow();
    QCOMPARE(kept("分类树宽度"), QStringLiteral("177"));
    QCOMPARE(kept("主窗口最大化") == QStringLiteral("1"), maximised);
    // The customer grid's widths are kept as at the design's width, so the next start does not
    // widen them twice.
    QCOMPARE(IniFile::read(settingsFile(), "客户列表", "列宽", QString()), QString());

    window = &m_fixture->openShown();
    QCOMPARE(window->isMaximized(), maximised);
    if (!maximised)
        QCOMPARE(window->pos(), place);
    QTRY_COMPARE(form().主窗口高级表格->geometry(), grown);
    QCOMPARE(form().主窗口树型框->width(), 177);
    QCOMPARE(form().主窗口高级表格->columnWidth(1), widths[0]);
    QCOMPARE(form().主窗口高级表格->columnWidth(5), widths[1]);
    if (maximised) {
        window->showNormal();
        QTRY_COMPARE(window->size(), QSize(780, 500));
    }
}

void TestWindowSize::fixedWindowKeepsNothing()
{
    // Kept by an earlier run that allowed resizing, then turned off by hand.
    keep(QStringLiteral("主窗口"), QStringLiteral("0,0,1200,900"));
    keep(QStringLiteral("主窗口最大化"), QStringLiteral("1"));
    keep(QStringLiteral("分类树宽度"), QStringLiteral("300"));
    const QByteArray before = [this] {
        QFile file(settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    MainWindow& window = m_fixture->openShown();
    QVERIFY(!window.isMaximized());
    QCOMPARE(window.size(), QSize(755, 473));
    QCOMPARE(form().主窗口高级表格->geometry(), QRect(141, 7, 608, 404));
    QCOMPARE(form().主窗口树型框->geometry(), QRect(1, 7, 137, 289));
    // In the middle of the screen, as always.
    const QRect screen = window.screen()->availableGeometry();
    QVERIFY(qAbs(window.frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(window.frameGeometry().center().y() - screen.center().y()) <= 1);
    m_fixture->closeWindow();
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestWindowSize::windowsOfTheirOwnStayOnTheScreen_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("keptSize"); // before the window is opened
    QTest::addColumn<bool>("fitsTheScreen");
    QTest::newRow("due list, as designed") << "到期提醒窗口"
                                           << "" << true;
    QTest::newRow("due list, kept smaller") << "到期提醒窗口"
                                            << "700,420" << true;
    QTest::newRow("due list, kept larger than the screen") << "到期提醒窗口"
                                                           << "9000,9000" << false;
    QTest::newRow("statistics, as designed") << "统计窗口"
                                             << "" << true;
    QTest::newRow("statistics, kept larger than the screen") << "统计窗口"
                                                             << "9000,9000" << false;
    QTest::newRow("account, kept smaller") << "客户账目窗口"
                                           << "700,420" << true;
    QTest::newRow("account, kept larger than the screen") << "客户账目窗口"
                                                          << "9000,9000" << false;
}

void TestWindowSize::windowsOfTheirOwnStayOnTheScreen()
{
    QFETCH(QString, key);
    QFETCH(QString, keptSize);
    QFETCH(bool, fitsTheScreen);
    if (!keptSize.isEmpty())
        keep(key, keptSize);
    const qint64 customer = m_fixture->addCustomer(WindowFixture::customer("南山茶社"));
    MainWindow& window = m_fixture->openShown();
    // The main window near its screen's far corner, where another screen may lie beside it: the
    // other window still opens whole on the main window's screen.
    const QRect screen = window.screen()->availableGeometry();
    window.move(screen.bottomRight() - QPoint(200, 150));
    QDialog* other = nullptr;
    if (key == QStringLiteral("到期提醒窗口")) {
        window.dueList().openDueList();
        other = &window.dueList();
    } else if (key == QStringLiteral("客户账目窗口")) {
        window.accountWindow().openAccount(customer);
        other = &window.accountWindow();
    } else {
        window.statistics().openStatistics();
        other = &window.statistics();
    }
    QVERIFY(QTest::qWaitForWindowExposed(other));
    QCOMPARE(other->screen(), window.screen());
    QVERIFY2(screen.contains(other->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                     .arg(other->x())
                                                                     .arg(other->y())
                                                                     .arg(other->width())
                                                                     .arg(other->height())));
    if (!fitsTheScreen)
        QCOMPARE(other->frameGeometry().size(), screen.size());
    else if (!keptSize.isEmpty())
        QCOMPARE(QStringLiteral("%1,%2").arg(other->width()).arg(other->height()), keptSize);
    QVERIFY(other->maximumWidth() > other->minimumWidth());

    // Resized by the user, it opens at that size next time.
    const QSize resized = other->size() - QSize(11, 7);
    other->resize(resized);
    QTRY_COMPARE(other->size(), resized);
    other->close();
    QCOMPARE(kept(key), QStringLiteral("%1,%2").arg(resized.width()).arg(resized.height()));
}

void TestWindowSize::iconsAreDrawnAtTheScreensResolution()
{
    MainWindow& window = m_fixture->openShown();
    const qreal scale = window.devicePixelRatioF();
    const QSize logical(16, 16);
    const QSize device = (QSizeF(logical) * scale).toSize();
    const QImage art = QImage(QStringLiteral(":/icons/toolbar/0.png"))
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(art.size(), logical);
    const QIcon icon = form().工具条1新增客户->icon();
    const QPixmap drawn = icon.pixmap(logical, scale);
    // As many pixels as the screen has under the icon: nothing is stretched when painted.
    QCOMPARE(drawn.size(), device);
    QVERIFY(qAbs(drawn.devicePixelRatio() - scale) < 1e-6);
    QImage image = drawn.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    const int whole = qRound(scale);
    if (qAbs(scale - whole) < 1e-6) {
        // A whole scale repeats each pixel of the picture: its edges stay as hard as drawn.
        QCOMPARE(image, art.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    } else {
        // Between two whole scales, what the smoothing leaves is still close to the picture.
        const QImage back = image.scaled(logical, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int far = 0;
        for (int y = 0; y < logical.height(); ++y)
            for (int x = 0; x < logical.width(); ++x)
                far += qAbs(qAlpha(back.pixel(x, y)) - qAlpha(art.pixel(x, y))) > 96;
        QVERIFY2(far < 16, qPrintable(QString::number(far)));
    }
    // The tree and the menus draw their pictures the same way.
    QCOMPARE(form().主窗口树型框->topLevelItem(0)->icon(0).pixmap(logical, scale).size(), device);
}

QTEST_MAIN(TestWindowSize)
#include "tst_windowsize.moc"
