// The 到期时间 cells of the customer grid coloured by how near the expiry is, with the
// thresholds of set.ini, on the screen and on paper; every other cell keeps its stripe.
#include "WindowFixture.h"

#include "browse/CustomerGrid.h"
#include "os/Configuration.h"
#include "os/IniFile.h"
#include "widgets/BalloonTip.h"
#include "widgets/GridControl.h"

#include <QAction>
#include <QHelpEvent>
#include <QImage>
#include <QProcess>
#include <QToolTip>
#include <QtTest>

namespace {

// Checks how the expiry cells of the customer grid are coloured, from the values the model returns
// through to the pixels on screen and in a printed PDF. Tests store customers and, where needed,
// thresholds before the window opens, then compare cells with the expected fill and text pairs
// below. Model checks go through small helpers that read one role of one cell, while painted and
// printed checks compare pixels, on paper within a tolerance. Moving the fixture's clock or
// rewriting the settings shows which changes take effect at once and which need a reload.
constexpr int expiryColumn = CustomerGrid::expiryColumn;
const QColor white(255, 255, 255);
const QColor paleGreen(231, 239, 231);
const QColor selection(199, 217, 241);

// The looks the user learns from the header's tip: fill and text.
struct Look {
    QColor background;
    QColor foreground;
};
const Look expired{QColor(255, 199, 206), QColor(156, 0, 6)};
const Look urgent{QColor(255, 214, 160), QColor(138, 59, 0)};
const Look reminder{QColor(255, 242, 179), QColor(107, 83, 0)};
const Look unreadable{QColor(228, 228, 228), QColor(96, 96, 96)};
const Look plain{white, Qt::black}; // a first row without colours: its stripe

// Compares each channel on its own, limits included, and ignores alpha. With a tolerance of 2, a
// red of 255 accepts 253 to 255.
bool near(QRgb pixel, const QColor& colour, int tolerance)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance
           && std::abs(qGreen(pixel) - colour.green()) <= tolerance
           && std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// Scans the whole image, so the result says how much of a colour there is but not where.
int pixelsNear(const QImage& image, const QColor& colour, int tolerance)
{
    int found = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            found += near(image.pixel(x, y), colour, tolerance) ? 1 : 0;
    }
    return found;
}

} // namespace

// Needed for Look to travel through the test table as a QVariant, in addColumn and QFETCH. The
// macro has to stand at global scope, outside the unnamed namespace, and before its first use.
Q_DECLARE_METATYPE(Look)

class TestExpiryColours : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void cellShowsHowNearTheExpiryIs_data();
    void cellShowsHowNearTheExpiryIs();
    void otherCellsKeepTheirStripes();
    void colourFollowsTheDayWithoutALoad();
    void headerExplainsTheThresholdsInUse();
    void paintedOnScreenAndUnderTheSelection();
    void printedReportShowsTheColours();
    void balloonOverTheCellStaysTheBalloon();

private:
    GridControl* grid() { return m_fixture->window().form().主窗口高级表格; }
    // Rows count from 1, as in the grid's own calls, while columns count from 0 as in the model.
    // The helpers below share this.
    QModelIndex cell(int row, int column) { return grid()->model()->index(row - 1, column); }
    QColor background(int row, int column)
    {
        // A cell without a brush yields a default QBrush, whose colour is black, so a missing
        // background fails against the white stripe instead of passing.
        return cell(row, column).data(Qt::BackgroundRole).value<QBrush>().color();
    }
    QColor foreground(int row, int column)
    {
        // Here a missing brush also reads as black, which is what a plain cell is expected to
        // give.
        return cell(row, column).data(Qt::ForegroundRole).value<QBrush>().color();
    }
    QString toolTip(int row, int column)
    {
        return cell(row, column).data(Qt::ToolTipRole).toString();
    }
    // Takes effect only when the settings are next read, so call it before the window opens or
    // trigger a refresh afterwards. A failed write marks the test as failed but returns only from
    // this helper.
    void writeSetting(const QString& key, const QString& value);

    std::unique_ptr<WindowFixture> m_fixture;
};

void TestExpiryColours::init() { m_fixture = std::make_unique<WindowFixture>(); }

void TestExpiryColours::cleanup()
{
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

void TestExpiryColours::writeSetting(const QString& key, const QString& value)
{
    QVERIFY(IniFile::write(Configuration::settingsFile(m_fixture->programFolder()), "到期提醒", key,
                           value));
}

// The rows sit on both sides of each limit, first with the default 7 and 30 days and then with
// thresholds from the settings file. Each tip states the distance in days, so a row checks the day
// count along with the colour.
void TestExpiryColours::cellShowsHowNearTheExpiryIs_data()
{
    QTest::addColumn<QDate>("expiry");         // invalid: stored as NULL
    QTest::addColumn<QString>("urgentDays");   // as written in set.ini; empty: not written
    QTest::addColumn<QString>("reminderDays"); // the same
    QTest::addColumn<Look>("look");
    QTest::addColumn<QString>("tip");

    // Today is 2008年3月5日.
    QTest::newRow("long expired") << QDate(2000, 1, 1) << ""
                                  << "" << expired << "已过期 2986 天";
    QTest::newRow("expired yesterday") << QDate(2008, 3, 4) << ""
                                       << "" << expired << "已过期 1 天";
    // The day of expiry still counts as urgent, with 0 days left; expired starts the day after.
    QTest::newRow("today") << QDate(2008, 3, 5) << ""
                           << "" << urgent << "今天到期";
    // 5 March plus 7 days is 12 March: the limit itself belongs to the urgent band, and the next
    // row starts the reminder band at 8.
    QTest::newRow("last urgent day") << QDate(2008, 3, 12) << ""
                                     << "" << urgent << "还有 7 天到期";
    QTest::newRow("first reminder day") << QDate(2008, 3, 13) << ""
                                        << "" << reminder << "还有 8 天到期";
    // March has 31 days, so 4 April is 26 + 4 = 30 days away, the last day inside the limit.
    QTest::newRow("last reminder day") << QDate(2008, 4, 4) << ""
                                       << "" << reminder << "还有 30 天到期";
    QTest::newRow("beyond the reminder") << QDate(2008, 4, 5) << ""
                                         << "" << plain << "还有 31 天到期";
    QTest::newRow("stored as NULL, shown as year 100") << QDate() << ""
                                                       << "" << unreadable << "日期无法识别";
    // A real stored year 100 has to look the same as NULL, because the grid shows both as that
    // date.
    QTest::newRow("year 100 itself") << QDate(100, 1, 1) << ""
                                     << "" << unreadable << "日期无法识别";
    // 4 days left would be urgent under the default of 7, so the reminder colour proves that the 3
    // was read.
    QTest::newRow("own thresholds, past the urgent ones") << QDate(2008, 3, 9) << "3"
                                                          << "10" << reminder << "还有 4 天到期";
    QTest::newRow("own thresholds, last reminder day") << QDate(2008, 3, 15) << "3"
                                                       << "10" << reminder << "还有 10 天到期";
    // 11 days left is past the configured 10; under the default of 30 this row would still be a
    // reminder.
    QTest::newRow("own thresholds, beyond") << QDate(2008, 3, 16) << "3"
                                            << "10" << plain << "还有 11 天到期";
    // Neither text is a number, so the default of 7 applies and 7 days left is urgent.
    QTest::newRow("not a number falls back") << QDate(2008, 3, 12) << "七"
                                             << "abc" << urgent << "还有 7 天到期";
    // 30 days left gets the reminder colour and not an urgent one, as with the defaults.
    QTest::newRow("out of range falls back") << QDate(2008, 4, 4) << "0"
                                             << "99999" << reminder << "还有 30 天到期";
    // If the 5 were used, 20 days left would be plain; the reminder colour shows that it was
    // replaced.
    QTest::newRow("reminder below the urgent days falls back")
        << QDate(2008, 3, 25) << "10"
        << "5" << reminder << "还有 20 天到期";
    // Equal values are accepted, unlike a reminder below the urgent days: 11 days left is plain,
    // whereas a fall back to 7 and 30 would have coloured it.
    QTest::newRow("both the same: no reminder band") << QDate(2008, 3, 16) << "10"
                                                     << "10" << plain << "还有 11 天到期";
}

void TestExpiryColours::cellShowsHowNearTheExpiryIs()
{
    QFETCH(QDate, expiry);
    QFETCH(QString, urgentDays);
    QFETCH(QString, reminderDays);
    QFETCH(Look, look);
    QFETCH(QString, tip);
    // An empty column means the key is left out of the file altogether, which is a different case
    // from a key with an unusable value.
    if (!urgentDays.isEmpty())
        writeSetting("紧急天数", urgentDays);
    if (!reminderDays.isEmpty())
        writeSetting("提醒天数", reminderDays);
    const qint64 bh = m_fixture->addCustomer(WindowFixture::customer("host", "虚拟主机", expiry));
    // The NULL is set by hand after the customer is stored and before the window opens, so that
    // the grid's first load meets it.
    if (!expiry.isValid())
        QVERIFY(m_fixture->database().execute(
            {"update khxx set gmrq = null where bh = ?", {Value::integer(bh)}}));
    m_fixture->open();

    QCOMPARE(background(1, expiryColumn), look.background);
    QCOMPARE(foreground(1, expiryColumn), look.foreground);
    QCOMPARE(toolTip(1, expiryColumn), tip);
    // The text stays the stored day.
    QCOMPARE(grid()->cellText(1, expiryColumn), expiry.isValid() ? QStringLiteral("%1年%2月%3日")
                                                                       .arg(expiry.year())
                                                                       .arg(expiry.month())
                                                                       .arg(expiry.day())
                                                                 : QStringLiteral("100年1月1日"));
}

void TestExpiryColours::otherCellsKeepTheirStripes()
{
    // Against 5 March 2008 these are expired, 1 day left and 15 days left, one row for each colour
    // in the order they are checked below.
    for (const QDate& day : {QDate(2008, 1, 1), QDate(2008, 3, 6), QDate(2008, 3, 20)})
        m_fixture->addCustomer(WindowFixture::customer("host", "虚拟主机", day));
    m_fixture->open();
    // Row 4 lies past the last customer. It is included to show that an empty row stays plain in
    // the expiry column too.
    for (int row = 1; row <= 4; ++row) {
        const QColor stripe = row % 2 ? white : paleGreen;
        for (int column = 0; column < CustomerGrid::columnCount; ++column) {
            if (column == expiryColumn && row <= 3)
                continue;
            QCOMPARE(background(row, column), stripe);
            QCOMPARE(foreground(row, column), QColor(Qt::black));
            QVERIFY(toolTip(row, column).isEmpty());
        }
    }
    QCOMPARE(background(1, expiryColumn), expired.background);
    QCOMPARE(background(2, expiryColumn), urgent.background);
    QCOMPARE(background(3, expiryColumn), reminder.background);

    // A deleted row moves the others up: their colours go with their texts, stripes with
    // their new row numbers.
    grid()->deleteRow(1);
    // The customer with 1 day left was in row 2 and is now in row 1.
    QCOMPARE(background(1, expiryColumn), urgent.background);
    // Column 7 has no colour of its own, so it shows the stripe of the new row number: white for
    // row 1, pale green for row 2.
    QCOMPARE(background(1, 7), white);
    QCOMPARE(background(2, 7), paleGreen);
}

void TestExpiryColours::colourFollowsTheDayWithoutALoad()
{
    m_fixture->addCustomer(WindowFixture::customer("host", "虚拟主机", QDate(2008, 3, 13)));
    m_fixture->open();
    // 13 March is 8 days away from 5 March, one day outside the urgent band, so a single midnight
    // is enough to change the colour.
    QCOMPARE(background(1, expiryColumn), reminder.background);
    // The window stays open over midnight.
    m_fixture->clock.time = QDateTime(QDate(2008, 3, 6), QTime(0, 0, 1));
    // Nothing was reloaded between the two checks, so the colour must be worked out from the clock
    // when the cell is asked for it and not kept from the load.
    QCOMPARE(background(1, expiryColumn), urgent.background);
    QCOMPARE(toolTip(1, expiryColumn), QString("还有 7 天到期"));
    m_fixture->clock.time = QDateTime(QDate(2008, 3, 14), QTime(9, 0));
    QCOMPARE(background(1, expiryColumn), expired.background);
    QCOMPARE(toolTip(1, expiryColumn), QString("已过期 1 天"));
}

void TestExpiryColours::headerExplainsTheThresholdsInUse()
{
    m_fixture->addCustomer(WindowFixture::customer("host", "虚拟主机", QDate(2008, 3, 9)));
    MainWindow& window = m_fixture->openShown();
    // Asks the model anew at each call, so the same lambda serves before and after the thresholds
    // change.
    const auto headerTip = [&] {
        return grid()
            ->model()
            ->headerData(expiryColumn, Qt::Horizontal, Qt::ToolTipRole)
            .toString();
    };
    QVERIFY2(headerTip().contains("紧急天数=7，提醒天数=30"), qPrintable(headerTip()));
    for (const QString& part : {"已过期", "今天到 7 天后到期", "8 到 30 天后到期", "日期无法识别"})
        QVERIFY2(headerTip().contains(part), qPrintable(part));
    // 9 March is 4 days away: urgent with a limit of 7, but past both limits once they are 3.
    QCOMPARE(background(1, expiryColumn), urgent.background);
    // No other header cell has a tip.
    QVERIFY(grid()->model()->headerData(7, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());

    // New thresholds count from the next load, 刷新 included.
    writeSetting("紧急天数", "3");
    writeSetting("提醒天数", "3");
    window.form().工具条1刷新->trigger();
    QVERIFY2(headerTip().contains("紧急天数=3，提醒天数=3"), qPrintable(headerTip()));
    // With both limits at 3 a reminder band would have to start at day 4 and end at day 3, so the
    // tip must leave it out.
    QVERIFY(!headerTip().contains("4 到"));
    // The cell has fallen back to the white stripe of row 1.
    QCOMPARE(background(1, expiryColumn), white);
}

void TestExpiryColours::paintedOnScreenAndUnderTheSelection()
{
    m_fixture->addCustomer(WindowFixture::customer("host", "虚拟主机", QDate(2008, 3, 1)));
    m_fixture->addCustomer(WindowFixture::customer("host", "虚拟主机", QDate(100, 1, 1)));
    m_fixture->openShown();
    // Reads real pixels of the grabbed viewport, which also covers what the drawing code makes of
    // the model's colours.
    const auto painted = [&](int row, int column) {
        const QImage image = grid()->viewport()->grab().toImage();
        const QRect rect = grid()->visualRect(cell(row, column));
        // A corner of the cell, clear of its text and its grid lines.
        return QColor(image.pixel(rect.topLeft() + QPoint(2, 3)));
    };
    QCOMPARE(painted(1, expiryColumn), expired.background);
    // Row 2 has a pale green stripe, so grey here shows that the expiry colour wins over the
    // stripe.
    QCOMPARE(painted(2, expiryColumn), unreadable.background);
    QCOMPARE(painted(2, 7), paleGreen);
    // The selected row reads as every selected row does.
    grid()->setCursorRow(1);
    // The selection colour replaces the expiry colour in the selected row only; row 2 keeps its
    // own below.
    QCOMPARE(painted(1, expiryColumn), selection);
    QCOMPARE(painted(1, 7), selection);
    QCOMPARE(painted(2, expiryColumn), unreadable.background);
}

void TestExpiryColours::printedReportShowsTheColours()
{
    m_fixture->addCustomer(WindowFixture::customer("host", "虚拟主机", QDate(2008, 3, 1)));
    // 15 days left gives a reminder. With the first customer expired, no urgent cell is on the
    // page, which the last check relies on.
    m_fixture->addCustomer(WindowFixture::customer("host", "虚拟主机", QDate(2008, 3, 20)));
    QTemporaryDir output;
    const QString pdf = output.filePath("report.pdf");
    // Must be set before the print action runs, so that the report goes into this file instead of
    // to a printer.
    m_fixture->printerChooser.outputFile = pdf;
    MainWindow& window = m_fixture->openShown();
    window.form().操作菜单打印->trigger();

    QProcess pdftoppm;
    // Turns the first page into a single PNG, at 72 dots per inch so that one pixel is one point.
    // The tool has to be installed where the test runs.
    pdftoppm.start("pdftoppm", {"-png", "-r", "72", "-f", "1", "-l", "1", "-singlefile", pdf,
                                output.filePath("page")});
    // waitForFinished() also returns false when the program could not be started, so a missing
    // tool fails here and not at the image checks.
    QVERIFY(pdftoppm.waitForFinished(30000) && pdftoppm.exitCode() == 0);
    const QImage page(output.filePath("page.png"));
    QVERIFY(!page.isNull());
    // A cell is about 45 x 15 pixels at this resolution: its fill shows whole, its dark text
    // in the fill's place somewhere, and a stripe row is still pale green.
    QVERIFY(pixelsNear(page, expired.background, 2) > 200);
    QVERIFY(pixelsNear(page, reminder.background, 2) > 200);
    QVERIFY(pixelsNear(page, paleGreen, 2) > 200);
    // The wide tolerance is for thin strokes, whose edges blend with the fill and seldom keep the
    // exact text colour; a single matching pixel is enough.
    QVERIFY(pixelsNear(page, expired.foreground, 40) > 0);
    // The urgent fill differs from the reminder fill by 28 in green, far more than the tolerance
    // of 2, so reminder cells cannot be counted here by mistake.
    QCOMPARE(pixelsNear(page, urgent.background, 2), 0);
}

void TestExpiryColours::balloonOverTheCellStaysTheBalloon()
{
    m_fixture->addCustomer(WindowFixture::customer("host", "虚拟主机", QDate(2008, 3, 1)));
    MainWindow& window = m_fixture->openShown();
    BalloonTip& balloon = window.balloonTip();
    QString shown;
    // Rests the mouse on a cell of row 1 and leaves the balloon's text in shown. A failed check
    // inside returns only from the lambda, though the test is still marked as failed.
    const auto restOver = [&](int column) {
        // Hidden first, so that the wait below cannot be met by the balloon of the previous call.
        balloon.hide();
        const QPoint centre = grid()->visualRect(cell(1, column)).center();
        QTest::mouseMove(grid()->viewport(), centre);
        // The move is also sent straight to the viewport, so the grid gets it with no button
        // pressed whatever the platform does with the simulated one.
        QMouseEvent move(QEvent::MouseMove, centre, grid()->viewport()->mapToGlobal(centre),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid()->viewport(), &move);
        // The balloon may come with a delay, so this keeps checking until it shows or the time
        // runs out.
        QTRY_VERIFY(balloon.isShown());
        // Qt's own tip of the coloured cell would stand on top of the balloon: it does not come.
        QHelpEvent help(QEvent::ToolTip, centre, grid()->viewport()->mapToGlobal(centre));
        QApplication::sendEvent(grid()->viewport(), &help);
        QVERIFY(!QToolTip::isVisible());
        shown = balloon.shownText();
    };
    restOver(expiryColumn);
    // Copied because the next call overwrites shown.
    const QString overExpiry = shown;
    restOver(1);
    QVERIFY2(shown.contains("主机名：host</td>"), qPrintable(shown));
    // The balloon describes the customer, not the cell, so the coloured column must give the same
    // text as an ordinary one.
    QCOMPARE(overExpiry, shown);
}

QTEST_MAIN(TestExpiryColours)
#include "tst_expirycolours.moc"
