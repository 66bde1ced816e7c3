#include "edit/ChangedFields.h"

#include "common/TextHelpers.h"
#include "db/Records.h"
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
QString shownValue(const Value& value, int field)
{
    const QString text = value.toDisplayText();
    if (!text.isEmpty()
        && (field == StoredCustomer::purchaseDateField || field == StoredCustomer::expiryDateField))
        return formatDateTimeText(value.toDate());
    return shownText(text);
}

} // namespace

QStringList ChangedFields::between(const StoredCustomer& before, const StoredCustomer& after) const
{
    QStringList lines;
    for (const int field : before.differingFields(after))
        lines << line(field, shownValue(before.fields.value(field), field),
                      shownValue(after.fields.value(field), field));
    return lines;
}

QStringList ChangedFields::between(const QStringList& shown, const StoredCustomer& now) const
{
    QStringList lines;
    for (int field = 0; field < StoredCustomer::fieldCount; ++field) {
        const QString stored = now.gridText(field);
        if (shown.value(field) != stored)
            lines << line(field, shownText(shown.value(field)), shownText(stored));
    }
    return lines;
}

QString ChangedFields::line(int field, const QString& before, const QString& after) const
{
    const QLabel* const labels[StoredCustomer::fieldCount] = {
        m_form.标签7,  m_form.标签8,  m_form.标签21, m_form.标签22, m_form.标签19, m_form.标签10,
        m_form.标签11, m_form.标签18, m_form.标签9,  m_form.标签17, m_form.标签20};
    // Named as the page labels the box: "主机名：" without its colon.
    QString name = labels[field]->text();
    if (name.endsWith(QStringLiteral("：")))
        name.chop(1);
    return QStringLiteral("%1：%2 → %3").arg(name, before, after);
}
