#pragma once

#include <QStringList>

// The faces every printed line is written in, before the font's own. WenQuanYi Micro Hei
// comes first on paper: Qt's PDF writer names each glyph after the lowest code point that the
// font maps to it, and Noto Sans CJK lends the Kangxi radicals (U+2F00 on) the glyphs of the
// characters they look like, so a PDF printed in it reads 户 as ⼾ and 页 as ⻚, and a search
// for 客户 finds nothing. Micro Hei maps no radicals. The program's face follows.
QStringList printedFamilies();
