/*
 * Wraps the file calls of Windows and Unix so that callers see the same kind of result on both.
 * The functions on an open file return an error number, those on paths a bool or nothing. keepAs
 * falls back on copyToDisk, which relies on flushToDisk. replaceFile moves a name, not bytes: the
 * new file has to be flushed before it, and the folder after it.
 */
#include "os/DiskWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace diskWrites {

int appendAll(QFile& file, const char* data, qint64 size)
{
#ifdef Q_OS_WIN
    if (file.write(data, size) == size && file.flush())
        return 0;
    // Only a full disk or a similar shortage is told apart here; any other failure becomes EIO.
    return file.error() == QFileDevice::ResourceError ? ENOSPC : EIO;
#else
    // Straight to the descriptor: QFile keeps no error number, and the message depends on it.
    while (size > 0) {
        // The system may take only part: if 60 of 100 bytes go out, the next round starts at byte
        // 60 with 40 left.
        const ssize_t written = ::write(file.handle(), data, size_t(size));
        if (written < 0) {
            // A signal came before any byte was written, so the same write is tried again.
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= written;
    }
    return 0;
#endif
}

int flushOpenFile(QFile& file)
{
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0 ? 0 : EIO;
#else
    // Covers only what the system already holds; bytes still in QFile's own buffer need
    // file.flush() first.
    return ::fsync(file.handle()) == 0 ? 0 : errno;
#endif
}

bool flushToDisk(const QString& path)
{
    QFile file(path);
    // ReadWrite because _commit needs a writable descriptor, and WriteOnly alone would empty the
    // file.
    return file.open(QIODevice::ReadWrite) && flushOpenFile(file) == 0;
}

void flushFolder(const QString& folder)
{
#ifndef Q_OS_WIN
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
#else
    Q_UNUSED(folder);
#endif
}

bool replaceFile(const QString& from, const QString& to)
{
    // QFile::rename refuses an existing target, and removing it first would leave a moment
    // with no database at all.
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
           != 0;
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

bool copyToDisk(const QString& from, const QString& to)
{
    if (!QFile::copy(from, to))
        return false;
    if (!flushToDisk(to)) {
        // QFile::copy refuses an existing target, so what is removed here is the copy just made.
        QFile::remove(to);
        return false;
    }
    return true;
}

bool keepAs(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    const bool linked =
        CreateHardLinkW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                        reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                        nullptr)
        != 0;
#else
    const bool linked =
        ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
    // Linking also fails when the name is taken; the copy is only for a free name.
    return linked || (!QFileInfo::exists(to) && copyToDisk(from, to));
}

} // namespace diskWrites
