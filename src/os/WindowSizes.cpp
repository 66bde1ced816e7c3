/*
 * Stores a window's size as text under the window's own key and checks it when reading it back, so
 * that a damaged or mistyped value gives the caller's fallback.
 */
#include "os/WindowSizes.h"

#include "os/Configuration.h"
#include "os/IniFile.h"

#include <QStringList>

namespace windowSizes {

namespace {

const QString kSizesSection = QStringLiteral("窗口大小");
// Smaller could not be found again to drag it larger; larger is a mistyped number.
constexpr int kSmallestSide = 200;
constexpr int kLargestSide = 10000;

} // namespace

QSize load(const QString& programFolder, const QString& window, const QSize& fallback)
{
    const QStringList parts =
        IniFile::read(Configuration::settingsFile(programFolder), kSizesSection, window, QString())
            .split(QLatin1Char(','));
    // An empty text splits into one part, not two, and so gives the fallback.
    if (parts.size() != 2)
        return fallback;
    bool wide = false;
    bool high = false;
    const QSize size(parts[0].trimmed().toInt(&wide), parts[1].trimmed().toInt(&high));
    const auto usable = [](int side) { return side >= kSmallestSide && side <= kLargestSide; };
    // Both sides must pass: "800, 600" is accepted, spaces included, while "800,150" falls back as
    // a whole because 150 is below 200.
    if (!wide || !high || !usable(size.width()) || !usable(size.height()))
        return fallback;
    return size;
}

bool save(const QString& programFolder, const QString& window, const QSize& size)
{
    return IniFile::write(Configuration::settingsFile(programFolder), kSizesSection, window,
                          QStringLiteral("%1,%2").arg(size.width()).arg(size.height()));
}

} // namespace windowSizes
