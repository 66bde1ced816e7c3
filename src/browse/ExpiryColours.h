#pragma once

#include "os/RenewalSettings.h"
#include "widgets/CellTint.h"

#include <QObject>

class Clock;
struct MainForm;

// The 到期时间 cells of the customer grid coloured by how near each expiry is: expired, urgent,
// worth a reminder, or unreadable; later ones keep their stripe. The colours are worked out from
// the cell's text whenever it is drawn, with today's date, so loading costs nothing for them
// and a window left open over midnight moves on by itself. The thresholds come from set.ini,
// read again at every load of the grid; the header cell's tool tip explains them.
class ExpiryColours : public QObject {
    Q_OBJECT

public:
    ExpiryColours(MainForm& form, const Clock& clock, QString programFolder);

    // How a cell that shows this expiry text looks today.
    CellTint tintOf(const QString& text) const;

private:
    void readSettings();
    QString headerToolTip() const;

    MainForm& m_form;
    const Clock& m_clock;
    QString m_programFolder;
    RenewalSettings m_settings;
};
