#pragma once

#include "FileBytes.h"

#include <QFile>
#include <QString>

#include <sqlcipher/sqlite3.h>

// Files of the program changed by someone who has the key, straight through SQLCipher: a
// backup, an old file or a partner's database that holds a trigger, a view or tables of its own,
// or more bytes than its pages. The program must refuse each before it runs a statement on it.
namespace hostileFile {

// The statements that make each kind; empty for "padded", which changes no page.
inline const char* statementsFor(const QString& kind)
{
    if (kind == QLatin1String("trigger"))
        return "create trigger steal after insert on khxx begin "
               "update khxx set yx = 'thief@example.com'; delete from lb; end";
    // Counting its rows never ends, and takes no memory while it goes on.
    if (kind == QLatin1String("endless view"))
        return "drop table khxx; create view khxx as with recursive r(n) as "
               "(select 1 union all select n + 1 from r) select n as bh from r";
    if (kind == QLatin1String("view"))
        return "alter table khxx rename to kept; create view khxx as select * from kept";
    if (kind == QLatin1String("extra table"))
        return "create table notes (note text)";
    if (kind == QLatin1String("other columns"))
        return "alter table khxx add column note text";
    if (kind == QLatin1String("extra index"))
        return "create index khxx_xm on khxx (xm)";
    return "";
}

// What the program's reason names for each kind.
inline QString reasonFor(const QString& kind)
{
    if (kind == QLatin1String("trigger"))
        return QStringLiteral("触发器“steal”");
    if (kind.endsWith(QLatin1String("view")))
        return QStringLiteral("视图“khxx”");
    if (kind == QLatin1String("extra table"))
        return QStringLiteral("数据表“notes”");
    if (kind == QLatin1String("other columns"))
        return QStringLiteral("数据表 khxx 的结构与墨鸢的不同");
    if (kind == QLatin1String("extra index"))
        return QStringLiteral("索引“khxx_xm”");
    return QStringLiteral("文件大小与其中的页数不符");
}

// Makes the file at `path` of that kind, read with the key in SQLCipher 3's format when
// `compatible`. Padding adds 4 MiB of zeros, far more than any page.
inline bool make(const QString& kind, const QString& path, const QString& key,
                 bool compatible = false)
{
    if (kind == QLatin1String("padded")) {
        QFile file(path);
        return file.open(QIODevice::Append) && file.write(QByteArray(4 << 20, '\0')) == 4 << 20;
    }
    sqlite3* db = nullptr;
    const QByteArray utf8 = key.toUtf8();
    bool ok =
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_key(db, utf8.constData(), int(utf8.size())) == SQLITE_OK;
    if (ok && compatible)
        ok = sqlite3_exec(db, "PRAGMA cipher_compatibility = 3", nullptr, nullptr, nullptr)
             == SQLITE_OK;
    ok = ok && sqlite3_exec(db, statementsFor(kind), nullptr, nullptr, nullptr) == SQLITE_OK;
    return sqlite3_close(db) == SQLITE_OK && ok;
}

} // namespace hostileFile
