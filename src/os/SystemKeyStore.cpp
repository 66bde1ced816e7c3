#include "os/SystemKeyStore.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("墨鸢");

// Long enough for a keyring that asks the user to unlock it; short enough that a service which
// never answers does not look like a hung program.
constexpr int answerTimeoutMs = 60000;

// The name of the database's entry: its full path, so that every installation has its own.
QString entryFor(const QString& databaseFile) { return QFileInfo(databaseFile).absoluteFilePath(); }

// Runs the job and waits for it to finish; false when it did not finish in time.
bool runAndWait(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(answerTimeoutMs, &loop, &QEventLoop::quit);
    // Some failures are reported at once, from inside start().
    job.start();
    if (!finished)
        loop.exec();
    return finished;
}

} // namespace

bool SystemKeyStore::isAvailable()
{
    if (!m_available) {
        // Reading an entry that no one writes tells a keyring that answers "not found" from
        // none at all.
        QKeychain::ReadPasswordJob job(kService);
        job.setKey(QStringLiteral("可用性检查"));
        m_available =
            runAndWait(job)
            && (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound);
    }
    return *m_available;
}

std::optional<QString> SystemKeyStore::read(const QString& databaseFile)
{
    if (!isAvailable())
        return std::nullopt;
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(entryFor(databaseFile));
    if (!runAndWait(job) || job.error() != QKeychain::NoError)
        return std::nullopt;
    return job.textData();
}

bool SystemKeyStore::store(const QString& databaseFile, const QString& key)
{
    if (!isAvailable())
        return false;
    QKeychain::WritePasswordJob job(kService);
    job.setKey(entryFor(databaseFile));
    job.setTextData(key);
    return runAndWait(job) && job.error() == QKeychain::NoError;
}

bool SystemKeyStore::forget(const QString& databaseFile)
{
    if (!isAvailable())
        return true;
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(entryFor(databaseFile));
    return runAndWait(job)
           && (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound);
}
