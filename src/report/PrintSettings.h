#pragma once

#include <QString>
#include <QStringList>

// How a grid prints: its title, what the footer carries and where. The values are kept as the
// caller gave them; the effective*() readers apply the component's rules for values out of range.
struct PrintSettings {
    enum Alignment { AlignLeft = 1, AlignCentre = 2, AlignRight = 3 };
    enum Position { PositionNone = 0, PositionLeft = 1, PositionCentre = 2, PositionRight = 3 };

    QString titleText;
    // A line under the title on every page, such as what a list counts and sums; none when
    // empty.
    QString subtitleText;
    // A line under the list's last row, such as its count and sum; none when empty.
    QString totalsText;
    // Tried in order, so the title keeps its face on systems that name it differently.
    QStringList titleFontFamilies;
    int titleSize = 20;
    bool titleBold = false;
    int titleAlignment = AlignCentre;
    bool showPreviewPrintButton = true;
    int pageNumberPosition = PositionNone;
    int printDatePosition = PositionNone;
    bool showPrintDialog = true;
    bool compressColumns = true;

    // The program's reports: the title in bold 黑体 at size 20, centred; page numbers in the
    // middle of the footer and the print date at its right; the preview's 打印 button shown.
    void setReportTitle(const QString& title);

    // Sizes 1 to 100 are taken, anything else is 20.
    int effectiveTitleSize() const;
    // Left, centre or right; anything else is centre.
    Alignment effectiveTitleAlignment() const;
    // Clamped to none .. right.
    static Position effectivePosition(int position);
};

// The blank space around the report, in tenths of a millimetre, as the margins dialog edits it.
// The margins bound the table; the title starts `header` below the top edge of the paper, the
// footer ends `footer` above its bottom edge, and `titleGap` separates the title from the table.
struct ReportMargins {
    int top = 200;
    int bottom = 200;
    int left = 150;
    int right = 150;
    int header = 100;
    int footer = 100;
    int titleGap = 50;

    bool operator==(const ReportMargins& other) const = default;
};
