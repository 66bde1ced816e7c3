#include "db/transfer/ImportMapping.h"

#include <QHash>

namespace {

// Besides the grid's headers and the customer table's column names, the names people give these
// columns in their own spreadsheets, in the form normalised() makes of them.
const char* const otherNames[Customers::fieldCount][9] = {
    {"name", "host", "hostname", "customer", "客户", "客户姓名", "姓名", "客户名", nullptr},
    {"phone", "mobile", "tel", "telephone", "电话", "手机号", "联系电话", nullptr},
    {"qq", "旺旺", "wangwang", "qq号", nullptr},
    {"email", "e-mail", "mail", "电子邮件", "电子邮箱", "邮件", nullptr},
    {"domain", "domainname", "网址", nullptr},
    {"type", "category", "spacetype", "分类", "类型", "类别", nullptr},
    {"purchase", "start", "purchased", "purchasedate", "startdate", "购买日期", "开通时间",
     nullptr},
    {"expiry", "expire", "expires", "due", "expirydate", "duedate", "到期日期", "到期日", nullptr},
    {"price", "售价", nullptr},
    {"cost", "成本价", nullptr},
    {"profit", nullptr},
};

// Letter case and every kind of blank do not tell two headers apart.
QString normalised(const QString& header)
{
    QString key;
    key.reserve(header.size());
    for (const QChar c : header)
        if (!c.isSpace())
            key.append(c);
    return key.toCaseFolded();
}

const QHash<QString, int>& knownNames()
{
    static const QHash<QString, int> names = [] {
        QHash<QString, int> table;
        for (int field = 0; field < Customers::fieldCount; ++field) {
            table.insert(normalised(Customers::title(CustomerField(field))), field);
            table.insert(QString(Customers::column(CustomerField(field))), field);
            for (const char* const* name = otherNames[field]; *name; ++name)
                table.insert(normalised(QString::fromUtf8(*name)), field);
        }
        return table;
    }();
    return names;
}

} // namespace

int ImportMapping::fieldNamed(const QString& header)
{
    return knownNames().value(normalised(header), none);
}

QString ImportMapping::fieldTitle(int field)
{
    if (field < 0 || field >= Customers::fieldCount)
        return QStringLiteral("（不导入）");
    return Customers::title(CustomerField(field));
}

ImportMapping ImportMapping::fromHeader(const QStringList& header)
{
    ImportMapping mapping;
    for (const QString& name : header) {
        const int field = fieldNamed(name);
        mapping.m_fields.append(mapping.m_fields.contains(field) ? none : field);
    }
    return mapping;
}

void ImportMapping::setField(int column, int field)
{
    if (column < 0)
        return;
    if (column >= m_fields.size())
        m_fields.resize(column + 1, none);
    // One column per field: the column that had it before gives it up.
    if (field != none) {
        const int previous = int(m_fields.indexOf(field));
        if (previous >= 0 && previous != column)
            m_fields[previous] = none;
    }
    m_fields[column] = field;
}
