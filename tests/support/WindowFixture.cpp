#include "WindowFixture.h"

#include "TestDatabase.h"

#include "os/Configuration.h"
#include "os/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

WindowFixture::WindowFixture() = default;

WindowFixture::~WindowFixture() { m_window.reset(); }

QString WindowFixture::workingFolder() const
{
    return QDir(m_temporaryRoot.path()).filePath(QStringLiteral("dtcser"));
}

Database& WindowFixture::database()
{
    if (!m_seed.isOpen())
        m_seed.open(Configuration::load(programFolder()), programFolder());
    return m_seed;
}

QString WindowFixture::useEngine(const QString& engine)
{
    const Configuration configuration = TestDatabase::configuration(engine);
    const QString settings = Configuration::settingsFile(programFolder());
    if (!IniFile::write(settings, QStringLiteral("数据库"), QStringLiteral("引擎"),
                        configuration.engine)
        || !IniFile::write(settings, QStringLiteral("数据库"), QStringLiteral("连接"),
                           configuration.connection))
        return QStringLiteral("set.ini could not be written");
    Database& db = database();
    if (!db.isOpen())
        return db.openError();
    if (!db.execute({QStringLiteral("delete from khxx"), {}})
        || !db.execute({QStringLiteral("delete from lb"), {}})
        || !db.execute({QStringLiteral("delete from ledger_entries"), {}}))
        return QStringLiteral("the tables could not be emptied");
    return QString();
}

qint64 WindowFixture::addCustomer(const CustomerRecord& customer)
{
    Database& db = database();
    if (!db.execute(db.statements().insertCustomer(customer)))
        return -1;
    return db.query({QStringLiteral("select max(bh) from khxx"), {}}).field(1).toCount();
}

CustomerRecord WindowFixture::customer(const QString& hostName, const QString& category,
                                       const QDate& expiry)
{
    CustomerRecord c;
    c.hostName = hostName;
    c.phone = QStringLiteral("13800138000");
    c.qq = QStringLiteral("10001");
    c.email = hostName + QStringLiteral("@example.com");
    c.domain = QStringLiteral("www.example.cn");
    c.category = category;
    c.purchaseDate = QDate(2013, 4, 7);
    c.expiry = expiry;
    c.price = QStringLiteral("12.50");
    c.cost = QStringLiteral("10");
    c.profit = QStringLiteral("2.5");
    return c;
}

MainWindow& WindowFixture::open()
{
    if (!firstStart
        && !QFileInfo::exists(QDir(programFolder()).filePath(QStringLiteral("okdata.db"))))
        database();
    m_window = std::make_unique<MainWindow>(
        programFolder(), WindowSeams{&dialogs, &sounds, &clock, workingFolder(), &printerChooser,
                                     &desktop, automaticBackups, &keyStore, false});
    return *m_window;
}

MainWindow& WindowFixture::openShown()
{
    MainWindow& window = open();
    window.show();
    // Nothing a GUI test does means anything on a window that never showed.
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window did not show");
    return window;
}
