#pragma once

#include "FileBytes.h"

#include "db/Customers.h"
#include "db/Database.h"
#include "os/Configuration.h"

#include <QDir>

// Database files damaged the ways disks and careless copies damage them, for the tests that
// check such a file is refused with one message and never written to.
namespace databaseDamage {

// okdata.db in the folder with this many customers, enough to spread over many pages.
inline bool makeFilledDatabase(const Configuration& configuration, const QString& folder,
                               int customers)
{
    Database db;
    if (!db.open(configuration, folder) || !db.execute({QStringLiteral("BEGIN"), {}}))
        return false;
    for (int i = 0; i < customers; ++i) {
        CustomerRecord customer;
        customer.hostName = QStringLiteral("host%1").arg(i);
        customer.category = QStringLiteral("虚拟主机");
        customer.domain = QString(200, QLatin1Char('a' + i % 26));
        customer.purchaseDate = customer.expiry = QDate(2013, 4, 7);
        customer.price = customer.cost = customer.profit = QStringLiteral("1");
        if (!db.execute(db.statements().insertCustomer(customer)))
            return false;
    }
    return db.execute({QStringLiteral("COMMIT"), {}});
}

// Cut short, as an interrupted copy leaves it.
inline bool truncateToHalf(const QString& path)
{
    const QByteArray bytes = readFileBytes(path);
    return !bytes.isEmpty() && writeFileBytes(path, bytes.left(bytes.size() / 2));
}

// One page (numbered from 1, 4,096 bytes) replaced by other bytes, as a bad sector does.
inline bool overwritePage(const QString& path, int page)
{
    QByteArray bytes = readFileBytes(path);
    const qsizetype start = qsizetype(page - 1) * 4096;
    if (bytes.size() < start + 4096)
        return false;
    for (qsizetype i = 0; i < 4096; ++i)
        bytes[start + i] = char((i * 131 + 7) & 0xff);
    return writeFileBytes(path, bytes);
}

// The first page of the customer table in a file the program made: the schema creates khxx
// first, right after the page of the schema itself.
constexpr int customerTablePage = 2;

} // namespace databaseDamage
