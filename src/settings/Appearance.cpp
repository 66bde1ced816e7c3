#include "settings/Appearance.h"

#include "common/Dialogs.h"
#include "common/TextHelpers.h"
#include "form/MainForm.h"
#include "os/Configuration.h"
#include "os/IniFile.h"
#include "style/AppStyleSheet.h"
#include "style/MenuStyler.h"
#include "style/Skin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <algorithm>

namespace {

const QString kAppearanceSection = QStringLiteral("基本信息");
const QString kSkinKey = QStringLiteral("界面外观");
const QString kMenuKey = QStringLiteral("菜单外观");
// Silver skin, and the antique menus (style 6, stored as its item 5).
const QString kDefaultSkin = QStringLiteral("3");
const QString kDefaultMenu = QStringLiteral("5");

// A number past the last item shows the last item, one below -1 shows none.
void showItem(QComboBox* list, int index)
{
    list->setCurrentIndex(std::min(std::max(index, -1), list->count() - 1));
}

} // namespace

Appearance::Appearance(const MainForm& form, Skin& skin, MenuStyler& menus, Dialogs& dialogs,
                       const QString& programFolder)
    : m_form(form), m_skin(skin), m_menus(menus), m_dialogs(dialogs),
      m_settingsFile(Configuration::settingsFile(programFolder))
{
    connect(m_form.外观设置确定按钮, &QPushButton::clicked, this, &Appearance::applyAppearance);
}

double Appearance::readSetting(const QString& key, const QString& defaultText) const
{
    return parseNumberText(IniFile::read(m_settingsFile, kAppearanceSection, key, defaultText));
}

void Appearance::applyAppearance()
{
    const int skin = m_form.界面组合框->currentIndex();
    const int menu = m_form.菜单组合框->currentIndex();
    // A file that cannot be written only means the choice lasts for this run. One the program
    // refuses to write (a link, another user's file) is named, so that its owner can see to it.
    if (m_form.外观保存选择框->isChecked()) {
        const QString refusal = IniFile::refusal(m_settingsFile);
        if (refusal.isEmpty()) {
            IniFile::write(m_settingsFile, kAppearanceSection, kSkinKey, QString::number(skin));
            IniFile::write(m_settingsFile, kAppearanceSection, kMenuKey, QString::number(menu));
        } else {
            m_dialogs.error(refusal + QStringLiteral("\n外观设置只在这次运行中有效。"));
        }
    }
    const AppStyleSheet::Batch together(m_skin.styleSheet());
    m_skin.applySkin(skin);
    m_menus.setStyle(menu + 1);
}

void Appearance::restoreAppearance()
{
    {
        const AppStyleSheet::Batch together(m_skin.styleSheet());
        m_skin.applySkin(truncateToInt(readSetting(kSkinKey, kDefaultSkin)));
        // One is added before the fraction is dropped: a stored -0.5 gives style 0, not 1.
        m_menus.setStyle(truncateToInt(readSetting(kMenuKey, kDefaultMenu) + 1));
    }
    showItem(m_form.界面组合框, truncateToInt(readSetting(kSkinKey, kDefaultSkin)));
    showItem(m_form.菜单组合框, truncateToInt(readSetting(kMenuKey, kDefaultMenu)));
}
