#include "db/transfer/IsolatedReading.h"

#include "db/transfer/ImportLimits.h"
#include "db/transfer/WorkbookReading.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QProcess>

#include <cstdio>

namespace {

// A sheet of the largest workbook the bounds let in is read in seconds; a reader still busy
// after this is stuck in the library.
constexpr int kLongestReadingMs = 5 * 60 * 1000;

QByteArray packed(const SheetContent& content)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << content.sheetNames << content.error << qint64(content.rows.size());
    for (const SourceRow& row : content.rows)
        out << row.position << row.cells << row.sourceNumber;
    out << qint64(content.merges.size());
    for (const SheetContent::Merge& merge : content.merges)
        out << merge.firstRow << merge.lastRow << merge.firstColumn << merge.lastColumn;
    return bytes;
}

std::optional<SheetContent> unpacked(const QByteArray& bytes)
{
    SheetContent content;
    QDataStream in(bytes);
    qint64 rows = 0;
    in >> content.sheetNames >> content.error >> rows;
    for (qint64 i = 0; i < rows && in.status() == QDataStream::Ok; ++i) {
        SourceRow row;
        in >> row.position >> row.cells >> row.sourceNumber;
        content.rows.push_back(std::move(row));
    }
    qint64 merges = 0;
    in >> merges;
    for (qint64 i = 0; i < merges && in.status() == QDataStream::Ok; ++i) {
        SheetContent::Merge merge;
        in >> merge.firstRow >> merge.lastRow >> merge.firstColumn >> merge.lastColumn;
        content.merges.append(merge);
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return content;
}

// Beside the program (the build folder, an unpacked archive, Windows), where the Debian package
// puts it (/usr/lib/moyuan), or where this build made it (the tests, the benchmark).
QString readerProgram()
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("moyuan-read-sheet.exe");
#else
    const QString name = QStringLiteral("moyuan-read-sheet");
#endif
    QStringList candidates;
    if (QCoreApplication::instance()) {
        const QDir here(QCoreApplication::applicationDirPath());
        candidates << here.filePath(name) << here.filePath(QStringLiteral("../lib/moyuan/") + name);
    }
#ifdef MOYUAN_READ_SHEET_BUILT
    candidates << QStringLiteral(MOYUAN_READ_SHEET_BUILT);
#endif
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).absoluteFilePath();
    return QString();
}

// Whether the file is an Office "compound file", the container an .xls is saved in (and an
// encrypted .xlsx).
bool isCompoundFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
           && file.read(8) == QByteArray::fromHex("D0CF11E0A1B11AE1");
}

SheetContent failed(const QString& error)
{
    SheetContent content;
    content.error = error;
    return content;
}

} // namespace

SheetContent readSheetHere(const QString& path, int sheetIndex)
{
    if (QFileInfo(path).size() > ImportLimits::largestSpreadsheetFile)
        return failed(QStringLiteral("文件“%1”超过 %2 MB，不像一份客户名单，没有读取。")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(ImportLimits::largestSpreadsheetFile / (1024 * 1024)));
    // An .xls saved under another name reads as what it is; in place of a workbook this
    // container holds an .xlsx or .ods locked with a password (readXls() says so).
    if (isCompoundFile(path))
        return workbookReading::readXls(path, sheetIndex);
    const bool xls = QFileInfo(path).suffix().toLower() == QLatin1String("xls");
    SheetContent content = xls ? workbookReading::readXls(path, sheetIndex)
                               : workbookReading::readOpenXmlOrOds(path, sheetIndex);
    if (xls && !content.error.isEmpty()) {
        SheetContent asOpenXml = workbookReading::readOpenXmlOrOds(path, sheetIndex);
        if (asOpenXml.error.isEmpty())
            content = std::move(asOpenXml);
    }
    return content;
}

bool readSheetToStandardOutput(const QString& path, int sheetIndex)
{
    QFile out;
    return out.open(stdout, QIODevice::WriteOnly)
           && out.write(packed(readSheetHere(path, sheetIndex))) >= 0 && out.flush();
}

SheetContent readSheetIsolated(const QString& path, int sheetIndex)
{
    const QString reader = readerProgram();
    if (reader.isEmpty())
        return failed(QStringLiteral("无法读取文件“%1”：找不到墨鸢读取电子表格的程序 "
                                     "moyuan-read-sheet，请重新安装墨鸢。")
                          .arg(QDir::toNativeSeparators(path)));
    QProcess process;
    // What the libraries say when they fail goes where the program's own messages go.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(reader, {path, QString::number(sheetIndex)});
    process.closeWriteChannel();
    if (!process.waitForStarted())
        return failed(QStringLiteral("无法读取文件“%1”：读取电子表格的程序 %2 无法启动。")
                          .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(reader)));
    if (!process.waitForFinished(kLongestReadingMs)) {
        process.kill();
        process.waitForFinished();
        return failed(workbookReading::notASpreadsheet(path));
    }
    const std::optional<SheetContent> content =
        process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
            ? unpacked(process.readAllStandardOutput())
            : std::nullopt;
    return content ? *content : failed(workbookReading::notASpreadsheet(path));
}
