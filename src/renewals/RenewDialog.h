#pragma once

#include "db/renewals/Renewal.h"

#include <QDialog>

class QComboBox;

// Asks for how long the chosen customers are renewed: one, two or three years or months, a
// year unless the user picks another term.
class RenewDialog : public QDialog {
    Q_OBJECT

public:
    RenewDialog(int customers, QWidget* parent);

    RenewalTerm term() const;

private:
    QComboBox* m_terms;
};
