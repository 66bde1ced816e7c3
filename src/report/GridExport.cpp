#include "report/GridExport.h"

#include "common/Dialogs.h"
#include "common/TextHelpers.h"
#include "db/transfer/CsvWriter.h"
#include "db/transfer/XlsxWriter.h"
#include "os/Configuration.h"
#include "os/IniFile.h"
#include "os/UserFolders.h"
#include "report/GridRows.h"
#include "widgets/GridControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressDialog>

#include <limits>
#include <optional>
#include <type_traits>

namespace {

// Below this many rows a list is written before a progress window could even be seen.
constexpr int kRowsWithoutProgress = 5000;
// Each update of the progress window lets the windows repaint, which costs more than writing
// many rows: it is updated a few times a second, the clock looked at every so many rows.
constexpr int kRowsBetweenLooks = 256;
constexpr qint64 kMillisecondsBetweenUpdates = 100;

const QString exportSection = QStringLiteral("导出");
const QString kKindKey = QStringLiteral("文件类型");
// The values of 文件类型 in set.ini, in the order of the save dialog's filters.
const QStringList kKindNames = {QStringLiteral("Excel"), QStringLiteral("CSV UTF-8"),
                                QStringLiteral("CSV GBK")};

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

GridExport::GridExport(const GridControl& grid, Dialogs& dialogs, const QString& programFolder)
    : m_gridRows(std::make_unique<GridRows>(grid)), m_rows(*m_gridRows), m_window(grid.window()),
      m_dialogs(dialogs), m_settingsFile(Configuration::settingsFile(programFolder))
{
}

GridExport::GridExport(ExportRows& rows, QWidget* window, Dialogs& dialogs,
                       const QString& programFolder)
    : m_rows(rows), m_window(window), m_dialogs(dialogs),
      m_settingsFile(Configuration::settingsFile(programFolder))
{
}

GridExport::~GridExport() = default;

QString GridExport::xlsxFilter() { return QStringLiteral("Excel 工作簿 (*.xlsx)"); }

QString GridExport::utf8Filter() { return QStringLiteral("CSV 文件，UTF-8（推荐）(*.csv)"); }

QString GridExport::gbkFilter() { return QStringLiteral("CSV 文件，GBK (*.csv)"); }

GridExport::Kind GridExport::rememberedKind() const
{
    const qsizetype at = kKindNames.indexOf(
        IniFile::read(m_settingsFile, exportSection, kKindKey, kKindNames.first()).trimmed());
    return Kind(qMax<qsizetype>(0, at));
}

void GridExport::rememberKind(Kind kind) const
{
    // Unchanged, set.ini is left as it was.
    if (kind != rememberedKind())
        IniFile::write(m_settingsFile, exportSection, kKindKey, kKindNames[int(kind)]);
}

bool GridExport::exportList(const QString& listName, const QList<int>& numberColumns)
{
    const Kind offered = rememberedKind();
    const QString suffix = offered == Kind::Xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
    const std::optional<Dialogs::SavePlace> place = m_dialogs.chooseSaveFile(
        QStringLiteral("导出"), QDir(documentsFolder()).filePath(listName + suffix),
        {xlsxFilter(), utf8Filter(), gbkFilter()}, int(offered));
    if (!place)
        return false;
    // The name typed decides where it names a kind: a file called .csv is never a workbook.
    // Otherwise the kind picked in the dialog.
    Kind kind = Kind(qBound(0, place->filter, 2));
    const QString typedSuffix = QFileInfo(place->path).suffix().toLower();
    if (typedSuffix == QLatin1String("xlsx"))
        kind = Kind::Xlsx;
    else if (typedSuffix == QLatin1String("csv") && kind == Kind::Xlsx)
        kind = Kind::CsvUtf8;

    std::optional<QProgressDialog> progress;
    const int records = int(qMin<qint64>(m_rows.count(), std::numeric_limits<int>::max()));
    if (records > kRowsWithoutProgress) {
        progress.emplace(QStringLiteral("正在导出 %1 行……").arg(records), QStringLiteral("取消"), 0,
                         records, m_window);
        progress->setObjectName(QStringLiteral("导出进度"));
        progress->setWindowTitle(QStringLiteral("导出"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setValue(0);
        progress->show();
    }
    const Outcome outcome =
        write({place->path, kind, listName, numberColumns}, progress ? &*progress : nullptr);
    progress.reset();
    if (outcome.cancelled)
        return false;
    if (!outcome.failure.isEmpty()) {
        m_dialogs.error(outcome.failure);
        return false;
    }
    rememberKind(kind);
    m_dialogs.information(
        QStringLiteral("导出"),
        QStringLiteral("已导出到：%1").arg(QDir::toNativeSeparators(place->path)));
    return true;
}

QString GridExport::writeCsv(const QString& path, TextEncoding encoding) const
{
    const Kind kind = encoding == TextEncoding::Utf8 ? Kind::CsvUtf8 : Kind::CsvGbk;
    return write({path, kind, QString(), {}}, nullptr).failure;
}

QString GridExport::writeXlsx(const QString& path, const QString& listName,
                              const QList<int>& numberColumns) const
{
    return write({path, Kind::Xlsx, listName, numberColumns}, nullptr).failure;
}

GridExport::Outcome GridExport::write(const Target& target, QProgressDialog* progress) const
{
    if (target.kind == Kind::Xlsx) {
        XlsxWriter writer(target.path, target.listName, target.numberColumns,
                          m_rows.tooManyToHold() ? XlsxWriter::Texts::InCells
                                                 : XlsxWriter::Texts::Shared);
        return writeRows(writer, progress);
    }
    // GB18030 is GBK for every character GBK has and keeps the others (emoji, rare names)
    // instead of losing them.
    CsvWriter writer(target.path,
                     target.kind == Kind::CsvGbk ? TextEncoding::Gb18030 : TextEncoding::Utf8);
    return writeRows(writer, progress);
}

template <typename Writer>
GridExport::Outcome GridExport::writeRows(Writer& writer, QProgressDialog* progress) const
{
    if (!writer.open())
        return {false, writer.error()};
    // A workbook takes the program's date texts and makes date cells of them itself.
    constexpr bool csv = std::is_same_v<Writer, CsvWriter>;
    m_rows.rewind();
    writer.writeRow(m_rows.header());
    int written = 0;
    // The first look lets the window that was just shown paint, so that its 取消 is there from
    // the start.
    bool looked = false;
    QElapsedTimer sinceUpdate;
    sinceUpdate.start();
    QStringList cells;
    while (m_rows.next(cells)) {
        if (csv)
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
    // Rows that stopped coming before the last leave no file either.
    if (!m_rows.failure().isEmpty())
        return {false, m_rows.failure()};
    if (progress) {
        // Finishing a workbook compresses it, a few seconds at a hundred thousand rows that
        // cannot be stopped: the window says so instead of standing still at its end.
        progress->setLabelText(QStringLiteral("正在保存文件……"));
        progress->setCancelButton(nullptr);
        QCoreApplication::processEvents();
    }
    return {false, writer.commit() ? QString() : writer.error()};
}
