/*
 * Brings the rows of an import source into the database inside one transaction, so an import stays
 * as a whole or leaves nothing. run() reads the category names and refuses a vanished target
 * category before any write; writeRows() then takes each row through the check, the duplicate rule
 * and the insert. Ledger entries are gathered on the way and appended after the last row. Both
 * methods share the Outcome: writeRows() leaves a reason or a cancel in it, and run() settles the
 * final result once the transaction has ended.
 */
#include "db/transfer/CustomerImport.h"

#include "db/Categories.h"
#include "db/DataChanges.h"
#include "db/Database.h"
#include "db/ledger/CustomerEntries.h"
#include "db/ledger/Ledger.h"
#include "db/transfer/DuplicateRule.h"
#include "db/transfer/ImportSource.h"

namespace {

// How often, at the least, the caller hears of the import: a cancel must be taken soon even
// while the source's own progress stands still.
constexpr int rowsBetweenReports = 500;

} // namespace

CustomerImport::CustomerImport(Database& database, ImportSource& source,
                               const ImportMapping& mapping, const ImportChoices& choices,
                               const QDate& today)
    : m_database(database), m_source(source), m_mapping(mapping), m_choices(choices), m_today(today)
{
}

// No value means the query failed; an empty set means there are no categories, which is no error.
std::optional<QSet<QString>> CustomerImport::readCategories()
{
    Recordset rows = m_database.query(m_database.statements().selectCategories());
    if (!rows.isOpen())
        return std::nullopt;
    QSet<QString> names;
    const Categories::Columns columns(rows);
    for (; !rows.atEnd(); rows.next())
        names.insert(Categories::record(rows, columns).name);
    rows.close();
    return names;
}

// Builds the keys with DuplicateRule::key() from host name and domain as displayed; existing
// customers with equal keys fall together in the set.
std::optional<QSet<QString>> CustomerImport::readExistingKeys()
{
    Recordset rows = m_database.query(m_database.statements().selectCustomerKeys());
    if (!rows.isOpen())
        return std::nullopt;
    QSet<QString> keys;
    const Customers::Columns columns(rows);
    const int hostName = columns.of(CustomerField::HostName);
    const int domain = columns.of(CustomerField::Domain);
    for (; !rows.atEnd(); rows.next())
        keys.insert(DuplicateRule::key(rows.field(hostName).toDisplayText(),
                                       rows.field(domain).toDisplayText()));
    rows.close();
    return keys;
}

CustomerImport::Outcome CustomerImport::run(const Progress& progress)
{
    Outcome outcome;
    const std::optional<QSet<QString>> categories = readCategories();
    if (!categories) {
        outcome.error = QStringLiteral("读取空间类型时数据库出错，没有导入任何客户。");
        return outcome;
    }
    // Tested only when a target is named; with an empty one writeRows() creates the source's extra
    // categories instead.
    if (!m_choices.unknownTypeTarget.isEmpty()
        && !categories->contains(m_choices.unknownTypeTarget)) {
        outcome.error = QStringLiteral("空间类型“%1”已不存在，没有导入任何客户。")
                            .arg(m_choices.unknownTypeTarget);
        return outcome;
    }
    bool cancelled = false;
    const bool committed = m_database.inTransaction([&] {
        if (!writeRows(*categories, progress, outcome))
            return false;
        // The last word before the commit: a cancel at the very end still leaves nothing.
        if (!progress(1000)) {
            cancelled = true;
            return false;
        }
        return true;
    });
    if (committed) {
        outcome.result = Result::Imported;
        // Announced only after the commit, so nobody is told of rows that could still be undone.
        // New categories alone are enough, the count then being 0.
        if (outcome.report.imported > 0 || !outcome.report.createdCategories.isEmpty())
            m_database.changes().announceCustomersImported(outcome.report.imported);
        if (outcome.report.imported > 0 && m_database.keepsLedger())
            m_database.changes().announceLedgerChanged(0);
        return outcome;
    }
    // A cancel outranks any error text. A failure that left no text, such as a refused insert,
    // gets the general message below.
    if (cancelled || outcome.result == Result::Cancelled) {
        outcome.result = Result::Cancelled;
        outcome.error.clear();
    } else if (outcome.error.isEmpty()) {
        outcome.error = QStringLiteral("写入数据库时出错，没有导入任何客户。");
    }
    if (outcome.result != Result::Cancelled)
        outcome.result = Result::Failed;
    // Nothing stayed, so the report must not say otherwise.
    outcome.report = ImportReport();
    return outcome;
}

bool CustomerImport::writeRows(const QSet<QString>& known, const Progress& progress,
                               Outcome& outcome)
{
    const Statements& statements = m_database.statements();
    ImportReport& report = outcome.report;
    // Grows with each category created, so a name met again is not inserted twice; the row check
    // below still gets the names known before the import.
    QSet<QString> categories = known;
    const auto createCategory = [&](const QString& name) {
        if (name.isEmpty() || categories.contains(name))
            return true;
        if (!m_database.execute(statements.insertCategory(name)))
            return false;
        categories.insert(name);
        report.createdCategories << name;
        return true;
    };

    std::optional<QSet<QString>> keys = readExistingKeys();
    if (!keys) {
        outcome.error = QStringLiteral("读取现有客户时数据库出错，没有导入任何客户。");
        return false;
    }
    DuplicateRule duplicates(std::move(*keys), m_choices.importDuplicates);
    if (!m_source.rewind()) {
        outcome.error = m_source.error();
        return false;
    }
    if (m_choices.unknownTypeTarget.isEmpty()) {
        for (const QString& name : m_source.extraCategories())
            if (!createCategory(name))
                return false;
    }
    const ImportRowCheck check(m_mapping, int(m_source.header().size()), known, m_choices, m_today);
    // Each customer's entries, written after its row: the source's own ledger when it keeps
    // one, else the customer's purchase.
    const bool withLedger = m_database.keepsLedger();
    QList<LedgerEntry> entries;
    // Lies below the permille range, so the first row is reported even at 0.
    int reported = -1;
    qint64 sinceReport = 0;
    while (const std::optional<SourceRow> row = m_source.next()) {
        CheckedRow checked = check.check(*row);
        ImportReport::Line line{row->position, checked.customer.hostName, false, QString()};
        // Must come before reasons() and refused() are read, so that the duplicate rule has its
        // say in both.
        duplicates.apply(checked, row->position);
        line.reason = checked.reasons();
        if (!checked.refused()) {
            // Reached for accepted rows only: a refused row leaves no category behind.
            if (!createCategory(checked.customer.category))
                return false;
            const std::optional<qint64> number = m_database.insertNumbered(
                statements.insertCustomer(checked.customer), Customers::numberColumn());
            if (!number)
                return false;
            line.imported = true;
            if (withLedger) {
                checked.customer.number = *number;
                // No value means the source keeps no ledger, and the purchase is entered instead;
                // an empty list means this customer simply has no entries.
                const std::optional<QList<LedgerEntry>> kept = m_source.entriesOf(*row);
                if (!kept)
                    entries.append(customerEntries::purchase(checked.customer));
                for (LedgerEntry entry : kept.value_or(QList<LedgerEntry>())) {
                    // Numbers from the source do not hold here: an entry of its customer 7,
                    // inserted here as 1203, goes to 1203.
                    entry.number = 0;
                    entry.customerNumber = *number;
                    entries.append(entry);
                }
            }
        }
        report.add(std::move(line), checked.skipKinds());
        const int permille = m_source.progressPermille();
        // Counts only rows that leave the permille unchanged: if it stays at 12 after a report,
        // the next 499 rows pass silently and the 500th reports.
        if (permille != reported || ++sinceReport >= rowsBetweenReports) {
            reported = permille;
            sinceReport = 0;
            if (!progress(permille)) {
                outcome.result = Result::Cancelled;
                return false;
            }
        }
    }
    // next() gives no value at the end and on a fault alike; only error() tells them apart, and a
    // fault must undo the rows already inserted.
    if (!m_source.error().isEmpty()) {
        outcome.error = m_source.error() + QStringLiteral("\n没有导入任何客户。");
        return false;
    }
    // Still inside the transaction: a failure here takes the customers back too. Without a ledger
    // the list is empty.
    return Ledger(m_database).appendAll(entries);
}
