#pragma once

#include <QObject>
#include <QString>

class Clock;
class Database;
struct MainForm;

// How many customers have lapsed or lapse within the urgent days, on the 到期提醒 entry of the
// toolbar ("到期提醒(5)"): seen at start-up without a box to click away, and kept up to date as
// customers change.
class DueNotice : public QObject {
    Q_OBJECT

public:
    DueNotice(MainForm& form, Database& database, const Clock& clock, const QString& programFolder);

    void showDueCount();

private:
    MainForm& m_form;
    Database& m_database;
    const Clock& m_clock;
    QString m_programFolder;
    // The entry's own tip, which the count goes in front of.
    QString m_tip;
};
