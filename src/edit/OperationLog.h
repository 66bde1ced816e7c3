#pragma once

#include <QList>
#include <QObject>

class Clock;
class QDateTime;
struct CustomerRecord;
struct CustomerRenewal;
class SoundPlayer;
struct MainForm;

// The record of what the user added, modified and deleted since the program started, in the
// drawer at the bottom left of the add/modify page. It lives only in the list: never saved.
class OperationLog : public QObject {
    Q_OBJECT

public:
    OperationLog(MainForm& form, SoundPlayer& sounds, const Clock& clock);

    // Start-up: the drawer starts closed and its button shows the closed pictures.
    void installDrawerPictures();
    void appendLogRow(const QString& hostName, const QString& action);
    void logCustomerAdded(const CustomerRecord& customer);
    void logCustomerModified(const CustomerRecord& customer);
    void logCustomerDeleted(qint64 number, const QString& hostName);
    // One row per customer: "续费" with the old and the new expiry.
    void logCustomersRenewed(const QList<CustomerRenewal>& renewed);
    void logDatabaseRestored(const QDateTime& backupTime);
    // One row for the whole import: "导入" and how many customers came in.
    void logCustomersImported(qint64 count);
    void toggleInfoDrawer();

private:
    void showDrawerPictures(bool open);

    MainForm& m_form;
    SoundPlayer& m_sounds;
    const Clock& m_clock;
};
