/*
 * Switches the main window between a fixed and a resizable form and lays out its controls again
 * whenever its size or the tree's width changes. The tree's width comes from one of two sources:
 * m_treeWidth once the user has chosen one, otherwise a width fitted to the tree's content.
 * Restoring reads the stored choice before the window is shown, and saving writes back what
 * differs.
 */
#include "settings/WindowSizing.h"

#include "common/Dialogs.h"
#include "form/MainForm.h"
#include "form/MainFormLayout.h"
#include "os/Configuration.h"
#include "os/IniFile.h"
#include "widgets/SplitterBar.h"
#include "widgets/WindowPlacement.h"

#include <QCheckBox>
#include <QEvent>
#include <QScrollBar>
#include <QTreeWidget>

#include <QWidget>
#include <algorithm>

namespace {

const QString kSection = QStringLiteral("窗口");
const QString kResizableKey = QStringLiteral("可调整大小");
const QString kTreeWidthKey = QStringLiteral("分类树宽度");
const QString kWindowKey = QStringLiteral("主窗口");

} // namespace

WindowSizing::WindowSizing(const MainForm& form, Dialogs& dialogs, const QString& programFolder)
    : QObject(form.window), m_form(form), m_window(*form.window), m_dialogs(dialogs),
      m_settingsFile(Configuration::settingsFile(programFolder)),
      m_placement(new WindowPlacement(*form.window, programFolder, kWindowKey,
                                      WindowPlacement::Keeps::Geometry)),
      m_treeWidth(mainFormLayout::kDesignTreeWidth), m_treeWidthAtStart(m_treeWidth)
{
    m_window.installEventFilter(this);
    connect(m_form.调整窗口大小选择框, &QCheckBox::clicked, this, &WindowSizing::chooseResizable);
    // A drag ends the automatic fitting: from here on layOutControls uses this width, bounded by
    // the window's present size.
    connect(m_form.树表分隔条, &SplitterBar::dragged, this, [this](int left) {
        m_treeWidth = mainFormLayout::boundedTreeWidth(left - 1, m_window.size());
        m_treeWidthChosen = true;
        layOutControls();
    });
}

void WindowSizing::restoreWindowSize()
{
    const bool resizable =
        IniFile::readNumber(m_settingsFile, kSection, kResizableKey, 0, 1, 0) == 1;
    m_form.调整窗口大小选择框->setChecked(resizable);
    m_treeWidth = resizable ? IniFile::readNumber(m_settingsFile, kSection, kTreeWidthKey, 0,
                                                  100000, mainFormLayout::kDesignTreeWidth)
                            : mainFormLayout::kDesignTreeWidth;
    m_treeWidthAtStart = m_treeWidth;
    // A stored width counts as the user's choice; the default that stands in for a missing one
    // does not, so the tree is then fitted.
    m_treeWidthChosen = resizable && IniFile::contains(m_settingsFile, kSection, kTreeWidthKey);
    // The size limits are set before the placement is restored, so that a stored size meets the
    // resizable limits and not the fixed size.
    applyResizable(resizable);
    if (resizable)
        m_placement->restore();
    layOutControls();
}

void WindowSizing::saveWindowSize() const
{
    if (!m_form.调整窗口大小选择框->isChecked())
        return;
    m_placement->save();
    // A fitted width is never written, as m_treeWidth does not hold it; nor is one equal to that
    // at the start.
    if (m_treeWidthChosen && m_treeWidth != m_treeWidthAtStart)
        IniFile::write(m_settingsFile, kSection, kTreeWidthKey, QString::number(m_treeWidth));
}

void WindowSizing::chooseResizable(bool resizable)
{
    // When the file cannot be written the choice still takes effect, for this run, as the message
    // says.
    const QString refusal = IniFile::refusal(m_settingsFile);
    if (!refusal.isEmpty())
        m_dialogs.error(refusal + QStringLiteral("\n窗口大小的设置只在这次运行中有效。"));
    else
        IniFile::write(m_settingsFile, kSection, kResizableKey,
                       resizable ? QStringLiteral("1") : QStringLiteral("0"));
    applyResizable(resizable);
    if (!resizable) {
        // Back to the design: its size, its tree and the middle of the screen.
        m_treeWidth = mainFormLayout::kDesignTreeWidth;
        m_treeWidthAtStart = m_treeWidth;
        m_treeWidthChosen = false;
    }
    layOutControls();
}

void WindowSizing::applyResizable(bool resizable)
{
    m_placement->setKeeping(resizable);
    // Changing window flags hides a visible window, so its visibility is noted here and restored
    // at the end. At start-up the window is not yet visible and stays hidden.
    const bool shown = m_window.isVisible();
    Qt::WindowFlags flags = m_window.windowFlags();
    flags.setFlag(Qt::WindowMaximizeButtonHint, resizable);
    if (flags != m_window.windowFlags())
        m_window.setWindowFlags(flags); // hides the window
    if (resizable) {
        m_window.setMinimumSize(mainFormLayout::kDesignSize);
        // setFixedSize sets the maximum as well as the minimum, so the maximum must be lifted for
        // the window to grow again.
        m_window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        m_window.setWindowState(m_window.windowState() & ~Qt::WindowMaximized);
        m_window.setFixedSize(mainFormLayout::kDesignSize);
    }
    m_form.树表分隔条->setVisible(resizable);
    if (shown && !m_window.isVisible())
        m_window.show();
}

void WindowSizing::layOutControls()
{
    mainFormLayout::layOut(m_form, m_window.size(),
                           m_treeWidthChosen ? m_treeWidth : fittedTreeWidth());
}

int WindowSizing::fittedTreeWidth() const
{
    const QTreeWidget* tree = m_form.主窗口树型框;
    // Public as an item view's: the tree's own measure of its nodes, indentation included.
    const QAbstractItemView* nodes = tree;
    // Never below 0, which keeps the upper bound of the clamp from falling under its lower one.
    const int room = std::max(0, m_window.width() - mainFormLayout::kDesignSize.width());
    const int needed = nodes->sizeHintForColumn(0) + 2 * tree->frameWidth()
                       + tree->verticalScrollBar()->sizeHint().width();
    // A window 300 pixels wider than the design lets the tree grow by at most 100; at the design's
    // width it gets exactly the design's tree width.
    return std::clamp(needed, mainFormLayout::kDesignTreeWidth,
                      mainFormLayout::kDesignTreeWidth + room / 3);
}

bool WindowSizing::eventFilter(QObject* watched, QEvent* event)
{
    // The event is observed, not consumed: the base class returns false, so the window still
    // handles its own resize.
    if (watched == &m_window && event->type() == QEvent::Resize)
        layOutControls();
    return QObject::eventFilter(watched, event);
}
