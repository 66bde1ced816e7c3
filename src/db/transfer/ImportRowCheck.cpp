#include "db/transfer/ImportRowCheck.h"

#include "common/TextHelpers.h"
#include "db/Value.h"

bool CheckedRow::refused() const
{
    for (const RowProblem& problem : problems)
        if (problem.refuses)
            return true;
    return false;
}

void CheckedRow::keepOnlyReasonsWhenRefused()
{
    if (refused())
        problems.removeIf([](const RowProblem& problem) { return !problem.refuses; });
}

QString CheckedRow::reasons() const
{
    QStringList texts;
    for (const RowProblem& problem : problems)
        texts << problem.text;
    return texts.join(QStringLiteral("；"));
}

QStringList CheckedRow::skipKinds() const
{
    QStringList kinds;
    for (const RowProblem& problem : problems)
        if (problem.refuses && !kinds.contains(problem.kind))
            kinds << problem.kind;
    return kinds;
}

ImportRowCheck::ImportRowCheck(const ImportMapping& mapping, int headerSize,
                               const QSet<QString>& categories, const ImportChoices& choices,
                               const QDate& today)
    : m_mapping(mapping), m_headerSize(headerSize), m_categories(categories), m_choices(choices),
      m_today(today)
{
}

CheckedRow ImportRowCheck::check(const SourceRow& row) const
{
    CheckedRow checked;
    QList<RowProblem>& problems = checked.problems;
    // A row with more or fewer cells than the header has lost its column order somewhere
    // (an unquoted comma, a cut line): whatever it holds may be in the wrong field.
    if (row.cells.size() != m_headerSize) {
        problems.append({-1,
                         QStringLiteral("本行有 %1 个字段，标题行有 %2 个")
                             .arg(row.cells.size())
                             .arg(m_headerSize),
                         true, QStringLiteral("字段数与标题行不同")});
        return checked;
    }
    const auto cell = [&](CustomerField field) {
        const int column = m_mapping.columnOf(int(field));
        if (column < 0)
            return QString();
        const QString& text = row.cells.at(column);
        return m_choices.cleanCell ? m_choices.cleanCell(text) : text;
    };
    CustomerRecord& c = checked.customer;
    // The add page drops the blanks of a host name before it saves; so does the import, and
    // the other texts are kept exactly as they are.
    for (const CustomerField field : Customers::fields()) {
        if (QString CustomerRecord::*const member = Customers::textMember(field))
            c.*member = cell(field);
    }
    c.hostName = removeAllSpaces(c.hostName);

    if (c.hostName.isEmpty())
        problems.append({m_mapping.columnOf(ImportMapping::hostNameField),
                         QStringLiteral("主机名为空"), true, QStringLiteral("主机名为空")});

    for (const CustomerField field : {CustomerField::PurchaseDate, CustomerField::Expiry}) {
        const QString text = cell(field);
        const QString title = Customers::title(field);
        const int column = m_mapping.columnOf(int(field));
        QDate day = m_today;
        if (text.trimmed().isEmpty()) {
            // A sheet without the date gets the day a new customer's page starts with.
            if (column >= 0)
                problems.append({column, QStringLiteral("%1为空，按今天导入").arg(title), false,
                                 QStringLiteral("%1为空").arg(title)});
        } else if (const auto date = Value::parseDateText(text.trimmed())) {
            day = date->date();
        } else {
            problems.append({column, QStringLiteral("%1“%2”不是日期").arg(title, text.left(40)),
                             true, QStringLiteral("%1不是日期").arg(title)});
        }
        (field == CustomerField::PurchaseDate ? c.purchaseDate : c.expiry) = day;
    }

    // Amounts are stored as text, but everything that sums or compares them reads a number:
    // a note such as "面议" would quietly count as nothing there, and the add page could never
    // have saved it. Such a row is refused, so the user corrects the cell instead of finding
    // it wrong in a statistic later.
    for (const CustomerField field :
         {CustomerField::Price, CustomerField::Cost, CustomerField::Profit}) {
        const QString text = cell(field);
        if (!text.isEmpty() && !isPlainDecimal(text))
            problems.append(
                {m_mapping.columnOf(int(field)),
                 QStringLiteral("%1“%2”不是数字").arg(Customers::title(field), text.left(40)), true,
                 QStringLiteral("%1不是数字").arg(Customers::title(field))});
    }
    // The add page saves no customer without a profit; when the sheet has none, it is worked
    // out the way the page's 计算 button does.
    if (c.profit.isEmpty() && isPlainDecimal(c.price)
        && (c.cost.isEmpty() || isPlainDecimal(c.cost)))
        c.profit = formatNumberText(parseNumberText(c.price) - parseNumberText(c.cost));

    if (!c.category.isEmpty() && !m_categories.contains(c.category)) {
        const int column = m_mapping.columnOf(ImportMapping::categoryField);
        if (m_choices.unknownTypeTarget.isEmpty()) {
            problems.append({column, QStringLiteral("新的空间类型“%1”，导入时新建").arg(c.category),
                             false, QStringLiteral("新的空间类型")});
        } else {
            problems.append({column,
                             QStringLiteral("新的空间类型“%1”，归入“%2”")
                                 .arg(c.category, m_choices.unknownTypeTarget),
                             false, QStringLiteral("新的空间类型")});
            c.category = m_choices.unknownTypeTarget;
        }
    }
    checked.keepOnlyReasonsWhenRefused();
    return checked;
}
