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
#include <sys/stat.h>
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
    // A dangling link at `to` is a taken name too: QFile::copy would write through it.
    return linked || (!nameTaken(to) && copyToDisk(from, to));
}

int renameWithoutReplacing(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    // Without MOVEFILE_REPLACE_EXISTING the move refuses an existing name.
    if (MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                    reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                    MOVEFILE_WRITE_THROUGH)
        != 0)
        return 0;
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? EEXIST : EIO;
#else
    // Never QFile::rename: where the system refuses the rename it copies the bytes instead, and
    // a copy opened at a dangling link lands wherever the link points, readable by everyone.
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE)
        == 0)
        return 0;
    // Network file systems (NFS, SMB) know no such rename; the others answer for real.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
#endif
    // A second name refuses an existing one, links included; then the first name goes.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    // A file system without hard links either (SMB, FAT): the name is looked at first, and a
    // plain rename never follows a link at the target, it would only replace one planted in
    // the instant between.
    if (nameTaken(to))
        return EEXIST;
    return std::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
#endif
}

bool nameTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString finalTarget(const QString& path)
{
    QFileInfo info(path);
    // Beyond this many links the system itself gives up (ELOOP).
    for (int links = 0; links < 40; ++links) {
        if (!info.isSymbolicLink())
            return info.absoluteFilePath();
        info.setFile(info.symLinkTarget());
    }
    return QString();
}

bool takeOwnerAndMode(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    // Files there take their access from the folder's.
    return QFile::setPermissions(to, QFileInfo(from).permissions());
#else
    struct stat original;
    if (::stat(QFile::encodeName(from).constData(), &original) != 0)
        return false;
    const QByteArray target = QFile::encodeName(to);
    // The owner before the mode: giving a file away clears its set-id bits.
    if (::chown(target.constData(), original.st_uid, original.st_gid) != 0
        && ::chown(target.constData(), uid_t(-1), original.st_gid) != 0) {
        // Neither is this process's to give: the file stays its own, with the permissions.
    }
    return ::chmod(target.constData(), original.st_mode & 07777) == 0;
#endif
}

} // namespace diskWrites
