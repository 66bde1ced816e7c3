#pragma once

#include <QString>

#include <array>

// The one style sheet of the whole application, which reaches every window of the program,
// those open now and those opened later. The skin and the menu styler each own one part of
// it, so that setting one part never wipes out the other. It lasts as long as the main
// window: a window built after that one starts with the system look, as in a new process.
class AppStyleSheet {
public:
    enum class Part { Skin, Menus };

    AppStyleSheet() = default;
    AppStyleSheet(const AppStyleSheet&) = delete;
    AppStyleSheet& operator=(const AppStyleSheet&) = delete;
    ~AppStyleSheet();

    void setPart(Part part, const QString& rules);

private:
    std::array<QString, 2> m_parts;
};
