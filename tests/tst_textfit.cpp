// Every text of the window in sight: each page is walked, label by label, button by button,
// node by node, header by header and list by list, at the program's own font, and any text that
// does not fit its box is reported unless a tooltip gives it whole. No text is allowed to stand
// cut.
#include "Tooltip.h"
#include "WindowFixture.h"

#include "common/TextHelpers.h"
#include "form/MainFormBuilder.h"
#include "form/Tags.h"
#include "widgets/ChosenTextTooltip.h"
#include "widgets/FittedLinesLabel.h"
#include "widgets/GridControl.h"
#include "widgets/StatusBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

// Each test, and each data row of a test, gets its own window: init() builds and shows it,
// cleanup() drops it. For the page walk, cutTexts() goes through the window's widgets in sight and
// hands each to the checker for its kind. The checkers share one QStringList and append a line per
// text that does not fit, mostly after tooltipHolds() has been asked whether a tooltip makes up
// for it, and the page passes when the list stays empty. The other tests measure directly: the
// status bar's parts, the fonts once a skin is applied, a vertical label, and the line fitting of
// FittedLinesLabel.
class TestTextFit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void everyTextIsWholeOrHasATooltip_data();
    void everyTextIsWholeOrHasATooltip();
    void statusBarTextsAreWhole_data();
    void statusBarTextsAreWhole();
    void oneFamilyForEveryWidgetAfterTheSkin();
    void verticalLabelStandsOneCharacterPerLine();
    void fittedLines_data();
    void fittedLines();

private:
    // What is cut on the page that is showing, one line per text.
    QStringList cutTexts();
    void checkLabel(QLabel* label, QStringList& cut);
    void checkButton(QAbstractButton* button, QStringList& cut);
    void checkItems(QAbstractItemView* view, QStringList& cut);
    void checkHeader(QHeaderView* header, QStringList& cut);
    void checkChoices(QComboBox* list, QStringList& cut);

    // Made anew in init() and released in cleanup(), so no text, page or skin set by one data row
    // reaches the next.
    std::unique_ptr<WindowFixture> m_fixture;
};

namespace {

QString describe(const QWidget* widget, const QString& text)
{
    // The three-string arg() fills all places in one pass, so a "%1" inside the reported text is
    // printed as it stands.
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text);
}

// A tooltip gives the text whole when it holds it, or holds what the box cut off of it.
bool tooltipHolds(const QString& tooltip, const QString& text)
{
    // Both sides are simplified, so a tooltip broken into lines differently from the box still
    // matches. The empty check is needed because every string ends with an empty one: without it,
    // a widget with no tooltip would pass. For "abc def", both "abc def" and the tail "def" are
    // accepted.
    const QString tip = shownTooltip(tooltip).simplified();
    return !tip.isEmpty() && (tip.contains(text.simplified()) || text.simplified().endsWith(tip));
}

bool shownOnScreen(const QWidget* widget)
{
    // isVisible() stays true for a widget that is scrolled away or clipped by its parents; the
    // visible region is empty then, and such a widget is left out.
    return widget->isVisible() && !widget->visibleRegion().isEmpty();
}

} // namespace

void TestTextFit::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    Database& db = m_fixture->database();
    // A category name far wider than the tree, and a customer in it.
    QVERIFY(db.execute(db.statements().insertCategory("VIP-Linux高级虚拟主机（双线机房）")));
    // The customer names the category by the same string that was inserted above; the two must be
    // changed together.
    m_fixture->addCustomer(WindowFixture::customer("host1", "VIP-Linux高级虚拟主机（双线机房）"));
    m_fixture->openShown();
}

void TestTextFit::cleanup()
{
    // This has to precede the reset, since the list of dialogs belongs to the fixture.
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

void TestTextFit::checkLabel(QLabel* label, QStringList& cut)
{
    const QString text = label->text();
    // For rich text, text() returns the markup, and plain font metrics would count its tags as
    // characters, so such labels are passed over unmeasured.
    if (text.isEmpty() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(text))
        return;
    bool fits = false;
    if (auto* fitted = qobject_cast<FittedLinesLabel*>(label)) {
        // This label chooses its own lines and font size, so measuring text() with the label's
        // font would not tell what it draws; it is asked instead.
        fits = fitted->allLinesShown();
    } else {
        // A label reaching past the window's edge has only its part in sight.
        const QRect box = label->contentsRect().intersected(label->visibleRegion().boundingRect());
        // Alignment and wrapping go into the measurement because they decide where the lines land.
        // The layout uses the full contents rectangle and is only then held against the clipped
        // box, so a label cut by the window's edge is not measured as if it wrapped earlier.
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QFontMetrics metrics = label->fontMetrics();
        const QRect lines = metrics.boundingRect(label->contentsRect(), flags, text);
        // Across, the lines must fit; down, their ink must: a CJK font's line is taller than
        // its characters, and a one-line label of 16 px shows them whole.
        const QRect ink = metrics.tightBoundingRect(QString(text).remove(QLatin1Char('\n')));
        // The ink rectangle is relative to the baseline, with its top negative. For a line
        // spanning 0 to 17 with ascent 14, descent 4 and ink from -11 to 1, the ink runs from 0 +
        // 14 - 11 = 3 to 17 - 4 + 1 = 14, which fits a 16 px box although the 18 px line does not.
        // For several lines, the highest and lowest ink of the whole text stand for the first and
        // last line.
        const int inkTop = lines.top() + metrics.ascent() + ink.top();
        const int inkBottom = lines.bottom() - metrics.descent() + ink.bottom();
        fits = lines.left() >= box.left() && lines.right() <= box.right() && inkTop >= box.top()
               && inkBottom <= box.bottom();
    }
    if (!fits && !tooltipHolds(label->toolTip(), text))
        cut << describe(label, text);
}

void TestTextFit::checkButton(QAbstractButton* button, QStringList& cut)
{
    const QString text = button->text();
    if (text.isEmpty())
        return;
    // With the mnemonic flag, the "&" that marks a shortcut key is not counted: "&OK" is measured
    // as "OK".
    const QSize needed = button->fontMetrics().size(Qt::TextShowMnemonic, text);
    // Tool buttons keep this whole rectangle. Check boxes and push buttons ask the style below,
    // which takes off the indicator or the frame.
    QRect room = button->rect();
    if (auto* check = qobject_cast<QCheckBox*>(button)) {
        QStyleOptionButton option;
        option.initFrom(check);
        room = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
    } else if (auto* push = qobject_cast<QPushButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(push);
        room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
    }
    if ((needed.width() > room.width() || needed.height() > room.height())
        && !tooltipHolds(button->toolTip(), text))
        cut << describe(button, text);
}

void TestTextFit::checkItems(QAbstractItemView* view, QStringList& cut)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    // initFrom() sets the font metrics but not the option's font, which the delegate measures
    // with.
    option.font = view->font();
    // A view with no icon size set returns an invalid one; 16 by 16 then stands in, so that an
    // item's icon still counts towards its width.
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
    QAbstractItemModel* model = view->model();
    // The lambda calls itself for child rows, hence a std::function captured by reference rather
    // than auto.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex index = model->index(row, column, parent);
                const QRect shown = view->visualRect(index);
                const QString text = index.data().toString();
                // Only items wholly inside the viewport are measured. A node under a collapsed
                // parent has an empty rectangle, which contains() refuses, so the tree must be
                // expanded before this check means anything for its children.
                if (text.isEmpty() || !view->viewport()->rect().contains(shown))
                    continue;
                // The delegate's hint includes icon and margins, so it can be compared with the
                // item's full width.
                const int needed =
                    view->itemDelegateForIndex(index)->sizeHint(option, index).width();
                if (needed > shown.width()
                    && !tooltipHolds(tooltipAt(view->viewport(), shown.center()), text))
                    cut << describe(view, text);
            }
            // Children hang under column 0. This stands outside the column loop, so a parent
            // skipped by the continue above still has its children visited.
            walk(model->index(row, 0, parent));
        }
    };
    walk(QModelIndex());
}

void TestTextFit::checkHeader(QHeaderView* header, QStringList& cut)
{
    // The margin applies on both sides of the text, hence twice.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section) || header->sectionSize(section) == 0)
            continue;
        const QString text = header->model()->headerData(section, header->orientation()).toString();
        // No tooltip is consulted here: a header wider than its section is reported in any case.
        // The report names the parent view.
        if (header->fontMetrics().horizontalAdvance(text) + margins > header->sectionSize(section))
            cut << describe(header->parentWidget(), text);
    }
}

// Only the current choice is measured; the other entries do not count until they are selected.
void TestTextFit::checkChoices(QComboBox* list, QStringList& cut)
{
    // The choice in sight must be readable whole, or shown whole as the list's tooltip.
    const int room = chosenTextRoom(list);
    const QString text = list->currentText();
    if (list->fontMetrics().horizontalAdvance(text) > room && !tooltipHolds(list->toolTip(), text))
        cut << describe(list, text) + QStringLiteral(" in %1 px").arg(room);
}

QStringList TestTextFit::cutTexts()
{
    QStringList cut;
    MainWindow& window = m_fixture->window();
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!shownOnScreen(widget))
            continue;
        // Tool buttons, push buttons and check boxes all take the QAbstractButton branch. A group
        // box whose title fits falls through to the later casts, none of which matches it.
        if (auto* label = qobject_cast<QLabel*>(widget))
            checkLabel(label, cut);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            checkButton(button, cut);
        else if (auto* box = qobject_cast<QGroupBox*>(widget);
                 box && box->fontMetrics().horizontalAdvance(box->title()) > box->width())
            cut << describe(box, box->title());
        else if (auto* header = qobject_cast<QHeaderView*>(widget))
            checkHeader(header, cut);
        else if (auto* tree = qobject_cast<QTreeWidget*>(widget))
            checkItems(tree, cut);
        else if (auto* list = qobject_cast<QComboBox*>(widget))
            checkChoices(list, cut);
    }
    // A toolbar too narrow for its buttons hides the last ones behind its extension arrow.
    for (QToolBar* toolbar : window.findChildren<QToolBar*>()) {
        for (QAction* action : toolbar->actions()) {
            QWidget* button = toolbar->widgetForAction(action);
            // Buttons behind the arrow are hidden, so the walk above skips them without a report.
            // Asking the action as well keeps out buttons that were hidden on purpose.
            if (action->isVisible() && button && !button->isVisible())
                cut << describe(toolbar, action->text()) + QStringLiteral(" behind the arrow");
        }
    }
    return cut;
}

void TestTextFit::everyTextIsWholeOrHasATooltip_data()
{
    // The object name of the action that opens the page; empty means the page the window starts
    // with.
    QTest::addColumn<QString>("command");
    QTest::newRow("customer list") << QString();
    QTest::newRow("search panel") << "工具条1查找客户";
    QTest::newRow("add page") << "工具条1新增客户";
    QTest::newRow("settings page") << "工具条1基本设置";
}

void TestTextFit::everyTextIsWholeOrHasATooltip()
{
    QFETCH(QString, command);
    const MainForm& f = m_fixture->window().form();
    if (!command.isEmpty()) {
        auto* action = m_fixture->window().findChild<QAction*>(command);
        QVERIFY(action);
        action->trigger();
    }
    // Collapsed nodes have no rectangle and would go unmeasured.
    f.主窗口树型框->expandAll();
    // Lets pending layout work from the page change and the expansion finish before any geometry
    // is read.
    QCoreApplication::processEvents();
    const QStringList cut = cutTexts();
    QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("\n") + cut.join(QLatin1Char('\n'))));
}

void TestTextFit::statusBarTextsAreWhole_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("text"); // empty: the part's text as the window starts
    QTest::newRow("当前信息") << 0 << QString();
    QTest::newRow("the hint") << 1 << statusBarHint();
    QTest::newRow("a count of a million") << 1 << "共有记录：1000000条！";
    QTest::newRow("时间") << 2 << QString();
    // The clock's widest: every field at its most digits, up to the last day shown.
    QTest::newRow("the clock, 2888")
        << 3 << formatDateTimeText(QDateTime(QDate(2888, 12, 28), QTime(20, 58, 58)));
    QTest::newRow("the clock, 9999")
        << 3 << formatDateTimeText(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
    // The last part reaches past the bar's right edge: only what is in sight counts.
    QTest::newRow("the author") << 4 << QString();
}

void TestTextFit::statusBarTextsAreWhole()
{
    QFETCH(int, part);
    QFETCH(QString, text);
    StatusBar* bar = m_fixture->window().form().状态条1;
    if (!text.isEmpty())
        bar->setPartText(part, text);
    // Read back so that rows with an empty text get the part's real one, which the search below
    // uses to find the label.
    text = bar->partText(part);
    QWidget* frame = bar->partWidget(part);
    QLabel* label = nullptr;
    for (QLabel* each : frame->findChildren<QLabel*>())
        if (each->text() == text)
            label = each;
    QVERIFY(label);
    // Both edges are taken in the bar's coordinates. The frame's x() counts from its own parent,
    // so the comparison relies on the frame being a direct child of the bar.
    const int left = label->mapTo(bar, label->contentsRect().topLeft()).x();
    const int width = label->fontMetrics().horizontalAdvance(text);
    // Inside the part's frame, and within the bar.
    const int right = std::min(frame->x() + frame->contentsRect().right(), bar->width() - 1);
    // Edges are inclusive, hence the minus one: 50 px from x 10 cover 10 to 59.
    QVERIFY2(left + width - 1 <= right,
             qPrintable(QStringLiteral("\"%1\" needs %2 px from x %3, the part ends at %4")
                            .arg(text)
                            .arg(width)
                            .arg(left)
                            .arg(right)));
    // Unlike on the pages, a tooltip is no way out here; the text itself has to fit.
    QVERIFY(label->toolTip().isEmpty());
}

void TestTextFit::oneFamilyForEveryWidgetAfterTheSkin()
{
    // The application's style sheet, set when the skin is applied, restyles every widget; a
    // font set on the window alone came back as the system's from it.
    const MainForm& f = m_fixture->window().form();
    f.界面组合框->setCurrentIndex(1);
    QTest::mouseClick(f.外观设置确定按钮, Qt::LeftButton);
    // QFontInfo gives the font actually matched, not the one asked for, so the test needs this
    // family to be available where it runs.
    const QString family = QFontInfo(f.主窗口高级表格->font()).family();
    QCOMPARE(family, QStringLiteral("Noto Sans CJK SC"));
    for (QWidget* widget :
         {static_cast<QWidget*>(f.主窗口高级表格->viewport()),
          static_cast<QWidget*>(f.主窗口高级表格->horizontalHeader()),
          static_cast<QWidget*>(f.主窗口树型框->viewport()), static_cast<QWidget*>(f.工具条1)}) {
        QCOMPARE(QFontInfo(widget->font()).family(), family);
        QCOMPARE(QFontInfo(widget->font()).pixelSize(), 12);
    }
}

void TestTextFit::verticalLabelStandsOneCharacterPerLine()
{
    const QLabel* label = m_fixture->window().form().标签16;
    const QFontMetrics metrics = label->fontMetrics();
    const QRect lines =
        metrics.boundingRect(label->contentsRect(), Qt::TextWordWrap, label->text());
    const int oneLine =
        metrics.boundingRect(label->contentsRect(), 0, QStringLiteral("澄")).height();
    // Integer division drops any spacing between lines that adds up to less than one line. The
    // count equals the text's size only while each line holds a single character, so two
    // characters side by side would fail here.
    QCOMPARE(lines.height() / oneLine, label->text().size());
    QVERIFY(lines.height() <= label->contentsRect().height());
}

void TestTextFit::fittedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("whole");

    // The text ends with a line break, yet 14 lines are expected: the last break must not open a
    // fifteenth, empty line.
    const QString fourteen = QStringLiteral("墨鸢网络\r\n").repeated(14);
    QTest::newRow("natural spacing where it fits")
        << "两行\r\n文字" << QSize(100, 60) << false << 2 << 12 << true;
    // 168 px over 14 lines leaves 12 px a line, and the font is expected to step down from 12 to
    // 11 px.
    QTest::newRow("fourteen lines in 168 px, closer")
        << fourteen << QSize(168, 168) << false << 14 << 11 << true;
    // Two source lines become three by wrapping, with 36 / 3 = 12 px for each.
    QTest::newRow("a long sentence wraps, and its last line stays")
        << "欢迎使用本软件！如果要连续添加请选择［连续添加］。\r\n查看相关信息请点击左侧按钮！"
        << QSize(170, 36) << true << 3 << 11 << true;
    // 60 px over 14 lines is little more than 4 px each. The result is then marked as not whole,
    // at 9 px, but still carries all 14 lines.
    QTest::newRow("too many lines for any size")
        << fourteen << QSize(168, 60) << false << 14 << 9 << false;
}

void TestTextFit::fittedLines()
{
    QFETCH(QString, text);
    QFETCH(QSize, box);
    QFETCH(bool, wrap);
    QFETCH(int, lines);
    QFETCH(int, pixelSize);
    QFETCH(bool, whole);
    // The fit is computed from text, font and box alone, without a label, starting from the
    // window's font.
    const FittedLinesLabel::Fit fit =
        FittedLinesLabel::fit(text, m_fixture->window().font(), box, wrap);
    QCOMPARE(fit.lines.size(), lines);
    QCOMPARE(fit.pixelSize, pixelSize);
    QCOMPARE(fit.whole, whole);
    // The pitch is the distance from line to line, so 14 lines in 168 px allow at most 12. When
    // the text is not whole, the lines are expected to overrun and this is not asked.
    if (whole)
        QVERIFY(fit.pitch * lines <= box.height());
    // No character is lost to the wrapping.
    QCOMPARE(fit.lines.join(QString()), QString(text).remove(QStringLiteral("\r\n")));
}

// Creates the QApplication that widgets need before running the tests. The moc include has to
// follow the class, because a Q_OBJECT class defined in a .cpp file has its generated code
// compiled here.
QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
