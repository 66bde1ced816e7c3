#include "report/GridExport.h"

#include "common/Dialogs.h"
#include "common/TextHelpers.h"
#include "db/CsvWriter.h"
#include "widgets/GridControl.h"

#include <QDir>
#include <QProgressDialog>
#include <QStandardPaths>

#include <optional>

namespace {

// Below this many rows a list is written before a progress window could even be seen.
constexpr int kRowsWithoutProgress = 5000;
// The progress window is updated every so many rows: each update lets the window repaint.
constexpr int kRowsPerStep = 1000;

// A date cell as the program shows it, read back into the form spreadsheets take as a date.
QString exportedText(const QString& cell)
{
    const QDate date = parseDateText(cell);
    return date.isValid() ? date.toString(Qt::ISODate) : cell;
}

} // namespace

GridExport::GridExport(const GridControl& grid, Dialogs& dialogs) : m_grid(grid), m_dialogs(dialogs)
{
}

QString GridExport::utf8Filter() { return QStringLiteral("CSV 文件，UTF-8（推荐）(*.csv)"); }

QString GridExport::gbkFilter() { return QStringLiteral("CSV 文件，GBK (*.csv)"); }

bool GridExport::exportToCsv(const QString& suggestedName)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const std::optional<Dialogs::SavePlace> place = m_dialogs.chooseSaveFile(
        QStringLiteral("导出"), QDir(folder).filePath(suggestedName), {utf8Filter(), gbkFilter()});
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
    const int columns = m_grid.columnCount();
    QStringList cells;
    int written = 0;
    // The row count is read on every turn: the progress window lets events through, and a
    // refresh may have read the list again meanwhile.
    for (int row = 0; row < m_grid.rowCount(); ++row) {
        if (row > 0 && m_grid.cellText(row, 0).isEmpty())
            continue;
        cells.clear();
        for (int column = 0; column < columns; ++column)
            cells << (row == 0 ? m_grid.cellText(row, column)
                               : exportedText(m_grid.cellText(row, column)));
        writer.writeRow(cells);
        if (progress && row > 0 && ++written % kRowsPerStep == 0) {
            progress->setValue(qMin(written, progress->maximum()));
            // The unfinished file is dropped: nothing replaces what was there before.
            if (progress->wasCanceled())
                return {true, QString()};
        }
    }
    return {false, writer.commit() ? QString() : writer.error()};
}
