#pragma once

#include <QStringList>

enum class CustomerField;
struct MainForm;
struct StoredCustomer;

// What another seat changed in a customer, told one field a line
// ("客户手机：13800138000 → 13900000000"), each field named as the add/modify page labels its
// box. Saving and deleting both show it before they write over or delete someone else's change.
class ChangedFields {
public:
    explicit ChangedFields(const MainForm& form) : m_form(form) {}

    // Between two stored versions of the customer.
    QStringList between(const StoredCustomer& before, const StoredCustomer& after) const;
    // Between what a customer grid row shows (one text a field, in field order) and the customer
    // as stored now; empty when the row shows it as it is.
    QStringList between(const QStringList& shown, const StoredCustomer& now) const;

private:
    QString line(CustomerField field, const QString& before, const QString& after) const;

    const MainForm& m_form;
};
