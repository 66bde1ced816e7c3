#include "os/WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

bool ownedByUs(const QFileInfo& info)
{
#ifdef Q_OS_UNIX
    return info.ownerId() == ::getuid();
#else
    Q_UNUSED(info);
    return true;
#endif
}

// Depth first: files and links are removed themselves (a link never leads the removal
// elsewhere), folders are emptied and then removed. Failures of single entries are ignored.
void removeContents(const QString& folder)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden
                                                             | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) {
            removeContents(entry.filePath());
            QDir().rmdir(entry.filePath());
        } else {
            QFile::remove(entry.filePath());
        }
    }
}

} // namespace

QString WorkingFolder::defaultPath()
{
#ifdef Q_OS_WIN
    // Windows gives every user a temporary folder of their own.
    const QString base = QDir::tempPath();
#else
    // The shared /tmp is not ours alone; the runtime folder is private to the user.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
#endif
    // Qt gives no path when the runtime folder is unusable (XDG_RUNTIME_DIR unset and a
    // /tmp/runtime-<user> that another user made or that has the wrong mode). "dtcser" in the
    // current folder could be anybody's, and start and exit empty it: the program then runs
    // without a working folder, which nothing depends on.
    if (base.isEmpty() || QDir::isRelativePath(base))
        return QString();
    return QDir(base).filePath(QStringLiteral("dtcser"));
}

bool WorkingFolder::usable() const { return !m_path.isEmpty() && !QDir::isRelativePath(m_path); }

void WorkingFolder::remove() const
{
    if (!usable())
        return;
    const QFileInfo info(m_path);
    if (info.isSymLink()) {
        // Take away the link itself; whatever it points to is not ours to touch.
        QFile::remove(m_path);
        return;
    }
    if (!info.isDir() || !ownedByUs(info))
        return;
    removeContents(m_path);
    QDir().rmdir(m_path);
}

void WorkingFolder::recreate() const
{
    if (!usable())
        return;
    remove();
    if (QFileInfo(m_path).exists())
        return;
    if (QDir().mkdir(m_path))
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner);
}
