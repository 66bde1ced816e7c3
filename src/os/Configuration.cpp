/*
 * Loads the database and about entries of the settings file into a Configuration, and changes
 * single entries of it on request. Loading works on one shared parse and fills in a constant for
 * each missing entry; the engine name alone is also normalized. A change goes through IniFile,
 * which saves the file once per entry written.
 */
#include "os/Configuration.h"

#include "os/IniFile.h"

#include <QDir>

namespace {

const QString kFileName = QStringLiteral("set.ini");

const QString kDatabaseSection = QStringLiteral("数据库");
const QString kEngineKey = QStringLiteral("引擎");
const QString kConnectionKey = QStringLiteral("连接");
const QString kPasswordKey = QStringLiteral("密码");

const QString kAboutSection = QStringLiteral("关于");
const QString kHomePageKey = QStringLiteral("主页");
const QString kAuthorKey = QStringLiteral("作者");

const QString kSqlCipherEngine = QStringLiteral("sqlcipher");
const QString kOdbcEngine = QStringLiteral("odbc");

// What a fresh installation without set.ini runs with.
const QString kDefaultEngine = kSqlCipherEngine;
const QString kDefaultConnection;
const QString kDefaultPassword = QStringLiteral("inkkites");
const QString kDefaultHomePage = QStringLiteral("http://www.moyuan.example/");
const QString kDefaultAuthor = QStringLiteral("墨鸢工作室");

QString normalizedEngine(const QString& written)
{
    const QString trimmed = written.trimmed();
    // An emptied value means the same as no value: the default engine.
    if (trimmed.isEmpty())
        return kDefaultEngine;
    // "ODBC" comes back as "odbc", so the result can be compared exactly with sqlCipherEngine() or
    // odbcEngine().
    for (const QString& known : {kSqlCipherEngine, kOdbcEngine}) {
        if (trimmed.compare(known, Qt::CaseInsensitive) == 0)
            return known;
    }
    return written;
}

} // namespace

QString Configuration::settingsFile(const QString& programFolder)
{
    return QDir(programFolder).filePath(kFileName);
}

QString Configuration::defaultPassword() { return kDefaultPassword; }

bool Configuration::removePassword(const QString& programFolder)
{
    // Also true when the file or the entry is absent, so calling it again does no harm.
    return IniFile::remove(settingsFile(programFolder), kDatabaseSection, kPasswordKey);
}

QString Configuration::sqlCipherEngine() { return kSqlCipherEngine; }

QString Configuration::odbcEngine() { return kOdbcEngine; }

bool Configuration::switchEngine(const QString& programFolder, const QString& engine,
                                 const QString& connection)
{
    // An empty connection leaves the existing 连接 entry in place rather than clearing it.
    const QString path = settingsFile(programFolder);
    // The connection first: should the second write fail, the engine still names the
    // database that worked before.
    if (!connection.isEmpty()
        && !IniFile::write(path, kDatabaseSection, kConnectionKey, connection))
        return false;
    return IniFile::write(path, kDatabaseSection, kEngineKey, engine);
}

Configuration Configuration::load(const QString& programFolder)
{
    const QString path = settingsFile(programFolder);
    // Must live until the last read below: it lets the six lookups use one parse. Without it each
    // would open the file again, and an edit made in between could mix old and new values. The
    // lookup goes by the path string, so the reads have to pass this same one.
    const IniFile::SharedReads oneParse(path);
    auto read = [&](const QString& section, const QString& key, const QString& defaultValue) {
        return IniFile::read(path, section, key, defaultValue);
    };

    Configuration result;
    result.engine = normalizedEngine(read(kDatabaseSection, kEngineKey, kDefaultEngine));
    // The default replaces a missing entry only; a line with nothing after its "=" gives an empty
    // string.
    result.connection = read(kDatabaseSection, kConnectionKey, kDefaultConnection);
    result.password = read(kDatabaseSection, kPasswordKey, kDefaultPassword);
    // Asked separately because the value cannot tell: an entry that spells out the default still
    // counts as given.
    result.passwordGiven = IniFile::contains(path, kDatabaseSection, kPasswordKey);
    result.homePage = read(kAboutSection, kHomePageKey, kDefaultHomePage);
    result.author = read(kAboutSection, kAuthorKey, kDefaultAuthor);
    return result;
}
