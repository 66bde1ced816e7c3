#include "report/GridExport.h"

#include "common/Dialogs.h"
#include "common/TextHelpers.h"
#include "db/CsvWriter.h"
#include "widgets/GridControl.h"

#include <QDir>
#include <QStandardPaths>

namespace {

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

bool GridExport::exportToCsv(const QString& suggestedName)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const std::optional<QString> path =
        m_dialogs.chooseSaveFile(QStringLiteral("导出"), QDir(folder).filePath(suggestedName),
                                 QStringLiteral("CSV 文件 (*.csv)"));
    if (!path)
        return false;
    const QString failure = writeCsv(*path);
    if (!failure.isEmpty()) {
        m_dialogs.error(failure);
        return false;
    }
    m_dialogs.information(QStringLiteral("导出"),
                          QStringLiteral("已导出到：%1").arg(QDir::toNativeSeparators(*path)));
    return true;
}

QString GridExport::writeCsv(const QString& path) const
{
    CsvWriter writer(path);
    if (!writer.open())
        return writer.error();
    const int columns = m_grid.columnCount();
    for (int row = 0; row < m_grid.rowCount(); ++row) {
        if (row > 0 && m_grid.cellText(row, 0).isEmpty())
            continue;
        QStringList cells;
        for (int column = 0; column < columns; ++column)
            cells << (row == 0 ? m_grid.cellText(row, column)
                               : exportedText(m_grid.cellText(row, column)));
        writer.writeRow(cells);
    }
    return writer.commit() ? QString() : writer.error();
}
