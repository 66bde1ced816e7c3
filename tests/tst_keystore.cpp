// The system keyring keeps the database key: what is stored reads back, a new key replaces the
// old, forgetting removes it, and every database file has an entry of its own. Runs against a
// real keyring daemon on a private session bus, which the test command starts.
#include "os/SystemKeyStore.h"

#include <QtTest>

class TestKeyStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void storedKeyReadsBackUntilForgotten();

private:
    SystemKeyStore m_store; // asks the keyring nothing before initTestCase
};

void TestKeyStore::initTestCase()
{
    // The test command starts a keyring on a private bus of its own and names it; run alone,
    // the test uses the session's keyring, if there is one.
    const QByteArray testBus = qgetenv("MOYUAN_TEST_KEYRING_BUS");
    if (!testBus.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", testBus);
    if (m_store.isAvailable())
        return;
    QVERIFY2(testBus.isEmpty(), "the test keyring does not answer");
    QSKIP("no keyring answers on the session bus; scripts/test starts one");
}

void TestKeyStore::storedKeyReadsBackUntilForgotten()
{
    const QString first = QStringLiteral("/srv/墨鸢/okdata.db");
    const QString second = QStringLiteral("/srv/另一处/okdata.db");
    QVERIFY(m_store.forget(first));
    QVERIFY(m_store.forget(second));
    QCOMPARE(m_store.read(first), std::nullopt);

    QVERIFY(m_store.store(first, QStringLiteral("第一个密码 one")));
    QVERIFY(m_store.store(second, QStringLiteral("second")));
    QCOMPARE(m_store.read(first), QStringLiteral("第一个密码 one"));
    QVERIFY(m_store.store(first, QStringLiteral("replaced")));
    QCOMPARE(m_store.read(first), QStringLiteral("replaced"));
    QCOMPARE(m_store.read(second), QStringLiteral("second"));

    QVERIFY(m_store.forget(first));
    QCOMPARE(m_store.read(first), std::nullopt);
    QCOMPARE(m_store.read(second), QStringLiteral("second"));
    QVERIFY(m_store.forget(first));
    QVERIFY(m_store.forget(second));
}

QTEST_GUILESS_MAIN(TestKeyStore)
#include "tst_keystore.moc"
