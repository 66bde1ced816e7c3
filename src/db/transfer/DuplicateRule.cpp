/*
 * Compares customers by a key made of host name and domain, and notes a problem on a row whose key
 * was met before.
 */
#include "db/transfer/DuplicateRule.h"

QString DuplicateRule::key(const QString& hostName, const QString& domain)
{
    // The null character keeps the two parts apart: without it "ab" with "c" would equal "a" with
    // "bc".
    return hostName.trimmed().toCaseFolded() + QChar(0) + domain.trimmed().toCaseFolded();
}

void DuplicateRule::apply(CheckedRow& row, qint64 position)
{
    if (row.refused())
        return;
    const QString k = key(row.customer.hostName, row.customer.domain);
    if (m_existing.contains(k)) {
        const QString text = QStringLiteral("与列表中的客户重复（主机名和域名相同）");
        row.problems.append({-1, text, !m_importDuplicates, text});
    } else if (const auto earlier = m_seen.constFind(k); earlier != m_seen.constEnd()) {
        row.problems.append({-1, QStringLiteral("与第 %1 行重复（主机名和域名相同）").arg(*earlier),
                             !m_importDuplicates,
                             QStringLiteral("与前面的行重复（主机名和域名相同）")});
    } else {
        m_seen.insert(k, position);
    }
    row.keepOnlyReasonsWhenRefused();
}
