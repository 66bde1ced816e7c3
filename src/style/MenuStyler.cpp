#include "style/MenuStyler.h"

#include "style/AppStyleSheet.h"

#include <QString>

#include <optional>

namespace {

constexpr int kDesignStyle = 4;

struct Scheme {
    QColor principal; // the menu's frame and its separators
    QColor body;      // behind the items
    QColor highlight; // behind the item under the mouse
    QColor highlightFrame;
};

std::optional<Scheme> scheme(int style)
{
    switch (style) {
    case 1: // blue, with the orange highlight this scheme is known for
        return Scheme{{136, 174, 228}, {246, 248, 252}, {255, 213, 140}, {255, 153, 0}};
    case 2: // grey
        return Scheme{{215, 212, 204}, {249, 248, 247}, {182, 189, 210}, {10, 36, 106}};
    case 3: // soft green
        return Scheme{{152, 177, 152}, {244, 247, 244}, {200, 220, 200}, {96, 128, 96}};
    case 4: // pink
        return Scheme{{255, 128, 192}, {255, 244, 250}, {255, 192, 224}, {224, 64, 144}};
    case 5: // youthful violet
        return Scheme{{198, 174, 253}, {248, 245, 255}, {226, 214, 254}, {140, 110, 220}};
    case 6: // antique brown
        return Scheme{{192, 96, 0}, {250, 244, 236}, {236, 200, 160}, {150, 75, 0}};
    default:
        return std::nullopt;
    }
}

QString rulesFor(const Scheme& s)
{
    // Items keep room on the left for their 16-pixel icons, which the menu draws itself.
    return QStringLiteral("QMenu { background-color: %2; border: 1px solid %1; padding: 1px; }"
                          "QMenu::item { color: black; padding: 3px 20px 3px 26px;"
                          " border: 1px solid transparent; }"
                          "QMenu::item:selected { background-color: %3; border-color: %4; }"
                          "QMenu::item:disabled { color: #8c8c8c; }"
                          "QMenu::icon { padding-left: 4px; }"
                          "QMenu::separator { height: 1px; background-color: %1;"
                          " margin: 2px 2px 2px 26px; }")
        .arg(s.principal.name(), s.body.name(), s.highlight.name(), s.highlightFrame.name());
}

} // namespace

MenuStyler::MenuStyler(AppStyleSheet& styleSheet) : m_styleSheet(styleSheet)
{
    setStyle(kDesignStyle);
}

QColor MenuStyler::principalColour(int style)
{
    const std::optional<Scheme> s = scheme(style);
    return s ? s->principal : QColor();
}

void MenuStyler::setStyle(int style)
{
    m_style = style;
    if (const std::optional<Scheme> s = scheme(style))
        m_styleSheet.setPart(AppStyleSheet::Part::Menus, rulesFor(*s));
}
