#include "db/transfer/IsolatedReading.h"

#include "db/transfer/SheetPacking.h"
#include "db/transfer/WorkbookReading.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// A sheet of the largest workbook the bounds let in is read in seconds; a reader still busy
// after this is stuck in the library.
constexpr int kLongestReadingMs = 5 * 60 * 1000;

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

SheetContent failed(const QString& error)
{
    SheetContent content;
    content.error = error;
    return content;
}

} // namespace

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
            ? unpackedSheet(process.readAllStandardOutput())
            : std::nullopt;
    return content ? *content : failed(workbookReading::notASpreadsheet(path));
}
