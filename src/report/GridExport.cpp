#include "report/GridExport.h"

#include "common/Dialogs.h"
#include "common/TextHelpers.h"
#include "db/transfer/CsvWriter.h"
#include "os/UserFolders.h"
#include "widgets/GridControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <optional>

namespace {

// Below this many rows a list is written before a progress window could even be seen.
constexpr int kRowsWithoutProgress = 5000;
// Each update of the progress window lets the windows repaint, which costs more than writing
// many rows: it is updated a few times a second, the clock looked at every so many rows.
constexpr int kRowsBetweenLooks = 256;
constexpr qint64 kMillisecondsBetweenUpdates = 100;

// Date cells as the program shows them, read back into the form spreadsheets take as a date.
void exportDates(QStringList& cells)
{
    for (QString& cell : cells) {
        const QDate date = parseDateText(cell);
        if (date.isValid())
            cell = date.toString(Qt::ISODate);
    }
}

} // namespace

GridExport::GridExport(const GridControl& grid, Dialogs& dialogs) : m_grid(grid), m_dialogs(dialogs)
{
}

QString GridExport::utf8Filter() { return QStringLiteral("CSV 文件，UTF-8（推荐）(*.csv)"); }

QString GridExport::gbkFilter() { return QStringLiteral("CSV 文件，GBK (*.csv)"); }

bool GridExport::exportToCsv(const QString& suggestedName)
{
    const std::optional<Dialogs::SavePlace> place = m_dialogs.chooseSaveFile(
        QStringLiteral("导出"), QDir(documentsFolder()).filePath(suggestedName),
        {utf8Filter(), gbkFilter()});
    if (!place)
        return false;
    // GB18030 is GBK for every character GBK has and keeps the others (emoji, rare names)
    // instead of losing them.
    const TextEncoding encoding = place->filter == 1 ? TextEncoding::Gb18030 : TextEncoding::Utf8;

    std::optional<QProgressDialog> progress;
    const int records = recordCount();
    if (records > kRowsWithoutProgress) {
        progress.emplace(QStringLiteral("正在导出 %1 行……").arg(records), QStringLiteral("取消"), 0,
                         records, m_grid.window());
        progress->setObjectName(QStringLiteral("导出进度"));
        progress->setWindowTitle(QStringLiteral("导出"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setValue(0);
        progress->show();
    }
    const Outcome outcome = write(place->path, encoding, progress ? &*progress : nullptr);
    progress.reset();
    if (outcome.cancelled)
        return false;
    if (!outcome.failure.isEmpty()) {
        m_dialogs.error(outcome.failure);
        return false;
    }
    m_dialogs.information(
        QStringLiteral("导出"),
        QStringLiteral("已导出到：%1").arg(QDir::toNativeSeparators(place->path)));
    return true;
}

QString GridExport::writeCsv(const QString& path, TextEncoding encoding) const
{
    return write(path, encoding, nullptr).failure;
}

int GridExport::recordCount() const
{
    int count = 0;
    for (int row = 1; row < m_grid.rowCount(); ++row)
        if (!m_grid.cellText(row, 0).isEmpty())
            ++count;
    return count;
}

GridExport::Outcome GridExport::write(const QString& path, TextEncoding encoding,
                                      QProgressDialog* progress) const
{
    CsvWriter writer(path, encoding);
    if (!writer.open())
        return {false, writer.error()};
    writer.writeRow(m_grid.rowTexts(0));
    int written = 0;
    // The first look lets the window that was just shown paint, so that its 取消 is there from
    // the start.
    bool looked = false;
    QElapsedTimer sinceUpdate;
    sinceUpdate.start();
    // The row count is read on every turn: the progress window lets events through, and a
    // refresh may have read the list again meanwhile.
    for (int row = 1; row < m_grid.rowCount(); ++row) {
        QStringList cells = m_grid.rowTexts(row);
        if (cells.value(0).isEmpty())
            continue;
        exportDates(cells);
        writer.writeRow(cells);
        if (progress && ++written % kRowsBetweenLooks == 0
            && (!looked || sinceUpdate.elapsed() >= kMillisecondsBetweenUpdates)) {
            progress->setValue(qMin(written, progress->maximum()));
            // The window lets events through on its own only from its second update on.
            if (!looked)
                QCoreApplication::processEvents();
            looked = true;
            sinceUpdate.restart();
            // The unfinished file is dropped: nothing replaces what was there before.
            if (progress->wasCanceled())
                return {true, QString()};
        }
    }
    return {false, writer.commit() ? QString() : writer.error()};
}
