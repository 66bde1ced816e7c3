#pragma once

#include <QObject>
#include <QString>

class Dialogs;
struct MainForm;

// The 店铺信息… button of the settings page: edits the shop's name and contact in set.ini.
class ShopDetails : public QObject {
    Q_OBJECT

public:
    ShopDetails(MainForm& form, Dialogs& dialogs, const QString& programFolder);

    void editShopDetails();

private:
    MainForm& m_form;
    Dialogs& m_dialogs;
    QString m_programFolder;
};
