// The maker's banner on three pages: a click where the picture shows opens the home page that
// set.ini names, and only a web page is ever handed to the system.
#include "FileBytes.h"
#include "WindowFixture.h"

#include "widgets/PictureBox.h"

#include <QStackedWidget>
#include <QtTest>

// Each test writes the home page with open(), clicks with clickBanner(), and then reads the
// addresses handed out from the fixture's desktop and any message from its dialogs.
class TestBanners : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void eachBannerOpensTheHomePage_data();
    void eachBannerOpensTheHomePage();
    void onlyWebAddressesAreOpened_data();
    void onlyWebAddressesAreOpened();

private:
    void open(const QString& homePage);
    // Clicks the window where the middle of the banner shows, so that a control lying above
    // the picture would take the click instead.
    void clickBanner(const QString& name, int page);

    std::unique_ptr<WindowFixture> m_fixture;
};

void TestBanners::init() { m_fixture = std::make_unique<WindowFixture>(); }

void TestBanners::cleanup()
{
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

void TestBanners::open(const QString& homePage)
{
    // The settings must be written before openShown() below, so that the window starts with this
    // home page.
    const QString setIni = QDir(m_fixture->programFolder()).filePath("set.ini");
    QVERIFY(writeFileBytes(
        setIni, "\xEF\xBB\xBF" + QStringLiteral("[关于]\r\n主页=%1\r\n").arg(homePage).toUtf8()));
    MainWindow& window = m_fixture->openShown();
}

void TestBanners::clickBanner(const QString& name, int page)
{
    MainWindow& window = m_fixture->window();
    // The banner's page has to be the current one first: childAt() passes over hidden widgets, so
    // a banner on another page would never be found.
    window.form().选择夹1->setCurrentIndex(page);
    auto* banner = window.findChild<PictureBox*>(name);
    QVERIFY(banner);
    const QPoint middle = banner->mapTo(&window, banner->rect().center());
    // childAt() returns the topmost visible child at the point. Clicking the banner directly would
    // succeed even with another control covering it.
    QWidget* hit = window.childAt(middle);
    QCOMPARE(hit, banner);
    // The point is mapped back, because mouseClick() takes it in the coordinates of the widget it
    // clicks.
    QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(&window, middle));
}

void TestBanners::eachBannerOpensTheHomePage_data()
{
    QTest::addColumn<QString>("banner");
    QTest::addColumn<int>("page");
    // The numbers are the indexes of the pages on which the pictures lie, as clickBanner() selects
    // them.
    QTest::newRow("main page") << "图片框4" << 0;
    QTest::newRow("settings page") << "图片框3" << 2;
    QTest::newRow("add/modify page") << "图片框1" << 3;
}

void TestBanners::eachBannerOpensTheHomePage()
{
    QFETCH(QString, banner);
    QFETCH(int, page);
    // The address has an equals sign of its own, so a settings line cut at its last one would give
    // a different result.
    open("http://kite.example/jianjie?id=1");

    clickBanner(banner, page);

    QCOMPARE(m_fixture->desktop.opened, QList<QUrl>{QUrl("http://kite.example/jianjie?id=1")});
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
}

void TestBanners::onlyWebAddressesAreOpened_data()
{
    QTest::addColumn<QString>("homePage");
    QTest::addColumn<QString>("opened"); // empty: refused with a message
    QTest::newRow("https") << "https://kite.example/"
                           << "https://kite.example/";
    QTest::newRow("without scheme") << "www.kite.example"
                                    << "http://www.kite.example";
    QTest::newRow("program on Windows") << "C:\\Windows\\notepad.exe"
                                        << "";
    QTest::newRow("local file") << "file:///etc/passwd"
                                << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestBanners::onlyWebAddressesAreOpened()
{
    QFETCH(QString, homePage);
    QFETCH(QString, opened);
    open(homePage);

    clickBanner("图片框4", 0);

    // A refused address must leave the desktop untouched and give a single error box whose text
    // ends with the address as it was configured.
    if (opened.isEmpty()) {
        QVERIFY(m_fixture->desktop.opened.isEmpty());
        QCOMPARE(m_fixture->dialogs.boxes().size(), 1);
        QCOMPARE(m_fixture->dialogs.boxes()[0].form, FakeDialogs::Form::Error);
        QVERIFY(m_fixture->dialogs.boxes()[0].text.endsWith(homePage));
    } else {
        // Comparing whole lists also catches an address that was opened twice.
        QCOMPARE(m_fixture->desktop.opened, QList<QUrl>{QUrl(opened)});
        QVERIFY(m_fixture->dialogs.boxes().isEmpty());
    }
}

QTEST_MAIN(TestBanners)
#include "tst_banners.moc"
