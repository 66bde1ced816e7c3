#include "db/sqlcipher/FileSchema.h"

#include "db/SchemaSteps.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

#include <sqlcipher/sqlite3.h>

namespace {

// Every table of the file and its indexes, each table's statements together: a table is made
// by the schema step that brings it (db/SchemaSteps), from its statements here. Column order
// matters: the detail balloon reads a customer row by position. Dates are declared as dates so
// that they read back as dates.
constexpr const char* fileTables = R"(
CREATE TABLE khxx (
    bh INTEGER PRIMARY KEY AUTOINCREMENT,
    xm TEXT, dh TEXT, qq TEXT, yx TEXT, ym TEXT, fl TEXT,
    bz DATE, gmrq DATE,
    dd TEXT, cb TEXT, lr TEXT);
CREATE INDEX khxx_fl ON khxx (fl);
CREATE INDEX khxx_gmrq ON khxx (gmrq);
CREATE TABLE lb (
    bh INTEGER PRIMARY KEY AUTOINCREMENT,
    fl TEXT);
CREATE TABLE schema_version (
    version INTEGER NOT NULL);
CREATE TABLE ledger_entries (
    entry_number INTEGER PRIMARY KEY AUTOINCREMENT,
    customer_number INTEGER NOT NULL,
    kind TEXT NOT NULL,
    received_on DATE NOT NULL,
    amount_cents INTEGER NOT NULL,
    cost_cents INTEGER NOT NULL,
    period_from DATE, period_to DATE,
    space_type TEXT, host_name TEXT, domain TEXT, note TEXT,
    from_customer_list INTEGER NOT NULL DEFAULT 0,
    voided_at TIMESTAMP, void_reason TEXT, voided_by TEXT,
    written_by TEXT NOT NULL,
    written_at TIMESTAMP NOT NULL);
CREATE INDEX ledger_entries_customer ON ledger_entries (customer_number);
CREATE INDEX ledger_entries_received ON ledger_entries (received_on);
CREATE TABLE sent_reminders (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    customer INTEGER NOT NULL,
    expiry DATE NOT NULL,
    step INTEGER NOT NULL,
    address TEXT NOT NULL,
    started TEXT NOT NULL,
    finished TEXT,
    outcome TEXT NOT NULL,
    reply TEXT,
    UNIQUE (customer, expiry, step));
CREATE INDEX sent_reminders_started ON sent_reminders (started);
)";

// One row of sqlite_master.
struct Entry {
    QString type;
    QString name;
    QString sql;
};

// The text of a CREATE statement with the differences that do not change its meaning taken out:
// the case of the ASCII letters and the white space between words and around brackets and
// commas. Ours holds no quote and no comment, so a text with one never compares equal.
QString normalized(const QString& sql)
{
    QString text;
    text.reserve(sql.size());
    bool space = false;
    auto separates = [](QChar c) {
        return c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',')
               || c == QLatin1Char(';');
    };
    for (const QChar c : sql) {
        if (c.isSpace()) {
            space = true;
            continue;
        }
        if (space && !text.isEmpty() && !separates(c) && !separates(text.back()))
            text += QLatin1Char(' ');
        space = false;
        text += c.unicode() < 0x80 ? c.toLower() : c;
    }
    return text;
}

// Every row of sqlite_master, in the order SQLite keeps them; nullopt when the read failed,
// with its code in *code.
std::optional<QList<Entry>> readEntries(sqlite3* db, int* code)
{
    QList<Entry> entries;
    sqlite3_stmt* statement = nullptr;
    *code = sqlite3_prepare_v2(db, "select type, name, sql from sqlite_master", -1, &statement,
                               nullptr);
    auto text = [&](int column) {
        return QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column));
    };
    while (*code == SQLITE_OK && (*code = sqlite3_step(statement)) == SQLITE_ROW) {
        entries.append({text(0), text(1), text(2)});
        *code = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    if (*code != SQLITE_DONE)
        return std::nullopt;
    *code = SQLITE_OK;
    return entries;
}

// What the statements of a version's tables make, read back from a file in memory: the texts
// SQLite keeps for them, and the sqlite_sequence it adds for AUTOINCREMENT.
QList<Entry> ownEntries(int version)
{
    sqlite3* db = nullptr;
    QList<Entry> entries;
    const QByteArray statements =
        FileSchema::statementsOf(tablesUpTo(version)).join(QStringLiteral(";\n")).toUtf8();
    int code = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr);
    if (code == SQLITE_OK)
        code = sqlite3_exec(db, statements.constData(), nullptr, nullptr, nullptr);
    if (code == SQLITE_OK)
        entries = readEntries(db, &code).value_or(QList<Entry>());
    sqlite3_close(db);
    for (Entry& entry : entries)
        entry.sql = normalized(entry.sql);
    return entries;
}

// The planner's statistics, which ANALYZE writes and nothing but the planner reads: they
// hold numbers, not statements.
bool isStatistics(const Entry& entry)
{
    const QString sql = normalized(entry.sql);
    return entry.type == QLatin1String("table")
           && ((entry.name.compare(QLatin1String("sqlite_stat1"), Qt::CaseInsensitive) == 0
                && sql == QLatin1String("create table sqlite_stat1(tbl,idx,stat)"))
               || (entry.name.compare(QLatin1String("sqlite_stat4"), Qt::CaseInsensitive) == 0
                   && sql
                          == QLatin1String(
                              "create table sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)")));
}

// A name as the file gives it may be long or hold line breaks; the message shows it on one
// line and short.
QString shownName(const QString& name)
{
    constexpr int longest = 40;
    QString shown;
    for (const QChar c : name)
        shown += c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
                     ? QChar(0xfffd)
                     : c;
    return shown.size() > longest ? shown.left(longest) + QChar(0x2026) : shown;
}

QString kindName(const QString& type)
{
    if (type == QLatin1String("table"))
        return QStringLiteral("数据表");
    if (type == QLatin1String("index"))
        return QStringLiteral("索引");
    if (type == QLatin1String("view"))
        return QStringLiteral("视图");
    if (type == QLatin1String("trigger"))
        return QStringLiteral("触发器");
    return QStringLiteral("对象");
}

} // namespace

QStringList FileSchema::statementsOf(const QStringList& tables)
{
    static const QRegularExpression tableOf(QStringLiteral(R"(\b(?:TABLE|ON)\s+(\w+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    for (const QString& part : QString::fromUtf8(fileTables).split(u';')) {
        const QString statement = part.trimmed();
        if (!statement.isEmpty()
            && tables.contains(tableOf.match(statement).captured(1), Qt::CaseInsensitive))
            statements.append(statement);
    }
    return statements;
}

QString FileSchema::createStatements()
{
    return statementsOf(tablesUpTo(1)).join(QStringLiteral(";\n")) + u';';
}

namespace {

// What the file holds that a database of the version would not, or lacks of what it would
// hold, the gravest finding first: empty when it holds exactly that version's tables.
struct Finding {
    enum Rank { Runs, Unknown, Different, Missing, None };
    Rank rank = None;
    QString reason;
};

Finding findingAgainst(const QList<Entry>& own, const QList<Entry>& found)
{
    Finding finding;
    auto note = [&](Finding::Rank rank, const QString& text) {
        if (rank < finding.rank) {
            finding.rank = rank;
            finding.reason = text;
        }
    };
    QList<bool> present(own.size(), false);
    for (const Entry& entry : found) {
        if (isStatistics(entry))
            continue;
        qsizetype match = -1;
        for (qsizetype i = 0; i < own.size() && match < 0; ++i)
            if (own[i].type == entry.type
                && own[i].name.compare(entry.name, Qt::CaseInsensitive) == 0)
                match = i;
        if (match < 0)
            note(entry.type == QLatin1String("table") || entry.type == QLatin1String("index")
                     ? Finding::Unknown
                     : Finding::Runs,
                 QStringLiteral("数据库文件里有墨鸢不使用的%1“%2”。")
                     .arg(kindName(entry.type), shownName(entry.name)));
        else if (normalized(entry.sql) != own[match].sql)
            note(Finding::Different, QStringLiteral("数据库文件里%1 %2 的结构与墨鸢的不同。")
                                         .arg(kindName(entry.type), own[match].name));
        else
            present[match] = true;
    }
    for (qsizetype i = 0; i < own.size(); ++i)
        if (!present[i])
            note(Finding::Missing,
                 QStringLiteral("数据库文件里缺少%1 %2。").arg(kindName(own[i].type), own[i].name));
    return finding;
}

} // namespace

QString FileSchema::foreignPart(sqlite3* db, int* code)
{
    // Every version a file of the program may have: an older one is brought up to date as it
    // is opened, so each is the program's own.
    static const QList<QList<Entry>> own = [] {
        QList<QList<Entry>> versions;
        for (int version = 1; version <= currentSchemaVersion(); ++version)
            versions.append(ownEntries(version));
        return versions;
    }();
    // Only when the statements failed in memory, when nothing could be told apart.
    if (std::any_of(own.begin(), own.end(), [](const QList<Entry>& e) { return e.isEmpty(); }))
        return QStringLiteral("无法确认数据库文件的结构。");
    const std::optional<QList<Entry>> found = readEntries(db, code);
    if (!found)
        return QString();
    // Told against the version the file comes nearest to: what would run is graver than what is
    // only out of place, and that than what is missing; between equals, the newer version.
    Finding nearest{Finding::Runs, QString()};
    bool first = true;
    for (const QList<Entry>& version : own) {
        const Finding finding = findingAgainst(version, *found);
        if (finding.rank == Finding::None)
            return QString();
        if (first || finding.rank >= nearest.rank)
            nearest = finding;
        first = false;
    }
    return nearest.reason;
}
