#include "db/Database.h"

#include "db/DataChanges.h"
#include "db/SchemaUpgrade.h"
#include "db/odbc/OdbcConnection.h"
#include "db/odbc/OdbcConnectionString.h"
#include "db/sqlcipher/DatabaseUpgrade.h"
#include "db/sqlcipher/SqlCipherConnection.h"
#include "os/Configuration.h"
#include "os/SeatName.h"
#include "os/SecretMemory.h"

#include <QDir>

namespace {

// Wipes the key where the database alone holds it, and drops it. A key still shared with whoever
// handed it over stays theirs to wipe.
void forgetKey(QString& key)
{
    secretMemory::wipe(key);
    key.clear();
}

} // namespace

Database::Database() : m_changes(std::make_unique<DataChanges>()), m_statements(Dialect::Sqlite) {}

Database::~Database() { forgetKey(m_key); }

bool Database::open(const Configuration& configuration, const QString& programFolder)
{
    close();
    m_keyRejected = false;
    m_upgradeNotice.clear();
    m_embeddedFile.clear();
    forgetKey(m_key);
    const QString engine = configuration.engine;
    if (engine == QLatin1String("sqlcipher")) {
        const QString path = QDir(programFolder).filePath(QStringLiteral("okdata.db"));
        m_connection = openEmbedded(path, configuration.password);
        m_embeddedFile = path;
        m_key = configuration.password;
    } else if (engine == QLatin1String("odbc")) {
        QString connection = configuration.connection;
        if (connection.isEmpty()) {
            const QString path = QDir(programFolder).filePath(QStringLiteral("okdata.mdb"));
            connection =
                accessConnectionString(QDir::toNativeSeparators(path), configuration.password);
        }
        m_connection = OdbcConnection::open(connection, &m_openError);
    } else {
        m_openError = QStringLiteral("不认识的数据库引擎“%1”：请在 set.ini 的 [数据库] 一节把"
                                     "“引擎”设为 sqlcipher 或 odbc。")
                          .arg(engine);
    }
    if (!m_connection)
        return false;
    m_openError.clear();
    m_dialect = m_connection->dialect();
    m_statements = Statements(m_dialect);
    return upgradeSchema();
}

bool Database::upgradeSchema()
{
    const SchemaUpgrade::Outcome upgrade = SchemaUpgrade::run(*this, m_upgradeProgress);
    if (!upgrade.ok) {
        m_openError = QStringLiteral("数据库要先升级到新版本的结构（加入账目）才能打开，但升级没有"
                                     "完成，数据库没有任何改动。\n原因：%1")
                          .arg(upgrade.error);
        close();
        return false;
    }
    m_schemaVersion = upgrade.version;
    if (upgrade.upgraded)
        m_changes->announceLedgerChanged(0);
    return true;
}

bool Database::keepsLedger() const { return schemaVersion() >= 2; }

std::unique_ptr<Connection> Database::openEmbedded(const QString& path, const QString& password)
{
    std::unique_ptr<SqlCipherConnection> connection =
        SqlCipherConnection::open(path, password, &m_openError, &m_keyRejected);
    if (!connection || connection->format() == keyedFile::Format::Current)
        return connection;
    // Closed first: the upgrade needs the file to itself while it copies it.
    connection.reset();
    const UpgradeOutcome upgrade = DatabaseUpgrade::run(path, password, QDate::currentDate());
    if (!upgrade.ok) {
        m_openError = QStringLiteral("数据库文件要先升级到新的加密格式才能打开，但升级没有完成，"
                                     "原来的文件没有任何改动。\n原因：%1")
                          .arg(upgrade.error);
        return nullptr;
    }
    if (!upgrade.keptFile.isEmpty())
        m_upgradeNotice = QStringLiteral("数据库文件已升级到新的加密格式，客户资料没有任何改变。\n"
                                         "升级前的文件原样保留在：%1\n确认一切正常后，可以删除它。")
                              .arg(QDir::toNativeSeparators(upgrade.keptFile));
    return SqlCipherConnection::open(path, password, &m_openError, &m_keyRejected);
}

void Database::close()
{
    m_connection.reset();
    m_seat.clear();
    m_dialect = Dialect::Standard;
}

void Database::attach(std::unique_ptr<Connection> connection)
{
    close();
    m_embeddedFile.clear();
    forgetKey(m_key);
    m_openError.clear();
    m_connection = std::move(connection);
    if (m_connection) {
        m_dialect = m_connection->dialect();
        m_statements = Statements(m_dialect);
        // Its tables may still be to be made: what it holds now, nothing brought up to date.
        m_schemaVersion = SchemaUpgrade::storedVersion(*this).value_or(1);
    }
}

Recordset Database::query(const Statement& statement)
{
    if (!m_connection)
        return {};
    std::unique_ptr<Cursor> cursor = m_connection->query(statement);
    if (!cursor)
        return {};
    const Cursor::Step step = cursor->fetch();
    if (step == Cursor::Step::Error)
        return {};
    return Recordset(std::move(cursor), step == Cursor::Step::Row);
}

bool Database::execute(const Statement& statement) { return executeCounted(statement).has_value(); }

std::optional<qint64> Database::executeCounted(const Statement& statement)
{
    if (!m_connection)
        return std::nullopt;
    return m_connection->execute(statement);
}

std::optional<qint64> Database::count(const Statement& statement)
{
    Recordset result = query(statement);
    if (!result.isOpen() || result.atEnd())
        return std::nullopt;
    const qint64 count = result.field(1).toCount();
    result.close();
    return count;
}

std::optional<qint64>
Database::readCounted(const Statement& countStatement, const Statement& dataStatement,
                      const std::function<void(qint64)>& onCount,
                      const std::function<void(const Recordset&, qint64)>& onRow)
{
    const std::optional<qint64> total = count(countStatement);
    if (!total)
        return std::nullopt;
    Recordset rows = query(dataStatement);
    if (!rows.isOpen())
        return std::nullopt;
    onCount(*total);
    qint64 read = 0;
    for (; read < *total && !rows.atEnd(); ++read) {
        onRow(rows, read);
        rows.next();
    }
    rows.close();
    return read;
}

std::optional<qint64> Database::insertNumbered(const Statement& insert,
                                               QLatin1StringView numberColumn)
{
    if (!m_connection)
        return std::nullopt;
    if (m_dialect == Dialect::PostgreSql) {
        Recordset inserted =
            query({insert.sql + QStringLiteral(" returning ") + numberColumn, insert.binds});
        if (!inserted.isOpen() || inserted.atEnd())
            return std::nullopt;
        const qint64 number = inserted.field(1).toCount();
        inserted.close();
        return number;
    }
    if (!execute(insert))
        return std::nullopt;
    if (const std::optional<qint64> number = m_connection->lastInsertedRowNumber())
        return number;
    // Access tells the number of the last insert of this connection.
    return count({QStringLiteral("select @@identity"), {}});
}

bool Database::inTransaction(const std::function<bool()>& work)
{
    if (!m_connection || !m_connection->beginTransaction())
        return false;
    m_inTransaction = true;
    const bool done = work();
    m_inTransaction = false;
    if (done && m_connection && m_connection->commit())
        return true;
    if (m_connection)
        m_connection->rollback();
    return false;
}

QString Database::seat()
{
    if (!m_seat.isEmpty())
        return m_seat;
    QString seat = operatingSystemSeat();
    if (m_dialect == Dialect::PostgreSql) {
        Recordset user = query({QStringLiteral("select current_user"), {}});
        if (user.isOpen() && !user.atEnd())
            seat += QStringLiteral(" (%1)").arg(user.field(1).toDisplayText());
        user.close();
    }
    if (isOpen())
        m_seat = seat;
    return seat;
}
