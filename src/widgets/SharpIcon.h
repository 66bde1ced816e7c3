#pragma once

#include <QIcon>

class QPixmap;

// An icon drawn from the program's small pictures (16 × 16 pixel art) at the screen's own
// resolution: on a screen that scales by 125 %, 150 % or 200 % each picture pixel is first
// repeated a whole number of times and only then, where a fraction is left, smoothed to the size
// the screen asks for. Qt's own icons smooth the picture straight up, which blurs its edges, or
// leave it at its size for the painter to stretch.
QIcon sharpIcon(const QPixmap& art);
