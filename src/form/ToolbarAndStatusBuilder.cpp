#include "form/FormBuilding.h"
#include "form/MainFormBuilder.h"
#include "os/Configuration.h"
#include "widgets/SharpIcon.h"
#include "widgets/StatusBar.h"

#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

using namespace form;

namespace {

QIcon toolbarIcon(int index)
{
    return sharpIcon(asset(QStringLiteral("icons/toolbar/%1.png").arg(index)));
}

QIcon menuIcon(int index)
{
    return sharpIcon(asset(QStringLiteral("icons/menu/%1.png").arg(index)));
}

// A menu item or toolbar entry that runs a command, stored in its member of the form and named
// as that member; without a member, a separator.
struct Item {
    QAction** action;
    const char* name;
    const char* text;
    int icon;
};

void addItems(QMenu* menu, std::initializer_list<Item> items)
{
    for (const Item& item : items) {
        if (!item.action) {
            menu->addSeparator();
            continue;
        }
        *item.action = menu->addAction(menuIcon(item.icon), QString::fromUtf8(item.text));
        (*item.action)->setObjectName(QString::fromUtf8(item.name));
    }
}

constexpr Item separator = {nullptr, "", "", -1};

} // namespace

void buildToolbarAndMenus(MainForm& f)
{
    // The menus exist for their items; none of them shows in a menu bar.
    f.菜单栏 = new QMenuBar(f.window);
    f.菜单栏->setObjectName("菜单栏");
    f.菜单栏->hide();
    f.操作菜单 = f.菜单栏->addMenu(QStringLiteral("   &A.操作"));
    f.操作菜单->setObjectName("操作菜单");
    f.操作菜单->menuAction()->setVisible(false);
    addItems(f.操作菜单,
             {{&f.操作菜单新增客户, "操作菜单新增客户", "新增客户", 3},
              {&f.操作菜单修改客户, "操作菜单修改客户", "修改客户", 6},
              {&f.操作菜单删除客户, "操作菜单删除客户", "删除客户", 4},
              {&f.操作菜单查找客户, "操作菜单查找客户", "查找客户", 1},
              separator,
              {&f.操作菜单打印, "操作菜单打印", "打印", 4},
              {&f.操作菜单打印预览, "操作菜单打印预览", "打印预览", 8},
              separator,
              {&f.操作菜单基本配置, "操作菜单基本配置", "基本配置", 5},
              separator,
              {&f.操作菜单退出, "操作菜单退出", "退出", 7},
              // Beyond the design's items, after them so that those keep their places.
              separator,
              {&f.操作菜单到期提醒, "操作菜单到期提醒", "到期提醒", 9},
              {&f.操作菜单统计, "操作菜单统计", "统计", 9},
              {&f.操作菜单刷新, "操作菜单刷新", "刷新", 1},
              separator,
              {&f.操作菜单导入, "操作菜单导入", "导入…", 3},
              {&f.操作菜单从数据库导入, "操作菜单从数据库导入", "从数据库导入…", 3},
              {&f.操作菜单导出, "操作菜单导出", "导出…", 8},
              {&f.操作菜单迁移到共享数据库, "操作菜单迁移到共享数据库", "迁移到共享数据库…", 5},
              {&f.操作菜单迁回本地数据库, "操作菜单迁回本地数据库", "从共享数据库迁回本地…", 5},
              {&f.操作菜单导出账目, "操作菜单导出账目", "导出账目…", 8}});
    f.弹出打印 = new QMenu(f.window);
    f.弹出打印->setObjectName("弹出打印");
    addItems(f.弹出打印, {{&f.弹出打印打印, "弹出打印打印", "打印", 4},
                          {&f.弹出打印打印预览, "弹出打印打印预览", "打印预览", 8}});
    f.主窗口弹出窗口 = new QMenu(f.window);
    f.主窗口弹出窗口->setObjectName("主窗口弹出窗口");
    addItems(f.主窗口弹出窗口,
             {{&f.主窗口弹出窗口新增, "主窗口弹出窗口新增", "新增", 3},
              {&f.主窗口弹出窗口查看修改, "主窗口弹出窗口查看修改", "查看/修改", 2},
              {&f.主窗口弹出窗口删除, "主窗口弹出窗口删除", "删除", 4},
              separator,
              {&f.主窗口弹出窗口导出, "主窗口弹出窗口导出", "导出…", 8},
              separator,
              {&f.主窗口弹出窗口客户账目, "主窗口弹出窗口客户账目", "客户账目…", 2}});

    // Text under the icon needs more than the design's 28 pixels of height; 36 still ends
    // above the page container.
    f.工具条1 = make<QToolBar>(f.window, "工具条1", 0, 0, 755, 36);
    f.工具条1->setStyleSheet(QStringLiteral("QToolBar { padding: 0px; spacing: 1px; }"
                                            "QToolButton { padding: 0px 2px; margin: 0px; }"));
    f.工具条1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    f.工具条1->setIconSize(QSize(16, 16));
    f.工具条1->setMovable(false);
    f.工具条1->setFloatable(false);
    f.工具条1->setCursor(Qt::PointingHandCursor);
    struct Entry {
        QAction** action; // none for a separator
        const char* name;
        const char* text;
        int icon;
        const char* tip;
    };
    const Entry entries[] = {
        {nullptr, "", "", -1, ""},
        {&f.工具条1新增客户, "工具条1新增客户", "新增客户", 0, "增加新的客户信息"},
        {&f.工具条1修改客户, "工具条1修改客户", "修改客户", 3, "对已有客户信息进行修改"},
        {&f.工具条1删除客户, "工具条1删除客户", "删除客户", 4, "删除已有客户信息"},
        {&f.工具条1查找客户, "工具条1查找客户", "查找客户", 6, "按条件查找相关信息"},
        {nullptr, "", "", -1, ""},
        {&f.工具条1打印预览, "工具条1打印预览", "打印/预览", 9, "对表格中内容进行打印/预览"},
        {&f.工具条1基本设置, "工具条1基本设置", "基本设置", 10, "包括类别设置及外观等"},
        {nullptr, "", "", -1, ""},
        {&f.工具条1退出软件, "工具条1退出软件", "退出软件", 12, "退出"}};
    for (const Entry& entry : entries) {
        QAction* action = entry.action ? f.工具条1->addAction(toolbarIcon(entry.icon),
                                                              QString::fromUtf8(entry.text))
                                       : f.工具条1->addSeparator();
        action->setObjectName(QString::fromUtf8(entry.name));
        action->setToolTip(QString::fromUtf8(entry.tip));
        if (entry.action)
            *entry.action = action;
        f.工具条1项目.append(action);
    }
    // The print entry carries the drop-down arrow of the print menu.
    QAction* print = f.工具条1打印预览;
    print->setMenu(f.弹出打印);
    if (auto* button = qobject_cast<QToolButton*>(f.工具条1->widgetForAction(print)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    // Hidden entries take no room and cannot be clicked.
    f.工具条1退出软件->setVisible(false);

    // Beyond the ten entries above: the commands that keep the data safe, behind one entry
    // whose click opens their menu.
    f.数据安全菜单 = new QMenu(f.window);
    f.数据安全菜单->setObjectName("数据安全菜单");
    f.数据安全菜单立即备份 = f.数据安全菜单->addAction(QStringLiteral("立即备份"));
    f.数据安全菜单立即备份->setObjectName("数据安全菜单立即备份");
    f.数据安全菜单立即备份->setShortcut(QKeySequence(QStringLiteral("Ctrl+B")));
    f.数据安全菜单立即备份->setShortcutContext(Qt::WindowShortcut);
    f.数据安全菜单恢复备份 = f.数据安全菜单->addAction(QStringLiteral("恢复备份…"));
    f.数据安全菜单恢复备份->setObjectName("数据安全菜单恢复备份");
    f.数据安全菜单修改密码 = f.数据安全菜单->addAction(QStringLiteral("修改数据库密码…"));
    f.数据安全菜单修改密码->setObjectName("数据安全菜单修改密码");
    f.数据安全菜单->addSeparator();
    f.数据安全菜单邮件设置 = f.数据安全菜单->addAction(QStringLiteral("邮件设置…"));
    f.数据安全菜单邮件设置->setObjectName("数据安全菜单邮件设置");
    f.数据安全菜单发送记录 = f.数据安全菜单->addAction(QStringLiteral("提醒邮件发送记录…"));
    f.数据安全菜单发送记录->setObjectName("数据安全菜单发送记录");
    f.工具条1数据安全 = f.工具条1->addAction(
        f.window->style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("数据安全"));
    f.工具条1数据安全->setObjectName("工具条1数据安全");
    f.工具条1数据安全->setToolTip(QStringLiteral("备份数据库（Ctrl+B）、修改数据库密码"));
    f.工具条1数据安全->setMenu(f.数据安全菜单);
    if (auto* button = qobject_cast<QToolButton*>(f.工具条1->widgetForAction(f.工具条1数据安全)))
        button->setPopupMode(QToolButton::InstantPopup);
    // The window carries the shortcut, so it works without opening the menu.
    f.window->addAction(f.数据安全菜单立即备份);

    // The renewal tools. The menu items carry the shortcuts (the window holds them, so they work
    // with the operation menu hidden); the toolbar entries run the same commands.
    const struct {
        QAction** entry;
        QAction* item;
        const char* name;
        const char* text;
        QStyle::StandardPixmap icon;
        const char* shortcut;
        const char* tip;
    } renewalEntries[] = {
        {&f.工具条1到期提醒, f.操作菜单到期提醒, "工具条1到期提醒", "到期提醒",
         QStyle::SP_MessageBoxWarning, "Ctrl+R",
         "已过期和即将到期的客户：续费、发送提醒邮件（Ctrl+R）"},
        {&f.工具条1统计, f.操作菜单统计, "工具条1统计", "统计", QStyle::SP_FileDialogDetailedView,
         "Ctrl+T", "客户数、价格、成本和利润的统计与图表（Ctrl+T）"},
        {&f.工具条1刷新, f.操作菜单刷新, "工具条1刷新", "刷新", QStyle::SP_BrowserReload, "F5",
         "重新读取客户列表，显示其他电脑上的修改（F5）"},
    };
    for (const auto& entry : renewalEntries) {
        *entry.entry = f.工具条1->addAction(f.window->style()->standardIcon(entry.icon),
                                            QString::fromUtf8(entry.text));
        (*entry.entry)->setObjectName(QString::fromUtf8(entry.name));
        (*entry.entry)->setToolTip(QString::fromUtf8(entry.tip));
        entry.item->setShortcut(QKeySequence(QString::fromUtf8(entry.shortcut)));
        entry.item->setShortcutContext(Qt::WindowShortcut);
        f.window->addAction(entry.item);
    }

    // Moving data in and out: one entry whose click opens the operation menu's transfer items.
    f.导入导出菜单 = new QMenu(f.window);
    f.导入导出菜单->setObjectName("导入导出菜单");
    f.导入导出菜单->addActions({f.操作菜单导入, f.操作菜单从数据库导入, f.操作菜单导出});
    f.导入导出菜单->addSeparator();
    f.导入导出菜单->addActions({f.操作菜单迁移到共享数据库, f.操作菜单迁回本地数据库});
    f.导入导出菜单->addSeparator();
    f.导入导出菜单->addAction(f.操作菜单导出账目);
    // A migration that cannot run on the database in use is disabled; its tooltip says why.
    f.导入导出菜单->setToolTipsVisible(true);
    f.工具条1导入导出 = f.工具条1->addAction(f.window->style()->standardIcon(QStyle::SP_ArrowRight),
                                             QStringLiteral("导入导出"));
    f.工具条1导入导出->setObjectName("工具条1导入导出");
    f.工具条1导入导出->setToolTip(
        QStringLiteral("从 CSV 文件或其他数据库导入客户（Ctrl+I）、导出客户列表（Ctrl+E）、"
                       "迁移到共享数据库、导出全部账目"));
    f.工具条1导入导出->setMenu(f.导入导出菜单);
    if (auto* button = qobject_cast<QToolButton*>(f.工具条1->widgetForAction(f.工具条1导入导出)))
        button->setPopupMode(QToolButton::InstantPopup);
    f.操作菜单导入->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    f.操作菜单导出->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    for (QAction* item : {f.操作菜单导入, f.操作菜单导出}) {
        item->setShortcutContext(Qt::WindowShortcut);
        f.window->addAction(item);
    }
}

QString statusBarHint() { return QStringLiteral("如未设置类别，请先点击[基本设置]进行类别设置。"); }

void buildStatusBar(MainForm& f, const Configuration& configuration)
{
    f.状态条1 = make<StatusBar>(f.window, "状态条1", 0, 453, 755, 20);
    const auto icon = [](int index) {
        return asset(QStringLiteral("icons/statusbar/%1.png").arg(index));
    };
    f.状态条1->addPart(85, icon(2), QStringLiteral("当前信息："));
    f.状态条1->addPart(315, QPixmap(), statusBarHint());
    f.状态条1->addPart(65, icon(1), QStringLiteral("时间："));
    f.状态条1->addPart(175, QPixmap(), QString());
    f.状态条1->addPart(180, icon(3), QStringLiteral("作者：") + configuration.author);
}
