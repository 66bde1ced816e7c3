#include "db/sqlcipher/FileSchema.h"

#include "db/SentReminderTable.h"

#include <QList>

#include <optional>
#include <string>

#include <sqlcipher/sqlite3.h>

namespace {

// Column order matters: the detail balloon reads a customer row by position. Dates are
// declared as dates so that they read back as dates.
constexpr const char* schema = R"(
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
)";

// The customer tables, then the log of reminders sent: a file from before the log gets it at
// first use, so its absence is no fault of the file.
const std::string& wholeSchema()
{
    static const std::string whole =
        std::string(schema) + sentReminderTable::createStatements(Dialect::Sqlite);
    return whole;
}

bool isOptional(const QString& name)
{
    return name.contains(QLatin1String(sentReminderTable::name), Qt::CaseInsensitive);
}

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

// What the statements make, read back from a file in memory: the texts SQLite keeps for them,
// and the sqlite_sequence it adds for AUTOINCREMENT.
QList<Entry> ownEntries()
{
    sqlite3* db = nullptr;
    QList<Entry> entries;
    int code = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr);
    if (code == SQLITE_OK)
        code = sqlite3_exec(db, wholeSchema().c_str(), nullptr, nullptr, nullptr);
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

const char* FileSchema::createStatements() { return wholeSchema().c_str(); }

QString FileSchema::foreignPart(sqlite3* db, int* code)
{
    static const QList<Entry> own = ownEntries();
    // Only when the statements failed in memory, when nothing could be told apart.
    if (own.isEmpty())
        return QStringLiteral("无法确认数据库文件的结构。");
    const std::optional<QList<Entry>> found = readEntries(db, code);
    if (!found)
        return QString();
    // The first finding of the gravest kind is named: what would run before what is only out
    // of place, and that before what is missing.
    enum Rank { Runs, Unknown, Different, Missing, None };
    Rank rank = None;
    QString reason;
    auto note = [&](Rank found, const QString& text) {
        if (found < rank) {
            rank = found;
            reason = text;
        }
    };
    QList<bool> present(own.size(), false);
    for (const Entry& entry : *found) {
        if (isStatistics(entry))
            continue;
        qsizetype match = -1;
        for (qsizetype i = 0; i < own.size() && match < 0; ++i)
            if (own[i].type == entry.type
                && own[i].name.compare(entry.name, Qt::CaseInsensitive) == 0)
                match = i;
        if (match < 0)
            note(entry.type == QLatin1String("table") || entry.type == QLatin1String("index")
                     ? Unknown
                     : Runs,
                 QStringLiteral("数据库文件里有墨鸢不使用的%1“%2”。")
                     .arg(kindName(entry.type), shownName(entry.name)));
        else if (normalized(entry.sql) != own[match].sql)
            note(Different, QStringLiteral("数据库文件里%1 %2 的结构与墨鸢的不同。")
                                .arg(kindName(entry.type), own[match].name));
        else
            present[match] = true;
    }
    for (qsizetype i = 0; i < own.size(); ++i)
        if (!present[i] && !isOptional(own[i].name))
            note(Missing,
                 QStringLiteral("数据库文件里缺少%1 %2。").arg(kindName(own[i].type), own[i].name));
    return reason;
}
