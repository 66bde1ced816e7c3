/*
 * Feeds the whole ledger to an export one row at a time while holding one page of entries. next()
 * hands out the rows of m_page and calls readPage() when they run out; m_after carries the number
 * of the last entry read from one page to the next. rewind() puts all of this back to the start.
 * Since next() returns false both at the end and on a failed read, the caller has to look at
 * failure() to tell them apart.
 */
#include "ledger/LedgerRows.h"

#include "common/TextHelpers.h"
#include "db/Database.h"
#include "db/LedgerEntries.h"
#include "db/MoneySum.h"

namespace {

const QString kLedgerReadFailure = QStringLiteral("无法读取数据库中的账目，没有导出。请稍后重试。");

QString entryDayText(const QDate& day) { return day.isValid() ? formatDateText(day) : QString(); }

QString entryTimeText(const QDateTime& time)
{
    return time.isValid() ? formatDateTimeText(time) : QString();
}

} // namespace

LedgerRows::LedgerRows(Database& database, int pageRows)
    : m_database(database), m_pageRows(pageRows)
{
}

// Positions in header(), counted from 0. header(), cellsOf() and this list describe the same 17
// columns, so inserting or moving one means changing all three.
QList<int> LedgerRows::numberColumns() { return {0, 1, 4, 5}; }

QStringList LedgerRows::header()
{
    return {QStringLiteral("账目编号"), QStringLiteral("客户编号"),   QStringLiteral("类别"),
            QStringLiteral("收款日期"), QStringLiteral("金额（元）"), QStringLiteral("成本（元）"),
            QStringLiteral("服务开始"), QStringLiteral("服务结束"),   QStringLiteral("空间类型"),
            QStringLiteral("主机名"),   QStringLiteral("域名"),       QStringLiteral("备注"),
            QStringLiteral("作废时间"), QStringLiteral("作废原因"),   QStringLiteral("作废人"),
            QStringLiteral("记录人"),   QStringLiteral("记录时间")};
}

qint64 LedgerRows::count()
{
    // A count that cannot be read also comes back as 0, so 0 alone does not prove the ledger
    // empty.
    return m_database.count(m_database.statements().countLedgerEntries()).value_or(0);
}

void LedgerRows::rewind()
{
    m_after = 0;
    m_page.clear();
    m_next = 0;
    m_lastPage = false;
    m_failure.clear();
}

bool LedgerRows::next(QStringList& cells)
{
    // The order matters: a page is read only once the present one is used up and was not the last.
    if (m_next == m_page.size() && (m_lastPage || !readPage()))
        return false;
    cells = cellsOf(m_page[m_next++]);
    return true;
}

bool LedgerRows::readPage()
{
    m_page.clear();
    m_next = 0;
    Recordset rows =
        m_database.query(m_database.statements().selectLedgerPage(m_after, m_pageRows));
    // m_after has not moved, so another next() would ask for the same page again; the message
    // stays until rewind().
    if (!rows.isOpen()) {
        m_failure = kLedgerReadFailure;
        return false;
    }
    const LedgerEntries::Columns columns(rows);
    for (; !rows.atEnd(); rows.next())
        m_page.append(LedgerEntries::entry(rows, columns));
    rows.close();
    // Entries written meanwhile come after the last one read, on a later page.
    m_lastPage = m_page.size() < m_pageRows;
    // With 2000 rows a page and 4000 entries, the third read finds nothing and ends here,
    // m_lastPage already set so that no fourth is made. With 4500 entries the third page holds 500
    // and is known to be the last without another query.
    if (m_page.isEmpty())
        return false;
    m_after = m_page.last().number;
    return true;
}

QStringList LedgerRows::cellsOf(const LedgerEntry& entry)
{
    return {QString::number(entry.number),
            QString::number(entry.customerNumber),
            LedgerEntry::kindName(entry.kind),
            entryDayText(entry.receivedOn),
            textOfCents(entry.signedAmountCents()),
            textOfCents(entry.signedCostCents()),
            entryDayText(entry.periodFrom),
            entryDayText(entry.periodTo),
            entry.spaceType,
            entry.hostName,
            entry.domain,
            entry.note,
            entryTimeText(entry.voidedAt),
            entry.voidReason,
            entry.voidedBy,
            entry.writtenBy,
            entryTimeText(entry.writtenAt)};
}
