#pragma once

#include <QObject>
#include <QString>

class Dialogs;
class MenuStyler;
class Skin;
struct MainForm;

// The look chosen on the settings page: the skin and the menu style, tried at once with
// 使设置生效 and kept in set.ini for the next start when 保存设置 is ticked.
class Appearance : public QObject {
    Q_OBJECT

public:
    Appearance(const MainForm& form, Skin& skin, MenuStyler& menus, Dialogs& dialogs,
               const QString& programFolder);

    // The click on 外观设置确定按钮.
    void applyAppearance();
    // Start-up: the saved skin and menu style are applied, then the two lists show them.
    // The file is read anew for each, as it may be edited while the program runs.
    void restoreAppearance();

private:
    // The stored number of `key`, `defaultText` when it is missing; text that is no number
    // reads as 0.
    double readSetting(const QString& key, const QString& defaultText) const;

    const MainForm& m_form;
    Skin& m_skin;
    MenuStyler& m_menus;
    Dialogs& m_dialogs;
    QString m_settingsFile;
};
