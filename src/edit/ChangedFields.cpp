#include "edit/ChangedFields.h"

#include "common/TextHelpers.h"
#include "db/Customers.h"
#include "form/MainForm.h"

#include <QLabel>

namespace {

// A text as the user reads it in a list of changes: an empty field is named, a long one cut.
QString shownText(QString text)
{
    if (text.isEmpty())
        return QStringLiteral("（空）");
    constexpr int longest = 40;
    if (text.size() > longest)
        text = text.left(longest) + QStringLiteral("…");
    return text;
}

// A stored value as the user knows it from the page and the grid; a date keeps a time of day
// another program may have stored with it, or a change of the time alone would show no change.
QString shownValue(const Value& value, CustomerField field)
{
    const QString text = value.toDisplayText();
    if (!text.isEmpty() && Customers::holdsDate(field))
        return formatDateTimeText(value.toDate());
    return shownText(text);
}

} // namespace

QStringList ChangedFields::between(const StoredCustomer& before, const StoredCustomer& after) const
{
    QStringList lines;
    for (const CustomerField field : before.differingFields(after))
        lines << line(field, shownValue(before.value(field), field),
                      shownValue(after.value(field), field));
    return lines;
}

QStringList ChangedFields::between(const QStringList& shown, const StoredCustomer& now) const
{
    QStringList lines;
    for (const CustomerField field : Customers::fields()) {
        const QString stored = now.gridText(field);
        const QString seen = shown.value(int(field));
        if (seen != stored)
            lines << line(field, shownText(seen), shownText(stored));
    }
    return lines;
}

QString ChangedFields::line(CustomerField field, const QString& before, const QString& after) const
{
    const QLabel* const labels[Customers::fieldCount] = {
        m_form.标签7,  m_form.标签8,  m_form.标签21, m_form.标签22, m_form.标签19, m_form.标签10,
        m_form.标签11, m_form.标签18, m_form.标签9,  m_form.标签17, m_form.标签20};
    // Named as the page labels the box: "主机名：" without its colon.
    QString name = labels[int(field)]->text();
    if (name.endsWith(QStringLiteral("：")))
        name.chop(1);
    return QStringLiteral("%1：%2 → %3").arg(name, before, after);
}
