#include "db/transfer/IsolatedReading.h"

#include "db/transfer/WorkbookReading.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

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

#ifdef Q_OS_UNIX
bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

QByteArray readAll(int fd)
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return bytes;
        bytes.append(buffer, n);
    }
}
#endif

} // namespace

SheetContent readIsolated(const std::function<SheetContent()>& read, const QString& path)
{
#ifdef Q_OS_UNIX
    int pipe[2];
    if (::pipe(pipe) != 0)
        return read();
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipe[0]);
        ::close(pipe[1]);
        return read();
    }
    if (child == 0) {
        // The copy: only the reading and the pipe, then gone without running anything the
        // program set up to run at its end.
        ::close(pipe[0]);
        const bool handed = writeAll(pipe[1], packed(read()));
        ::_exit(handed ? 0 : 1);
    }
    ::close(pipe[1]);
    const QByteArray bytes = readAll(pipe[0]);
    ::close(pipe[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const std::optional<SheetContent> content =
        WIFEXITED(status) && WEXITSTATUS(status) == 0 ? unpacked(bytes) : std::nullopt;
    if (content)
        return *content;
    SheetContent damaged;
    damaged.error = workbookReading::notASpreadsheet(path);
    return damaged;
#else
    Q_UNUSED(path);
    return read();
#endif
}
