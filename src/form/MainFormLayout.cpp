#include "form/MainFormLayout.h"

#include "widgets/GridControl.h"
#include "widgets/SplitterBar.h"
#include "widgets/StatusBar.h"

#include <QFrame>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>

namespace mainFormLayout {

namespace {

// The design's distances from the edges, which stay as the window grows.
constexpr int kToolbarHeight = 36;
constexpr int kStatusHeight = 20;
constexpr int kPagesTop = 37;
constexpr int kPagesLeft = 3;
constexpr int kPagesBelow = 57; // the window's height less the pages'
constexpr int kPagesBeside = 2; // the window's width less the pages'
constexpr int kListTop = 7;
constexpr int kTreeBelow = 127;   // the page's height less the tree's
constexpr int kBannerBelow = 116; // the page's height less the banner's top
constexpr int kGridBelow = 12;    // the page's height less the grid's
constexpr int kGridBeside = 4;    // from the grid to the page's right edge
constexpr int kGap = 3;           // between the tree and the grid
constexpr int kNarrowestTree = 100;
constexpr int kNarrowestGrid = 300;

QSize pageSize(const QSize& window)
{
    return {window.width() - kPagesBeside, window.height() - kPagesBelow};
}

} // namespace

int boundedTreeWidth(int treeWidth, const QSize& windowSize)
{
    const int widest = std::max(kNarrowestTree, pageSize(windowSize).width() - 1 - kGap
                                                    - kNarrowestGrid - kGridBeside);
    return std::clamp(treeWidth, kNarrowestTree, widest);
}

void layOut(const MainForm& f, const QSize& windowSize, int treeWidth)
{
    const QSize window = windowSize.expandedTo(kDesignSize);
    const QSize page = pageSize(window);
    const int tree = boundedTreeWidth(treeWidth, window);
    f.工具条1->setGeometry(0, 0, window.width(), kToolbarHeight);
    f.选择夹1->setGeometry(kPagesLeft, kPagesTop, page.width(), page.height());
    f.状态条1->setGeometry(0, window.height() - kStatusHeight, window.width(), kStatusHeight);

    f.主窗口树型框->setGeometry(1, kListTop, tree, page.height() - kTreeBelow);
    f.画板1->move(1, page.height() - kBannerBelow);
    f.树表分隔条->setGeometry(1 + tree, kListTop, kGap, page.height() - kGridBelow);
    const int gridLeft = 1 + tree + kGap;
    f.主窗口高级表格->setGeometry(gridLeft, kListTop, page.width() - gridLeft - kGridBeside,
                                  page.height() - kGridBelow);
}

} // namespace mainFormLayout
