// Printing and previewing the customer list: printed to PDF and read back as text, and the
// preview window driven by its buttons and shortcuts while it is open.
#include "PdfText.h"
#include "WindowFixture.h"

#include "browse/CustomerGrid.h"
#include "print/GridPrinting.h"
#include "renewals/DueListWindow.h"
#include "report/CellLines.h"
#include "report/MarginsDialog.h"
#include "report/PageJumpDialog.h"
#include "report/PaperDialog.h"
#include "report/PrintPreviewWindow.h"
#include "report/ReportPainter.h"
#include "statistics/StatisticsWindow.h"
#include "widgets/GridControl.h"

#include "os/Configuration.h"
#include "os/IniFile.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

// The first page of a PDF as a grey picture, 200 dots to the inch.
QImage pdfPicture(const QString& path)
{
    // The folder and the pictures in it go when the function returns; the QImage returned has
    // already been loaded into memory by then.
    QTemporaryDir folder;
    QProcess pdftoppm;
    // Only page 1 is drawn, through -f 1 and -l 1. listEndsWithItsLastRow converts screen heights
    // with the same 200 dots to the inch, so change the two together.
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("200"),
                    QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                    QStringLiteral("1"), QStringLiteral("-png"), path, folder.filePath("page")});
    // waitForFinished also gives false when the program cannot be started. The caller gets a null
    // picture and has to test for it.
    if (!pdftoppm.waitForFinished(30000) || pdftoppm.exitCode() != 0)
        return {};
    // pdftoppm adds the page number to the name it is given, padded according to the document's
    // length, so the file is found by pattern.
    const QStringList made = QDir(folder.path()).entryList({QStringLiteral("page*.png")});
    return made.isEmpty() ? QImage() : QImage(folder.filePath(made.first()));
}

// The page's size in points as pdfinfo reads it, e.g. 595x842 for A4 upright.
QSize pdfPageSize(const QString& path)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    // On failure the size is invalid, -1 by -1, which equals no expected size and is not wider
    // than it is high, so the checks of both callers fail.
    if (!pdfinfo.waitForFinished(30000))
        return {};
    // pdfinfo can print fractions of a point, such as 595.276 x 841.89 for A4; rounding makes that
    // 595x842.
    const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"));
    const QRegularExpressionMatch match =
        size.match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    return match.hasMatch()
               ? QSize(qRound(match.captured(1).toDouble()), qRound(match.captured(2).toDouble()))
               : QSize();
}

// Text read back from a PDF has spaces and line breaks that depend on the layout. Removing them
// all lets a test compare cells that stand side by side, or a text wrapped in a single column,
// with one plain string.
QString withoutSpaces(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Host names in the order they stand in the text, among those asked for.
QStringList namesInOrder(const QString& text, const QStringList& names)
{
    // The map is sorted by position, so its values come out in the order of the text whatever the
    // order of the names asked for. Names that are not found are left out, so comparing with the
    // full list also shows a missing row.
    QMap<qsizetype, QString> found;
    for (const QString& name : names) {
        // The word boundaries keep a name from being found inside a longer word. The name goes
        // into the pattern as it is, so it must not contain characters with a meaning in regular
        // expressions.
        const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("\\b%1\\b").arg(name)));
        if (at >= 0)
            found.insert(at, name);
    }
    return found.values();
}

// Closes a modal window when a check inside it fails half way, so the test goes on.
struct CloseWhenDone {
    // Not owned, and it must still exist when this object goes out of scope. A window the steps
    // have already closed is left alone.
    QWidget* window;
    ~CloseWhenDone()
    {
        if (window && window->isVisible())
            window->close();
    }
};

// Works on the next modal window of type T once it has come up.
template <typename T> void whenModal(QObject* context, std::function<void(T&)> steps)
{
    // Call this before the action that opens the window. That action blocks in the window's own
    // event loop, and the timer fires there; set up afterwards, the steps would come too late to
    // work on it.
    QTimer::singleShot(0, context, [steps] {
        T* window = nullptr;
        QTRY_VERIFY((window = qobject_cast<T*>(QApplication::activeModalWidget())));
        // A failed check inside the steps returns from the steps only. Without the closer the
        // window would stay open and the call that opened it would never return.
        CloseWhenDone closer{window};
        steps(*window);
    });
}

// The text must match exactly, mnemonic included, as in 确定(&O). If no button has it nothing is
// clicked, and the dialog stays open until the closer in whenModal shuts it.
void clickButton(QWidget& dialog, const QString& text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text)
            QTest::mouseClick(button, Qt::LeftButton);
}

// Fails every page after the first, as a printer that went away would.
class FailingWriter : public QPdfWriter {
public:
    using QPdfWriter::QPdfWriter;
    // A QPdfWriter has its first page as soon as painting begins, so this is asked for the second
    // page and later ones only.
    bool newPage() override
    {
        // Counted so that a test can tell a job that stops at the first refusal from one that
        // keeps trying.
        ++attempts;
        return false;
    }
    int attempts = 0;
};

} // namespace

// Qt Test runs init and cleanup around each test function, and around each row where a _data
// function supplies rows, so no test sees another's customers, settings or PDF. The tests steer
// the printer chooser and the message boxes through the fixture, then judge the result by the PDF
// read back or by the open preview.
class TestPrinting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void printsEveryPageWithTitleHeaderAndFooter();
    void printsTheRowsOfASearchOnOnePage();
    void cancellingPrintsNothing();
    void unusablePrinterIsReported();
    void chosenPrinterIsKept();
    void printsEachCopy();
    void failedPageStopsTheJob();
    void printedColumnsFitTheirTexts_data();
    void printedColumnsFitTheirTexts();
    void listEndsWithItsLastRow();
    void listsPrintTheirTotalsUnderThem_data();
    void listsPrintTheirTotalsUnderThem();
    void longTextsWrapInTheirColumn_data();
    void longTextsWrapInTheirColumn();
    void wrappedTextPrintsWhole_data();
    void wrappedTextPrintsWhole();
    void paperIsChosenWithoutAPrinter_data();
    void paperIsChosenWithoutAPrinter();
    void wideListSuggestsLandscape();

    void previewOpensFittedOnPageOne_data();
    void previewOpensFittedOnPageOne();
    void previewOfOnePageCannotTurn();
    void pagingFollowsThePage();
    void zoomStopsAtItsLimits_data();
    void zoomStopsAtItsLimits();
    void marginsLayOutThePagesAgain();
    void previewPrintsWhatItShows();

private:
    MainWindow& window() { return m_fixture->window(); }
    const MainForm& form() { return m_fixture->window().form(); }
    void addCustomers(int count);
    static QStringList hostNames(int count);
    void openWindow();
    // Opens the preview from its menu item, runs the steps on it once its pages are laid out,
    // then closes it if the steps did not.
    void inPreview(std::function<void(PrintPreviewWindow&)> steps);
    static QPrintPreviewWidget& pages(PrintPreviewWindow& preview);
    // The current page fills the view's height, centred in it.
    static bool pageFillsTheHeight(PrintPreviewWindow& preview);
    static QString pageLabel(PrintPreviewWindow& preview);
    static QAction& command(PrintPreviewWindow& preview, const char* name);

    // Held by pointer so that init can build a new one for each test and cleanup can destroy it
    // before the output folder goes.
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_output;
    // Path of the PDF inside m_output, where jobs go unless a test changes the chooser's
    // outputFile. The file does not exist until something prints.
    QString m_pdf;
};

void TestPrinting::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    m_output = std::make_unique<QTemporaryDir>();
    m_pdf = m_output->filePath(QStringLiteral("report.pdf"));
    // Set last, because the path needs the folder and the chooser belongs to the fixture.
    m_fixture->printerChooser.outputFile = m_pdf;
}

void TestPrinting::cleanup()
{
    // Asked while the fixture still exists. If it fails, the macro returns before the resets, and
    // the next init replaces both objects.
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
    m_output.reset();
}

// Letters only, and none that join into a ligature: the PDF's text layer does not always give
// back digits that follow letters, nor "fi" as two letters, though both print.
QStringList TestPrinting::hostNames(int count)
{
    const QString letters = QStringLiteral("abcdeghkmn");
    QStringList names;
    // Tens pick the first letter and units the second: 37 gives letters[3] and letters[7], so
    // "hdk". There are 100 different names; a count above 100 would repeat them.
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("h%1%2").arg(letters[i / 10 % 10], letters[i % 10]);
    return names;
}

void TestPrinting::addCustomers(int count)
{
    for (const QString& name : hostNames(count))
        QVERIFY(m_fixture->addCustomer(WindowFixture::customer(name)) > 0);
}

void TestPrinting::openWindow() { m_fixture->openShown(); }

void TestPrinting::inPreview(std::function<void(PrintPreviewWindow&)> steps)
{
    bool reached = false;
    whenModal<PrintPreviewWindow>(this, [&reached, steps](PrintPreviewWindow& preview) {
        // Set before any check, so the test after the trigger tells only whether the preview came
        // up. Failed steps are recorded by their own macros.
        reached = true;
        QTRY_VERIFY(pages(preview).pageCount() > 0);
        // Shortcuts work only in the active window, and many of the steps send keys.
        QTRY_VERIFY(preview.isActiveWindow());
        // Maximized by now, and the first page fitted to the view's new height.
        QTRY_COMPARE(preview.frameGeometry(), preview.screen()->availableGeometry());
        // The steps may read the zoom factor or the page position at once, so the fitting has to
        // be finished first.
        QTRY_VERIFY(pageFillsTheHeight(preview));
        steps(preview);
    });
    // The second menu item opens the preview, the first prints directly. The preview is modal, so
    // the steps run inside this call and it returns only after the window has closed. That is why
    // the steps may refer to local variables of the test.
    form().弹出打印->actions().at(1)->trigger();
    QVERIFY(reached);
}

QPrintPreviewWidget& TestPrinting::pages(PrintPreviewWindow& preview)
{
    return *preview.findChild<QPrintPreviewWidget*>();
}

bool TestPrinting::pageFillsTheHeight(PrintPreviewWindow& preview)
{
    auto* view = pages(preview).findChild<QGraphicsView*>();
    // The topmost item under the middle of the view is taken as the current page. With nothing
    // there yet the answer is false, and callers that poll simply try again.
    const QList<QGraphicsItem*> shown = view->items(view->viewport()->rect().center());
    if (shown.isEmpty())
        return false;
    // Mapped to the viewport, so that the page and the visible area are both measured in pixels.
    const QRect page = view->mapFromScene(shown.first()->sceneBoundingRect()).boundingRect();
    const QRect visible = view->viewport()->rect();
    // A view 900 pixels high allows 30 pixels of difference, in the height and in the position of
    // the centre. The width is not compared: a landscape page fitted to the height may be wider
    // than the view.
    const int tolerance = visible.height() / 30;
    return qAbs(page.height() - visible.height()) <= tolerance
           && qAbs(page.center().y() - visible.center().y()) <= tolerance;
}

QString TestPrinting::pageLabel(PrintPreviewWindow& preview)
{
    return preview.findChild<QLabel*>(QStringLiteral("页码"))->text();
}

// Looks the action up by its object name, not by the text it shows. The action must exist, since
// the result is dereferenced.
QAction& TestPrinting::command(PrintPreviewWindow& preview, const char* name)
{
    return *preview.findChild<QAction*>(QString::fromUtf8(name));
}

void TestPrinting::printsEveryPageWithTitleHeaderAndFooter()
{
    addCustomers(100);
    openWindow();
    // The print button itself, not its arrow.
    auto* button =
        qobject_cast<QToolButton*>(form().工具条1->widgetForAction(form().工具条1项目[6]));
    // widgetForAction gives null for an action that is not on the toolbar.
    QVERIFY(button);
    // Eight pixels from the left edge and half way down, well away from the arrow at the other
    // side.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));

    QCOMPARE(m_fixture->printerChooser.shown, 1);
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
    const QStringList printed = pdfPages(m_pdf);
    QVERIFY2(printed.size() >= 2, "a hundred customers take more than one page");
    for (int page = 1; page <= printed.size(); ++page) {
        const QString text = printed[page - 1];
        QVERIFY2(text.contains(QStringLiteral("客户信息列表")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("编号")));
        QVERIFY(text.contains(QStringLiteral("主机名")));
        // Trimming removes the line ends after the footer, so that the last piece is the footer
        // itself and not an empty string.
        const QString lastLine = text.trimmed().split(QLatin1Char('\n')).last();
        // For the second of three pages the footer without its spaces reads 第2页/共3页2008-3-5.
        QVERIFY2(withoutSpaces(lastLine)
                     == QStringLiteral("第%1页/共%2页2008-3-5").arg(page).arg(printed.size()),
                 qPrintable(lastLine));
        // The page number stands in the middle, the date at the right.
        QVERIFY(lastLine.indexOf(QStringLiteral("2008-3-5"))
                > lastLine.indexOf(QStringLiteral("页")));
    }
    // The pages are joined first, so the order is checked across page breaks too, and a customer
    // lost at a break would be missing from the list.
    QCOMPARE(namesInOrder(printed.join(QString()), hostNames(100)), hostNames(100));
}

void TestPrinting::printsTheRowsOfASearchOnOnePage()
{
    struct Row {
        const char* name;
        QDate expiry;
    };
    // Three of the five contain "xray", and they are added in an order that differs from their
    // expiry order, so a right result cannot come from the order of entry.
    for (const Row& row :
         {Row{"cat", {2026, 1, 1}}, Row{"xraya", {2025, 5, 1}}, Row{"xrayb", {2027, 2, 1}},
          Row{"dog", {2028, 1, 1}}, Row{"xrayc", {2024, 9, 1}}})
        m_fixture->addCustomer(WindowFixture::customer(row.name, "虚拟主机", row.expiry));
    openWindow();
    window().customerGrid().loadCustomerGrid(
        CustomerFilter()
            .whereField(CustomerFilter::Field::HostName, CustomerFilter::Match::Contains, "xray")
            .orderedBy(CustomerFilter::Order::ExpiryDescending));
    // The first menu item prints without a preview, and what it prints is the filtered grid.
    form().弹出打印->actions().at(0)->trigger();

    const QStringList printed = pdfPages(m_pdf);
    QCOMPARE(printed.size(), 1);
    // All five names are looked for, so that cat or dog would show up if printed. By falling
    // expiry the rest are xrayb (2027), xraya (2025), xrayc (2024).
    QCOMPARE(namesInOrder(printed[0], {"cat", "xraya", "xrayb", "dog", "xrayc"}),
             QStringList({"xrayb", "xraya", "xrayc"}));
    QVERIFY(withoutSpaces(printed[0]).contains(QStringLiteral("第1页/共1页")));
}

void TestPrinting::cancellingPrintsNothing()
{
    addCustomers(3);
    openWindow();
    // The chooser answers as if the user had cancelled. It must still have been shown once, but
    // neither a file nor a message may follow.
    m_fixture->printerChooser.accept = false;
    form().工具条1项目[6]->trigger();
    QCOMPARE(m_fixture->printerChooser.shown, 1);
    QVERIFY(!QFile::exists(m_pdf));
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
}

void TestPrinting::unusablePrinterIsReported()
{
    addCustomers(3);
    openWindow();
    // The folder "missing" is never made, so the PDF cannot be opened and painting cannot begin.
    m_fixture->printerChooser.outputFile = m_output->filePath(QStringLiteral("missing/report.pdf"));
    // Qt's own warning is expected here. It must be announced before the job, and the test fails
    // if the warning does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("QPainter::begin")));
    form().工具条1项目[6]->trigger();
    QCOMPARE(m_fixture->dialogs.boxes().size(), 1);
    const FakeDialogs::Box box = m_fixture->dialogs.boxes()[0];
    QCOMPARE(box.form, FakeDialogs::Form::Error);
    QCOMPARE(box.title, QStringLiteral("错误"));
    QCOMPARE(box.text, QStringLiteral("打印机初始化出错,请检查打印设置!"));
}

void TestPrinting::chosenPrinterIsKept()
{
    addCustomers(3);
    openWindow();
    form().工具条1项目[6]->trigger();
    // With the first job's file gone, a PDF at this path can only come from the second job.
    QVERIFY(QFile::remove(m_pdf));
    // OK in the dialog without choosing again: the printer of the last job.
    m_fixture->printerChooser.outputFile.clear();
    form().工具条1项目[6]->trigger();
    QCOMPARE(m_fixture->printerChooser.shown, 2);
    QCOMPARE(pdfPages(m_pdf).size(), 1);
}

void TestPrinting::printsEachCopy()
{
    addCustomers(3);
    openWindow();
    m_fixture->printerChooser.copies = 2;
    form().工具条1项目[6]->trigger();
    const QStringList printed = pdfPages(m_pdf);
    // Three customers fit on one page, so two pages are the two copies, and their texts must be
    // the same.
    QCOMPARE(printed.size(), 2);
    QCOMPARE(printed[0], printed[1]);
}

void TestPrinting::failedPageStopsTheJob()
{
    // The arguments are columns, then rows, and row 0 is the header. Two hundred rows need more
    // than one page, so the painter has to ask the writer for a new one.
    GridControl grid(12, 200);
    for (int row = 1; row < grid.rowCount(); ++row)
        grid.setCellText(row, 1, QStringLiteral("row%1").arg(row));
    QTemporaryDir folder;
    FailingWriter writer(folder.filePath(QStringLiteral("failed.pdf")));
    PrintSettings settings;
    settings.titleText = QStringLiteral("客户信息列表");
    // Declared after the folder and the writer, so it is destroyed first and ends painting while
    // both still exist.
    QPainter painter(&writer);
    const ReportPainter report(grid, settings, ReportMargins{}, QDate(2008, 3, 5));
    QVERIFY(!report.paintPages(painter, writer));
    // A single attempt shows that the job ended at the first refused page and did not go on to the
    // remaining ones.
    QCOMPARE(writer.attempts, 1);
}

void TestPrinting::printedColumnsFitTheirTexts_data()
{
    // Columns of free text beside the phone number and the dates.
    QTest::addColumn<int>("longColumns");
    QTest::addColumn<bool>("textCut");
    // With the four compact columns this makes five columns in all, and ten in the next row.
    QTest::newRow("the page holds every column") << 1 << false;
    QTest::newRow("too wide for the page") << 6 << true;
}

void TestPrinting::printedColumnsFitTheirTexts()
{
    QFETCH(int, longColumns);
    QFETCH(bool, textCut);
    const QStringList compact{"13800138000", "2013-4-7", "2030-12-31", "1,200.50"};
    const QString longText = QStringLiteral("someone.with.a.long.name@company.example.com.cn");
    GridControl grid(int(compact.size()) + longColumns, 4);
    for (int column = 0; column < grid.columnCount(); ++column) {
        // Columns 0 to 3 hold the compact texts; from column 4 on each holds the long address.
        const bool isLong = column >= compact.size();
        grid.setCellText(0, column, isLong ? QStringLiteral("邮箱") : QStringLiteral("号"));
        for (int row = 1; row < grid.rowCount(); ++row)
            grid.setCellText(row, column, isLong ? longText : compact[column]);
    }
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("columns.pdf"));
    {
        // The block ends the painter and then the writer, which finishes the PDF before it is read
        // below.
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        PrintSettings settings;
        settings.titleText = QStringLiteral("客户信息列表");
        QVERIFY(ReportPainter(grid, settings, ReportMargins{}, QDate(2008, 3, 5))
                    .paintPages(painter, writer));
    }

    const QStringList printed = pdfPages(pdf);
    QCOMPARE(printed.size(), 1);
    // Dates, numbers and amounts are printed whole, however narrow the screen's columns; the
    // free text gives way when the page cannot hold everything, and only then.
    for (const QString& text : compact)
        QCOMPARE(printed[0].count(text), grid.rowCount() - 1);
    // Four rows less the header leave three. One long column therefore gives three whole
    // addresses; with six columns none may stand unbroken, as every one of them has to give way.
    QCOMPARE(printed[0].count(longText), textCut ? 0 : (grid.rowCount() - 1) * longColumns);
    // The headings of the long columns stay whole even where the addresses under them do not.
    QCOMPARE(printed[0].count(QStringLiteral("邮箱")), longColumns);
}

void TestPrinting::listEndsWithItsLastRow()
{
    // Three customers in a grid that shows twenty rows: the table ends under the third.
    addCustomers(3);
    openWindow();
    // Without empty rows under the customers the test would prove nothing.
    QVERIFY(form().主窗口高级表格->rowCount() > 10);
    form().工具条1项目[6]->trigger();
    const QImage page = pdfPicture(m_pdf);
    QVERIFY(!page.isNull());
    // Grey runs from 0 to 255; a limit of 200 also catches thin lines that are drawn paler than
    // black.
    const auto dark = [&page](int x, int y) { return qGray(page.pixel(x, y)) < 200; };
    // The table's left border: the first column dark for more than a row's height.
    const qreal rowHeight =
        form().主窗口高级表格->verticalHeader()->defaultSectionSize() * 200 / 96.0;
    // Goes through the columns of dots from the left edge to the middle of the page. Row height is
    // turned from screen pixels, 96 to the inch, into dots: 24 pixels would be 50 dots, and the
    // border would need an unbroken run of more than 100, longer than the strokes of ordinary
    // letters.
    int left = -1;
    for (int x = 0; x < page.width() / 2 && left < 0; ++x) {
        int run = 0;
        // Stops as soon as the run is long enough, which leaves it above the limit for the test
        // after the loop. A light dot starts the count again.
        for (int y = 0; y < page.height() && run <= 2 * rowHeight; ++y)
            run = dark(x, y) ? run + 1 : 0;
        if (run > 2 * rowHeight)
            left = x;
    }
    QVERIFY(left >= 0);
    int top = -1;
    int bottom = -1;
    // The lowest tenth of the page is left out, so that the footer is not taken for the end of the
    // table.
    for (int y = 0; y < page.height() * 9 / 10; ++y) {
        if (dark(left, y)) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    // Four rows are expected. The bounds leave room for rows that print taller than on the screen,
    // yet stay far below twenty.
    const qreal rows = (bottom - top) / rowHeight;
    // The header row and the three customers, not the twenty rows the screen shows.
    QVERIFY2(rows > 3.5 && rows < 8, qPrintable(QString::number(rows)));
}

void TestPrinting::listsPrintTheirTotalsUnderThem_data()
{
    QTest::addColumn<bool>("statistics"); // else the due list
    QTest::addColumn<QString>("totals");
    QTest::addColumn<int>("timesPrinted"); // the due list's also stands under its title
    // The totals are written without spaces because the page's text is compared that way; in the
    // statistics the cells of the totals row run together.
    QTest::newRow("due list") << false << QStringLiteral("共3位客户，续费金额合计37.5元") << 2;
    QTest::newRow("statistics by space type") << true << QStringLiteral("合计337.5307.5") << 1;
}

void TestPrinting::listsPrintTheirTotalsUnderThem()
{
    QFETCH(bool, statistics);
    QFETCH(QString, totals);
    QFETCH(int, timesPrinted);
    // They expire fifteen days after 2008-3-5, the date on the reports, and the due list is
    // expected to hold all three.
    for (const QString& name : hostNames(3))
        m_fixture->addCustomer(WindowFixture::customer(name, "虚拟主机", QDate(2008, 3, 20)));
    openWindow();
    QString last = hostNames(3).last();
    if (statistics) {
        window().statistics().openStatistics();
        QVERIFY(QTest::qWaitForWindowExposed(&window().statistics()));
        window().statistics().findChild<QPushButton*>(QStringLiteral("统计窗口打印"))->click();
        // The last row of the statistics is the space type, followed directly by its count of
        // three once the spaces are gone.
        last = QStringLiteral("虚拟主机3");
    } else {
        window().dueList().openDueList();
        window().dueList().printDueList();
    }
    const QStringList printed = pdfPages(m_pdf);
    QCOMPARE(printed.size(), 1);
    const QString text = withoutSpaces(printed[0]);
    QVERIFY2(text.count(totals) == timesPrinted, qPrintable(printed[0]));
    // Under the last row, before the footer.
    QVERIFY(text.lastIndexOf(totals) > text.lastIndexOf(last));
    QVERIFY(text.lastIndexOf(totals) < text.indexOf(QStringLiteral("第1页")));
}

void TestPrinting::longTextsWrapInTheirColumn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("widthInCharacters");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("cut");
    // The width is given as a number of the text's own leading characters. This text has 14, so
    // asking for 20 takes all of it and the column is exactly as wide as the text.
    QTest::newRow("fits") << "www.example.cn" << 20 << 1 << false;
    QTest::newRow("two lines") << "someone.with.a.long.name@example.com" << 22 << 2 << false;
    QTest::newRow("Chinese, two lines") << "北京海淀区中关村科技园区网站主机" << 10 << 2 << false;
    // The text has 52 characters and two lines hold about 24, so the rest has to be cut.
    QTest::newRow("more than two lines")
        << "someone.with.a.very.long.name@company.example.com.cn" << 12 << 2 << true;
}

void TestPrinting::longTextsWrapInTheirColumn()
{
    QFETCH(QString, text);
    QFETCH(int, widthInCharacters);
    QFETCH(int, lines);
    QFETCH(bool, cut);
    QPdfWriter writer(m_output->filePath(QStringLiteral("measure.pdf")));
    const QFont font(QStringLiteral("WenQuanYi Micro Hei"), 9);
    // Measured on the same device and with the same font as CellLines uses; metrics for the screen
    // would give other widths.
    const QFontMetricsF metrics(font, &writer);
    const qreal width = metrics.horizontalAdvance(text.left(widthInCharacters));
    const QStringList wrapped = CellLines(font, &writer).wrapped(text, width);
    QCOMPARE(wrapped.size(), lines);
    // Half a unit is allowed for rounding in the measured widths.
    for (const QString& line : wrapped)
        QVERIFY2(metrics.horizontalAdvance(line) <= width + 0.5, qPrintable(line));
    QCOMPARE(wrapped.last().endsWith(QStringLiteral("…")), cut);
    // Uncut lines must join to the very text, with nothing lost at the break. Cut ones, without
    // the ellipsis at the end, must still be its beginning.
    if (!cut)
        QCOMPARE(wrapped.join(QString()), text);
    else
        QVERIFY(text.startsWith(wrapped.join(QString()).chopped(1)));
}

void TestPrinting::wrappedTextPrintsWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole");
    // 39 letters, against 138 in the next row. Neither contains i, j or l, so no ligature can
    // upset the comparison.
    QTest::newRow("two lines hold it")
        << QStringLiteral("abcdefghkmnopqrstuvwxyzabcdefghkmnopqrs") << true;
    QTest::newRow("cut on the second line")
        << QString(QStringLiteral("abcdefghkmnopqrstuvwxyz")).repeated(6) << false;
}

void TestPrinting::wrappedTextPrintsWhole()
{
    QFETCH(QString, text);
    QFETCH(bool, whole);
    // One column, as wide as on the screen: the text is wider than it.
    GridControl grid(1, 4);
    grid.setCellText(0, 0, QStringLiteral("域名"));
    grid.setCellText(1, 0, text);
    grid.setColumnWidth(0, 160);
    PrintSettings settings;
    settings.titleText = QStringLiteral("客户信息列表");
    // Keeps the column at the 160 set above, so that the text has to wrap.
    settings.compressColumns = false;
    {
        QPdfWriter writer(m_pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        QVERIFY(ReportPainter(grid, settings, ReportMargins{}, QDate(2008, 3, 5))
                    .paintPages(painter, writer));
    }
    // value(0) gives an empty string if there is no page, so the checks fail instead of reading
    // past the list. Removing white space joins the two printed lines again.
    const QString printed = withoutSpaces(pdfPages(m_pdf).value(0));
    QCOMPARE(printed.contains(text), whole);
    if (!whole) {
        QVERIFY(printed.contains(text.left(30)));
        QVERIFY(printed.contains(QStringLiteral("…")));
    }
}

void TestPrinting::paperIsChosenWithoutAPrinter_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QSize>("points");
    // Points are width by height as the page lies: A3 is 297 by 420 mm, and A5, 148 by 210 mm,
    // becomes 595 by 420 when turned.
    QTest::newRow("A3 upright") << "A3" << false << QSize(842, 1191);
    QTest::newRow("A5 landscape") << "A5" << true << QSize(595, 420);
}

void TestPrinting::paperIsChosenWithoutAPrinter()
{
    QFETCH(QString, size);
    QFETCH(bool, landscape);
    QFETCH(QSize, points);
    addCustomers(3);
    openWindow();
    inPreview([this, size, landscape](PrintPreviewWindow& preview) {
        // Set up before the command is triggered, since the paper dialog is modal as well and
        // blocks the trigger until it closes.
        whenModal<PaperDialog>(this, [size, landscape](PaperDialog& paper) {
            QCOMPARE(paper.windowTitle(), QStringLiteral("纸张设置"));
            auto* sizes = paper.findChild<QComboBox*>(QStringLiteral("纸张大小"));
            // The entries go on after the size's name; including the opening bracket makes sure
            // the whole name matched.
            for (int at = 0; at < sizes->count(); ++at)
                if (sizes->itemText(at).startsWith(size + QStringLiteral("（")))
                    sizes->setCurrentIndex(at);
            QTest::mouseClick(paper.findChild<QRadioButton*>(landscape ? "横向" : "纵向"),
                              Qt::LeftButton);
            clickButton(paper, QStringLiteral("确定(&O)"));
        });
        command(preview, "纸张").trigger();
        QTRY_VERIFY(pageFillsTheHeight(preview));
    });
    const QString settings = Configuration::settingsFile(m_fixture->programFolder());
    QCOMPARE(IniFile::read(settings, "打印", "纸张", QString()), size);
    QCOMPARE(IniFile::read(settings, "打印", "方向", QString()),
             landscape ? QStringLiteral("横向") : QStringLiteral("纵向"));

    // The next start prints on it, the print dialog asked only for the printer.
    m_fixture->closeWindow();
    // A new window in the same program folder has only the saved settings to go by, so the page
    // size below shows that they are read back.
    openWindow();
    form().工具条1项目[6]->trigger();
    QCOMPARE(pdfPageSize(m_pdf), points);
}

void TestPrinting::wideListSuggestsLandscape()
{
    // Long host names and e-mail addresses: too much for upright A4.
    for (int i = 0; i < 5; ++i) {
        CustomerRecord c =
            WindowFixture::customer(QStringLiteral("北京海淀中关村科技网站%1").arg(i));
        c.email = QStringLiteral("someone.with.a.long.name%1@company.example.com.cn").arg(i);
        c.domain = QStringLiteral("www.kite-%1.example.cn").arg(i);
        QVERIFY(m_fixture->addCustomer(c) > 0);
    }
    openWindow();
    inPreview([](PrintPreviewWindow& preview) {
        QAction& hint = *preview.findChild<QAction*>(QStringLiteral("建议横向"));
        QVERIFY(hint.isVisible());
        QCOMPARE(hint.text(), QStringLiteral("表格较宽，建议改为横向打印"));
        // Taking the suggestion turns the paper at once, and the hint has then nothing left to
        // suggest.
        hint.trigger();
        QVERIFY(!hint.isVisible());
        QTRY_VERIFY(pageFillsTheHeight(preview));
        // Printing from the preview also closes it, so the PDF is complete when inPreview returns.
        QTest::keyClick(&preview, Qt::Key_P, Qt::ControlModifier);
    });
    const QSize page = pdfPageSize(m_pdf);
    QVERIFY2(page.width() > page.height(), "landscape");
    QCOMPARE(IniFile::read(Configuration::settingsFile(m_fixture->programFolder()), "打印", "方向",
                           QString()),
             QStringLiteral("横向"));
    // Turned, the paper takes the host names and the dates whole.
    const QString printed = withoutSpaces(pdfPages(m_pdf).value(0));
    QVERIFY2(printed.contains(QStringLiteral("北京海淀中关村科技网站4")),
             qPrintable(pdfPages(m_pdf).value(0)));
    QVERIFY(printed.contains(QStringLiteral("2030年1月1日")));
    QVERIFY(printed.contains(QStringLiteral("www.kite-4.example.cn")));
}

void TestPrinting::previewOpensFittedOnPageOne_data()
{
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::newRow("portrait") << QPageLayout::Portrait;
    // Fitting the whole page in the view would leave this one short of the view's height.
    QTest::newRow("landscape, chosen for an earlier job") << QPageLayout::Landscape;
}

void TestPrinting::previewOpensFittedOnPageOne()
{
    QFETCH(QPageLayout::Orientation, orientation);
    addCustomers(100);
    openWindow();
    if (orientation == QPageLayout::Landscape) {
        // The orientation is picked in the print dialog of a first job, and the preview opened
        // afterwards is expected to take it over.
        m_fixture->printerChooser.orientation = orientation;
        form().工具条1项目[6]->trigger();
    }
    // That the page fills the view's height is already checked by inPreview, for both
    // orientations, before these steps start.
    inPreview([](PrintPreviewWindow& preview) {
        QCOMPARE(preview.windowTitle(), QStringLiteral("打印预览"));
        QVERIFY(preview.windowState() & Qt::WindowMaximized);
        QVERIFY(command(preview, "打印").isVisible());
        QVERIFY(pages(preview).pageCount() >= 2);
        QCOMPARE(pageLabel(preview), QStringLiteral("1 / %1").arg(pages(preview).pageCount()));
        QVERIFY(!command(preview, "上页").isEnabled());
        QVERIFY(command(preview, "下页").isEnabled());
    });
}

void TestPrinting::previewOfOnePageCannotTurn()
{
    addCustomers(3);
    openWindow();
    inPreview([](PrintPreviewWindow& preview) {
        QCOMPARE(pageLabel(preview), QStringLiteral("1 / 1"));
        QVERIFY(!command(preview, "上页").isEnabled());
        QVERIFY(!command(preview, "下页").isEnabled());
        QTest::keyClick(&preview, Qt::Key_Escape);
        QVERIFY(!preview.isVisible());
    });
}

void TestPrinting::pagingFollowsThePage()
{
    addCustomers(100);
    openWindow();
    inPreview([this](PrintPreviewWindow& preview) {
        const int count = pages(preview).pageCount();
        // Both places are filled by the one argument: with three pages the label is "3 / 3".
        const QString last = QStringLiteral("%1 / %1").arg(count);
        command(preview, "下页").trigger();
        QCOMPARE(pageLabel(preview), QStringLiteral("2 / %1").arg(count));
        QVERIFY(command(preview, "上页").isEnabled());
        // The preview already stands on page 2, so count - 2 further steps reach the last page,
        // and none are needed when there are two.
        for (int page = 2; page < count; ++page)
            command(preview, "下页").trigger();
        QCOMPARE(pageLabel(preview), last);
        QVERIFY(!command(preview, "下页").isEnabled());
        QVERIFY(command(preview, "上页").isEnabled());

        // Ctrl+G asks for the page, between 1 and the last.
        bool asked = false;
        whenModal<PageJumpDialog>(this, [&asked, count](PageJumpDialog& jump) {
            asked = true;
            QCOMPARE(jump.windowTitle(), QStringLiteral("页面跳转"));
            QVERIFY(jump.findChild<QLabel*>()->text() == QStringLiteral("请输入欲跳转到页号:"));
            auto* number = jump.findChild<QSpinBox*>();
            QCOMPARE(number->maximum(), count);
            number->setValue(1);
            clickButton(jump, QStringLiteral("确定(&O)"));
        });
        // Returns after the jump dialog has closed, so the flag and the label can be tested
        // without waiting.
        QTest::keyClick(&preview, Qt::Key_G, Qt::ControlModifier);
        QVERIFY(asked);
        QCOMPARE(pageLabel(preview), QStringLiteral("1 / %1").arg(count));
        QVERIFY(!command(preview, "上页").isEnabled());
        QVERIFY(command(preview, "下页").isEnabled());

        // End and Home scroll to the last page and back, and the label follows.
        auto* view = pages(preview).findChild<QGraphicsView*>();
        // Sent to the view inside the preview, which scrolls by itself. The label follows the
        // scrolling, hence the waiting checks.
        QTest::keyClick(view, Qt::Key_End);
        QTRY_COMPARE(pageLabel(preview), last);
        QVERIFY(!command(preview, "下页").isEnabled());
        QTest::keyClick(view, Qt::Key_Home);
        QTRY_COMPARE(pageLabel(preview), QStringLiteral("1 / %1").arg(count));
    });
}

void TestPrinting::zoomStopsAtItsLimits_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<qreal>("limit");
    QTest::addColumn<bool>("refitByPrinterChoice"); // else by 等高
    QTest::newRow("in, then 等高") << int(Qt::Key_Plus) << 3.0 << false;
    QTest::newRow("out, then 打印设置") << int(Qt::Key_Minus) << 0.3 << true;
}

void TestPrinting::zoomStopsAtItsLimits()
{
    QFETCH(int, key);
    QFETCH(qreal, limit);
    QFETCH(bool, refitByPrinterChoice);
    addCustomers(3);
    openWindow();
    inPreview([this, key, limit, refitByPrinterChoice](PrintPreviewWindow& preview) {
        // The zoom that fits the height, kept for comparison after the limits have been tried.
        const qreal fitted = pages(preview).zoomFactor();
        QTest::keyClick(&preview, Qt::Key(key), Qt::ControlModifier | Qt::KeypadModifier);
        const qreal step = key == Qt::Key_Plus ? 0.3 : -0.3;
        // One step is 0.3, held between 0.3 and 3.0: from 0.5 a step out would give 0.2 and stops
        // at 0.3.
        QVERIFY(qAbs(pages(preview).zoomFactor() - qBound(0.3, fitted + step, 3.0)) < 1e-4);
        // Twelve more steps cover 3.6, more than the 2.7 between the limits, so the limit is
        // reached from any starting zoom in the range.
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(&preview, Qt::Key(key), Qt::ControlModifier | Qt::KeypadModifier);
        QVERIFY(qAbs(pages(preview).zoomFactor() - limit) < 1e-4);
        // Fitting the height again leaves the limit behind.
        if (refitByPrinterChoice)
            QTest::keyClick(&preview, Qt::Key_S, Qt::ControlModifier);
        else
            command(preview, "等高").trigger();
        // Ctrl+S goes through the printer chooser, 等高 does not. The paper is the same either way,
        // so the fitted zoom must come back.
        QCOMPARE(m_fixture->printerChooser.shown, refitByPrinterChoice ? 1 : 0);
        QTRY_VERIFY(qAbs(pages(preview).zoomFactor() - fitted) < 1e-4);
    });
}

void TestPrinting::marginsLayOutThePagesAgain()
{
    addCustomers(100);
    openWindow();
    inPreview([this](PrintPreviewWindow& preview) {
        const int before = pages(preview).pageCount();
        whenModal<MarginsDialog>(this, [](MarginsDialog& margins) {
            QCOMPARE(margins.windowTitle(), QStringLiteral("页边距设置(单位: 0.1毫米)"));
            for (const char* field : {"上", "下", "左", "右", "页眉", "页脚", "表头与表格间隔"})
                QVERIFY2(margins.findChild<QSpinBox*>(QString::fromUtf8(field)), field);
            // 1000 tenths of a millimetre are 100 mm. So much less height for rows must spread a
            // hundred customers over more pages.
            margins.findChild<QSpinBox*>(QStringLiteral("上"))->setValue(1000);
            clickButton(margins, QStringLiteral("确定(&O)"));
        });
        QTest::keyClick(&preview, Qt::Key_M, Qt::ControlModifier);
        const int taller = pages(preview).pageCount();
        QVERIFY(taller > before);
        QCOMPARE(pageLabel(preview), QStringLiteral("1 / %1").arg(taller));

        // 默认值 fills in the usual margins; 取消 keeps the ones in use.
        whenModal<MarginsDialog>(this, [](MarginsDialog& margins) {
            QCOMPARE(margins.findChild<QSpinBox*>(QStringLiteral("上"))->value(), 1000);
            clickButton(margins, QStringLiteral("默认值"));
            // The default shows in the field only; the cancel that follows drops it, so the page
            // count must not change.
            QCOMPARE(margins.findChild<QSpinBox*>(QStringLiteral("上"))->value(),
                     ReportMargins{}.top);
            clickButton(margins, QStringLiteral("取消(&C)"));
        });
        command(preview, "页边距").trigger();
        QCOMPARE(pages(preview).pageCount(), taller);
    });
}

void TestPrinting::previewPrintsWhatItShows()
{
    addCustomers(100);
    openWindow();
    int shown = 0;
    inPreview([&shown](PrintPreviewWindow& preview) {
        // Kept outside the steps because the preview is closed by the time the PDF is counted.
        shown = pages(preview).pageCount();
        QTest::keyClick(&preview, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(!preview.isVisible());
    });
    // Printing from the preview asks for the printer once, like any other job.
    QCOMPARE(m_fixture->printerChooser.shown, 1);
    QCOMPARE(pdfPages(m_pdf).size(), shown);
}

// Supplies main with a QApplication, which the widgets need. The moc file below is included
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
