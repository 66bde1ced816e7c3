#pragma once

#include "form/MainForm.h"

#include <QSize>

// The main window's controls laid out for a window larger than the design's 755 × 473: the
// toolbar and the status bar run along the whole width, the pages take the room between them,
// and on the main page the tree grows downwards and the grid both ways, with the banner kept
// under the tree. Every other control keeps its place. At the design's size and tree width
// every control stands exactly where the design puts it.
namespace mainFormLayout {

constexpr QSize kDesignSize(755, 473);
constexpr int kDesignTreeWidth = 137;

// The tree's width bounded by what the page can give it for `windowSize`.
int boundedTreeWidth(int treeWidth, const QSize& windowSize);
void layOut(const MainForm& f, const QSize& windowSize, int treeWidth);

} // namespace mainFormLayout
