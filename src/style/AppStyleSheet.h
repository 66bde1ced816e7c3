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

    // Parts set while a Batch lives reach the widgets together when it ends: every change of
    // the sheet restyles every widget there is, so two parts changed at once cost one restyle.
    class Batch {
    public:
        explicit Batch(AppStyleSheet& sheet);
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        ~Batch();

    private:
        AppStyleSheet& m_sheet;
    };

private:
    void apply();

    std::array<QString, 2> m_parts;
    int m_batches = 0;
};
