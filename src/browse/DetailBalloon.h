#pragma once

#include <QObject>
#include <QPoint>

#include <optional>

class BalloonTip;
class Database;
class Dialogs;
class QWidget;
struct MainForm;

// The balloon with all stored fields of one customer: over the customer grid when the mouse
// rests on a customer row, and at the mouse when a customer node of the tree is clicked.
class DetailBalloon : public QObject {
    Q_OBJECT

public:
    DetailBalloon(MainForm& form, Database& database, Dialogs& dialogs, BalloonTip& balloon);

    // Start-up: the grid becomes a hover target of the balloon.
    void attachToCustomerGrid();
    void showCustomerBalloonAtMouse(qint64 number, const QPoint& mouseOnScreen);

    // The grid row under a point y pixels below the top of the grid (its header row included)
    // when the grid is scrolled down by scrollPixels: rows scrolled out of view count in full,
    // a part of a row as a whole one.
    static int gridRowUnderMouse(int y, int scrollPixels);
    // The balloon's HTML for one customer; nullopt when it cannot be read (the read-error
    // message has then been shown).
    std::optional<QString> customerBalloonText(qint64 number);

private:
    void provideText(QWidget* target, QPoint& position, QString& text);

    MainForm& m_form;
    Database& m_database;
    Dialogs& m_dialogs;
    BalloonTip& m_balloon;
};
