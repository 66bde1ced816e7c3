// Keys in memory: the process leaves no core file, and what the program owns of a key is
// overwritten when it is done with it, never a buffer that another value still reads.
#include "os/SecretMemory.h"

#include <QtTest>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

class TestSecretMemory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noCoreDumps();
    void wipesWhatItAloneHolds();
    void leavesSharedBuffersAlone();
};

void TestSecretMemory::noCoreDumps()
{
#ifdef Q_OS_LINUX
    QVERIFY(secretMemory::keepOutOfCoreDumps());
    QCOMPARE(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_CORE, &limit), 0);
    QCOMPARE(limit.rlim_cur, rlim_t(0));
    // Nor can the process raise it again itself, or anything it runs.
    QCOMPARE(limit.rlim_max, rlim_t(0));
#else
    QSKIP("core files are a Linux matter here");
#endif
}

void TestSecretMemory::wipesWhatItAloneHolds()
{
    const QString key = QStringLiteral("口令 secret-key");
    QByteArray utf8 = key.toUtf8();
    const qsizetype bytes = utf8.size();
    secretMemory::wipe(utf8);
    QCOMPARE(utf8, QByteArray(bytes, '\0'));

    QString text = key;
    text.detach();
    secretMemory::wipe(text);
    QCOMPARE(text, QString(key.size(), QChar(0)));
    QCOMPARE(key, QStringLiteral("口令 secret-key"));
}

void TestSecretMemory::leavesSharedBuffersAlone()
{
    const QString kept = QStringLiteral("still in use");
    QString copy = kept;
    secretMemory::wipe(copy);
    QCOMPARE(kept, QStringLiteral("still in use"));

    const QByteArray keptBytes("still in use");
    QByteArray copyBytes = keptBytes;
    secretMemory::wipe(copyBytes);
    QCOMPARE(keptBytes, QByteArray("still in use"));
    // Bytes the program does not own (a view of someone else's memory) are not written to.
    static const char foreign[] = "not ours";
    QByteArray raw = QByteArray::fromRawData(foreign, sizeof foreign - 1);
    secretMemory::wipe(raw);
    QCOMPARE(QByteArray(foreign), QByteArray("not ours"));
}

QTEST_MAIN(TestSecretMemory)
#include "tst_secretmemory.moc"
