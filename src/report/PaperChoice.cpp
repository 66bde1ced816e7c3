#include "report/PaperChoice.h"

#include "os/Configuration.h"
#include "os/IniFile.h"

#include <QPageSize>
#include <QPrinter>

namespace {

const QString paperSection = QStringLiteral("打印");
const QString kSizeKey = QStringLiteral("纸张");
const QString kOrientationKey = QStringLiteral("方向");
const QString kLandscape = QStringLiteral("横向");
const QString kPortrait = QStringLiteral("纵向");

// A size by its usual name (A4, Letter, …); none for a name the program does not know.
QPageSize sizeNamed(const QString& name)
{
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        const QPageSize size{QPageSize::PageSizeId(id)};
        if (size.key().compare(name, Qt::CaseInsensitive) == 0)
            return size;
    }
    return QPageSize();
}

} // namespace

PaperChoice::PaperChoice(const QString& programFolder)
    : m_settingsFile(programFolder.isEmpty() ? QString()
                                             : Configuration::settingsFile(programFolder))
{
}

void PaperChoice::applyTo(QPrinter& printer) const
{
    if (m_settingsFile.isEmpty())
        return;
    const QPageSize size =
        sizeNamed(IniFile::read(m_settingsFile, paperSection, kSizeKey, QString()).trimmed());
    if (size.isValid())
        printer.setPageSize(size);
    const QString orientation =
        IniFile::read(m_settingsFile, paperSection, kOrientationKey, QString()).trimmed();
    if (orientation == kLandscape)
        printer.setPageOrientation(QPageLayout::Landscape);
    else if (orientation == kPortrait)
        printer.setPageOrientation(QPageLayout::Portrait);
}

void PaperChoice::keepFrom(const QPrinter& printer) const
{
    // A set.ini that must not be written is left as it is by IniFile::write itself.
    if (m_settingsFile.isEmpty())
        return;
    const QPageLayout layout = printer.pageLayout();
    const QString size = layout.pageSize().key();
    const QString orientation =
        layout.orientation() == QPageLayout::Landscape ? kLandscape : kPortrait;
    // Written only when it changed: a job that kept the paper leaves set.ini alone.
    if (IniFile::read(m_settingsFile, paperSection, kSizeKey, QString()) != size)
        IniFile::write(m_settingsFile, paperSection, kSizeKey, size);
    if (IniFile::read(m_settingsFile, paperSection, kOrientationKey, QString()) != orientation)
        IniFile::write(m_settingsFile, paperSection, kOrientationKey, orientation);
}
