#pragma once

#include <QObject>
#include <QUrl>

class Desktop;
class Dialogs;
struct MainForm;

// The maker's banner on the main, settings and add/modify pages: a click opens the maker's
// home page in the user's browser.
class Banners : public QObject {
    Q_OBJECT

public:
    Banners(const MainForm& form, Desktop& desktop, Dialogs& dialogs, const QString& homePage);

    void onBannerPressed();

private:
    Desktop& m_desktop;
    Dialogs& m_dialogs;
    QString m_homePage;
};
