// Times each step a verified backup can be made of, one by one, on an existing database file, so
// that bench/RESULTS.md can say where a backup's time goes:
//     moyuan_backup_steps <database file> <password> [runs]
// Every step runs on its own fresh connections; the figures are processor milliseconds (as in
// moyuan_bench), and wall milliseconds for the flush to disk, which waits instead of working.
#include "Stopwatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Set by main() before the first openKeyed(), which reads it.
QByteArray g_password;

// Ends the whole program with exit code 1, so callers go on without handling the error themselves.
void fail(const char* what, sqlite3* db)
{
    std::fprintf(stderr, "moyuan_backup_steps: %s: %s\n", what, db ? sqlite3_errmsg(db) : "");
    std::exit(1);
}

// Success does not prove the password right, since sqlite3_key() does not read the file; the first
// query does. With `key` false the file is opened as it stands, for the unencrypted copy and for
// the step that expects a refusal.
sqlite3* openKeyed(const QString& path, int flags, bool key = true)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK)
        fail("open", db);
    if (key && sqlite3_key(db, g_password.constData(), int(g_password.size())) != SQLITE_OK)
        fail("key", db);
    return db;
}

// The first column of the first row, or an empty value when there is none. A failing step also
// gives an empty value, which the checks that compare with "ok" treat as a failure.
QByteArray one(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        fail(sql, db);
    QByteArray value;
    // The assignment copies the text, which SQLite frees in sqlite3_finalize().
    if (sqlite3_step(statement) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return value;
}

// The encrypted bytes of the file, read through the connection's own file handle.
void copyBytes(sqlite3* source, const QString& target)
{
    // Reading through the file object goes past SQLite's page cache, so nothing is decrypted on
    // the way.
    sqlite3_file* file = nullptr;
    sqlite3_file_control(source, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    sqlite3_int64 size = 0;
    file->pMethods->xFileSize(file, &size);
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        fail("create copy", nullptr);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    // Goes in pieces of 1 MiB with a shorter last one: 2,500,000 bytes are read as 1,048,576 twice
    // and then 402,848.
    for (sqlite3_int64 offset = 0; offset < size; offset += buffer.size()) {
        const int amount = int(std::min<sqlite3_int64>(buffer.size(), size - offset));
        if (file->pMethods->xRead(file, buffer.data(), amount, offset) != SQLITE_OK
            || out.write(buffer.constData(), amount) != amount)
            fail("copy bytes", source);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: moyuan_backup_steps <database file> <password> [runs]\n");
        return 2;
    }
    const QString database = arguments[1];
    g_password = arguments[2].toUtf8();
    const int runs = arguments.size() > 3 ? arguments[3].toInt() : 3;
    QTemporaryDir folder;
    const QString apiCopy = QDir(folder.path()).filePath("api.db");
    const QString byteCopy = QDir(folder.path()).filePath("bytes.db");
    // The same rows without encryption, to tell the cipher's share from the engine's.
    const QString plainCopy = QDir(folder.path()).filePath("plain-rows.db");
    {
        // The create flag also applies to databases attached to this connection; without it ATTACH
        // could not make the new file.
        sqlite3* db = openKeyed(database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        const QString attach = QString("ATTACH DATABASE '%1' AS plain KEY ''").arg(plainCopy);
        // sqlcipher_export copies the schema and the rows into the attached database. It happens
        // once, before the steps, and is not timed.
        if (sqlite3_exec(db, qPrintable(attach), nullptr, nullptr, nullptr) != SQLITE_OK
            || sqlite3_exec(db, "SELECT sqlcipher_export('plain')", nullptr, nullptr, nullptr)
                   != SQLITE_OK)
            fail("export without encryption", db);
        sqlite3_close(db);
    }

    struct Step {
        const char* name;
        std::function<void()> work;
    };
    // The order matters: the checks further down open byteCopy, which the step that copies the
    // encrypted bytes has to write first. The lambdas hold main()'s locals by reference, so they
    // must run while those exist.
    const std::vector<Step> steps{
        {"open with the key and read the schema (key derivation)",
         [&] {
             sqlite3* db = openKeyed(database, SQLITE_OPEN_READONLY);
             // The query is what makes SQLCipher derive the key; opening and sqlite3_key() alone
             // would leave that cost out.
             one(db, "select count(*) from sqlite_master");
             sqlite3_close(db);
         }},
        {"counts of khxx and lb in the source (with the open)",
         [&] {
             sqlite3* db = openKeyed(database, SQLITE_OPEN_READONLY);
             one(db, "select count(*) from khxx");
             one(db, "select count(*) from lb");
             sqlite3_close(db);
         }},
        {"copy through the backup API (decrypt and encrypt each page, both opens)",
         [&] {
             // Each run starts from a file that does not exist, so none of them overwrites the
             // pages of the one before.
             QFile::remove(apiCopy);
             sqlite3* source = openKeyed(database, SQLITE_OPEN_READONLY);
             sqlite3* copy = openKeyed(apiCopy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
             sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
             // -1 copies all pages in a single step, so anything but SQLITE_DONE is a failure.
             // SQLite reports backup errors on the target connection, hence `copy`.
             if (!backup || sqlite3_backup_step(backup, -1) != SQLITE_DONE)
                 fail("backup", copy);
             sqlite3_backup_finish(backup);
             sqlite3_close(copy);
             sqlite3_close(source);
         }},
        {"copy of the encrypted bytes under a read transaction (with the open)",
         [&] {
             sqlite3* source = openKeyed(database, SQLITE_OPEN_READONLY);
             sqlite3_exec(source, "BEGIN", nullptr, nullptr, nullptr);
             // BEGIN alone takes no lock; this first read takes the shared one, which is then held
             // while the bytes are copied.
             one(source, "select count(*) from sqlite_master");
             copyBytes(source, byteCopy);
             sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);
             sqlite3_close(source);
         }},
        {"integrity_check of the copy, default page cache (with the open)",
         [&] {
             sqlite3* db = openKeyed(byteCopy, SQLITE_OPEN_READONLY);
             // A sound database gives the single row "ok"; otherwise the first row describes a
             // problem.
             if (one(db, "PRAGMA integrity_check") != "ok")
                 fail("integrity", db);
             sqlite3_close(db);
         }},
        {"integrity_check of the copy, page cache as large as the file (with the open)",
         [&] {
             sqlite3* db = openKeyed(byteCopy, SQLITE_OPEN_READONLY);
             const qint64 kib = QFileInfo(byteCopy).size() / 1024 + 1024;
             sqlite3_exec(db, qPrintable(QString("PRAGMA cache_size = -%1").arg(kib)), nullptr,
                          nullptr, nullptr);
             if (one(db, "PRAGMA integrity_check") != "ok")
                 fail("integrity", db);
             sqlite3_close(db);
         }},
        {"quick_check of the copy (no index cross-check), large page cache (with the open)",
         [&] {
             sqlite3* db = openKeyed(byteCopy, SQLITE_OPEN_READONLY);
             const qint64 kib = QFileInfo(byteCopy).size() / 1024 + 1024;
             sqlite3_exec(db, qPrintable(QString("PRAGMA cache_size = -%1").arg(kib)), nullptr,
                          nullptr, nullptr);
             if (one(db, "PRAGMA quick_check") != "ok")
                 fail("quick check", db);
             sqlite3_close(db);
         }},
        {"integrity_check of the same rows unencrypted, large page cache (engine alone)",
         [&] {
             // No key is set, so comparing this with the integrity check of the encrypted copy
             // under a large cache shows what the cipher costs.
             sqlite3* db = openKeyed(plainCopy, SQLITE_OPEN_READONLY, false);
             const qint64 kib = QFileInfo(plainCopy).size() / 1024 + 1024;
             sqlite3_exec(db, qPrintable(QString("PRAGMA cache_size = -%1").arg(kib)), nullptr,
                          nullptr, nullptr);
             if (one(db, "PRAGMA integrity_check") != "ok")
                 fail("integrity", db);
             sqlite3_close(db);
         }},
        {"counts of khxx and lb in the copy (with the open)",
         [&] {
             sqlite3* db = openKeyed(byteCopy, SQLITE_OPEN_READONLY);
             one(db, "select count(*) from khxx");
             one(db, "select count(*) from lb");
             sqlite3_close(db);
         }},
        {"open without the key refused",
         [&] {
             sqlite3* db = openKeyed(byteCopy, SQLITE_OPEN_READONLY, false);
             // Only SQLITE_NOTADB passes: a successful read ends the program, and so does any
             // other error.
             if (sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr)
                 != SQLITE_NOTADB)
                 fail("the copy reads without the key", db);
             sqlite3_close(db);
         }},
        {"plain copy of the file (QFile::copy)",
         [&] {
             const QString target = QDir(folder.path()).filePath("plain.db");
             // QFile::copy() does not overwrite, so from the second run on it would fail at once
             // and time nothing.
             QFile::remove(target);
             QFile::copy(database, target);
         }},
    };

    std::printf("| step | processor ms (median of %d) |\n|---|---:|\n", runs);
    for (const Step& step : steps) {
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            const Stopwatch stopwatch;
            step.work();
            times.push_back(stopwatch.milliseconds());
        }
        std::sort(times.begin(), times.end());
        // The middle of the sorted times: index 1 of three runs. For an even number it is the
        // upper of the two middle ones, index 2 of four.
        std::printf("| %s | %.1f |\n", step.name, times[times.size() / 2]);
    }
    // The flush waits for the device: wall time.
    std::vector<double> flushes;
    for (int run = 0; run < runs; ++run) {
        // Written anew for each run, as a second fsync of the same file would find little left to
        // flush. The copying itself stays ahead of the clock.
        sqlite3* source = openKeyed(database, SQLITE_OPEN_READONLY);
        copyBytes(source, byteCopy);
        sqlite3_close(source);
        const auto start = std::chrono::steady_clock::now();
        // copyBytes() has closed its file, so the data is with the kernel by now. fsync() works on
        // the file, not on what this descriptor wrote, and so flushes that data too.
        const int descriptor = ::open(QFile::encodeName(byteCopy).constData(), O_RDWR);
        ::fsync(descriptor);
        ::close(descriptor);
        flushes.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(flushes.begin(), flushes.end());
    std::printf("| fsync of the freshly written copy (wall ms) | %.1f |\n",
                flushes[flushes.size() / 2]);
    std::printf("file size: %lld bytes\n", QFileInfo(database).size());
    return 0;
}
