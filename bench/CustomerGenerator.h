#pragma once

#include "db/Customers.h"

#include <QStringList>

#include <random>

// Customers that look like a reseller's real list: Chinese and ASCII host names, mobile
// numbers, QQ ids, mail addresses, domains, a space type from 8 to 20 categories, purchase
// dates over 15 years with expiry one to five years later, and prices with cost and profit.
// The same seed always gives the same list, so figures from two runs compare.
class CustomerGenerator {
public:
    static constexpr quint32 defaultSeed = 20130407;
    // About one host name in ten contains this character: what the contains search looks for.
    static constexpr char16_t commonNameCharacter = u'华';
    // Purchase dates lie in these 15 years.
    static constexpr int firstYear = 2009;
    static constexpr int lastYear = 2023;

    explicit CustomerGenerator(quint32 seed = defaultSeed);

    // The category names, 8 to 20 of them, in the order they are stored.
    const QStringList& categories() const { return m_categories; }
    CustomerRecord next();

private:
    int uniform(int low, int high); // both ends included
    bool chance(int percent);
    QString pick(const QStringList& pool);
    QString chineseName();
    QString asciiName();
    QString digits(int count);
    QString domainFor(const QString& asciiName);

    std::mt19937 m_random;
    QStringList m_categories;
};

// Writes a fresh okdata.db of `customers` customers and their categories into the program
// folder, with the password that folder's set.ini gives (the program's default without one),
// through the program's own database layer. False, with the reason in *error, when the folder
// already holds a database or a statement fails.
bool writeCustomerDatabase(const QString& programFolder, qint64 customers, QString* error,
                           quint32 seed = CustomerGenerator::defaultSeed);

// Writes the same customers as a CSV file such as 导出 writes and 导入 reads: a header row of
// the grid's titles, then one customer a line, dates as ISO days. False, with the reason in
// *error, when the file cannot be written.
bool writeCustomerCsv(const QString& path, qint64 customers, QString* error,
                      quint32 seed = CustomerGenerator::defaultSeed);
