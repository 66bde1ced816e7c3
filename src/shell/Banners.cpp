#include "shell/Banners.h"

#include "common/Dialogs.h"
#include "form/MainForm.h"
#include "os/Desktop.h"
#include "widgets/PictureBox.h"

Banners::Banners(const MainForm& form, Desktop& desktop, Dialogs& dialogs, const QString& homePage)
    : m_desktop(desktop), m_dialogs(dialogs), m_homePage(homePage)
{
    for (PictureBox* banner : {form.图片框1, form.图片框3, form.图片框4})
        connect(banner, &PictureBox::pressed, this, &Banners::onBannerPressed);
}

void Banners::onBannerPressed()
{
    // The address comes from set.ini. Only a web page is handed on: the system would run a
    // program or open a local file named there just as readily.
    const QUrl address = QUrl::fromUserInput(m_homePage.trimmed());
    if (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")) {
        m_dialogs.error(QStringLiteral("设置文件中的主页地址不是网页地址，无法打开：\n")
                        + m_homePage);
        return;
    }
    m_desktop.openAddress(address);
}
