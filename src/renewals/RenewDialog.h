#pragma once

#include "db/renewals/Renewal.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

// Asks for how long the chosen customers are renewed (one, two or three years or months, a
// year unless the user picks another term) and what came in for it: the amount received and
// the cost, the customer's own price and cost unless changed, and the day, today unless
// changed. Renewing several customers at once takes each one's own price and cost, which the
// two fields then say and do not take. 确定 with an amount that is no number, a negative
// one or a day before 1900 keeps the dialog open and says what is wrong.
class RenewDialog : public QDialog {
    Q_OBJECT

public:
    RenewDialog(const QList<CustomerRecord>& customers, const QDate& today, QWidget* parent);

    RenewalTerm term() const;
    // What was typed, once the dialog was accepted.
    RenewalPayment payment() const { return m_payment; }

    void accept() override;

private:
    QComboBox* m_terms;
    QLineEdit* m_amount;
    QLineEdit* m_cost;
    QDateEdit* m_receivedOn;
    QLabel* m_problem;
    bool m_eachOwnPrice;
    RenewalPayment m_payment;
};
