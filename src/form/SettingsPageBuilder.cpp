#include "form/FormBuilding.h"
#include "form/MainFormBuilder.h"
#include "widgets/FittedLinesLabel.h"
#include "widgets/GridControl.h"
#include "widgets/PictureBox.h"

using namespace form;

namespace {

// The maker's advertisement beside the appearance settings: fourteen lines, each ending
// in CR LF as the text always has.
const char* const advertisement = "墨鸢网络·空间与域名\r\n"
                                  "━━━━━━━━━━━\r\n"
                                  "★ 虚拟主机 稳定高速\r\n"
                                  "★ 双线机房 南北互通\r\n"
                                  "★ 支持 ASP/PHP/.NET\r\n"
                                  "★ 赠送企业邮箱\r\n"
                                  "★ 域名注册 实时开通\r\n"
                                  "★ 每日异地备份数据\r\n"
                                  "★ 技术值守 全年无休\r\n"
                                  "★ 代理享批发价格\r\n"
                                  "★ 到期提醒 续费无忧\r\n"
                                  "━━━━━━━━━━━\r\n"
                                  "诚招各地代理商\r\n"
                                  "欢迎来电咨询合作！\r\n";

} // namespace

void buildSettingsPage(MainForm& f)
{
    f.分组框1 = groupBox(f.基本设置, "分组框1", 5, 3, 740, 408);
    QWidget* box = f.分组框1;
    f.标签1 = label(box, "标签1", 8, 19, 720, 24, " ◇基本信息设置（包括分类设置、外观设置……）");
    f.返回基本设置里的按钮 = button(box, "返回基本设置里的按钮", 624, 377, 104, 24, "返回主页面");
    hand(f.返回基本设置里的按钮);
    f.分组框2 = groupBox(box, "分组框2", 8, 51, 280, 349, "空间类型设置");
    f.分组框3 = groupBox(box, "分组框3", 296, 51, 435, 117,
                         "外观设置（如果您的系统是win9x，界面风格请选择『无效果』）");
    f.分组框4 = groupBox(box, "分组框4", 296, 166, 435, 205);
    stackAsListed(box);
    // Beyond the page's own controls: on the free right end of the heading, shown only while
    // the database is still encrypted with the key every installation starts with.
    f.默认密码提示标签 = label(box, "默认密码提示标签", 392, 19, 336, 24,
                               "⚠ 数据库仍在使用出厂默认密码，请在[数据安全]中修改。");
    f.默认密码提示标签->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f.默认密码提示标签->setStyleSheet(QStringLiteral("color: #b22222;"));
    f.默认密码提示标签->setVisible(false);
    f.默认密码提示标签->raise();
    // In the free strip under the promotion box, left of the return button: the shop's name and
    // contact that receipts and notices carry, and whether the window may be resized.
    f.店铺信息按钮 = button(box, "店铺信息按钮", 296, 377, 104, 24, "店铺信息…");
    f.店铺信息按钮->setToolTip(QStringLiteral("收据和续费通知单上印的店铺名称和联系方式"));
    hand(f.店铺信息按钮);
    f.调整窗口大小选择框 =
        checkBox(box, "调整窗口大小选择框", 412, 377, 200, 24, "允许调整主窗口大小");
    f.调整窗口大小选择框->setToolTip(
        QStringLiteral("勾选后主窗口可以拉大、最大化，客户列表和分类树随之变大；"
                       "窗口的大小和位置下次启动时保持"));
    hand(f.调整窗口大小选择框);

    QWidget* types = f.分组框2;
    f.类别备注标签 =
        label(types, "类别备注标签", 8, 324, 264, 20, " ◇备注: 如果分类中已存在记录，不可删除！！");
    f.修改分类按钮 = button(types, "修改分类按钮", 200, 270, 72, 24, "修改");
    f.删除分类按钮 = button(types, "删除分类按钮", 104, 270, 80, 24, "删除");
    f.添加分类按钮 = button(types, "添加分类按钮", 8, 270, 80, 24, "添加");
    for (QWidget* control : {f.修改分类按钮, f.删除分类按钮, f.添加分类按钮})
        hand(control);
    f.分类设置高级表格 = place(new GridControl(2, 11, types), "分类设置高级表格", 8, 16, 264, 247);
    f.类别信息标签 = label(types, "类别信息标签", 8, 301, 184, 20, " ◇统计: ");
    stackAsListed(types);

    QWidget* looks = f.分组框3;
    f.外观保存选择框 = checkBox(looks, "外观保存选择框", 88, 85, 240, 24,
                                "保存设置（下次软件运行时依然生效）", true);
    f.外观设置确定按钮 = button(looks, "外观设置确定按钮", 336, 85, 80, 24, "使设置生效");
    hand(f.外观设置确定按钮);
    f.标签3 = label(looks, "标签3", 28, 29, 64, 20, "界面风格:");
    f.界面组合框 = dropDownList(looks, "界面组合框", 100, 29, 94, 20,
                                {"无效果", "蓝色风格", "绿色风格", "银色风格"});
    f.标签4 = label(looks, "标签4", 220, 29, 64, 20, "菜单风格:");
    f.菜单组合框 =
        dropDownList(looks, "菜单组合框", 298, 29, 96, 20,
                     {"蓝色风格", "灰色风格", "雅绿风格", "粉红风格", "青春风格", "古朴风格"});
    stackAsListed(looks);

    QWidget* promotion = f.分组框4;
    // 24 pixels wide, so that the text stands one character per line: the margins leave
    // room for one character of the window's font and not for two.
    f.标签16 = label(promotion, "标签16", 368, 18, 24, 176, "澄溪为您导航★");
    f.标签16->setContentsMargins(4, 0, 4, 0);
    f.标签16->setWordWrap(true);
    f.分组框7 = groupBox(promotion, "分组框7", 152, 0, 180, 205);
    f.图片框3 = make<PictureBox>(promotion, "图片框3", 4, 26, 144, 120);
    f.图片框3->setPicture(asset("pictures/banner.jpg"));
    hand(f.图片框3);
    stackAsListed(promotion);
    // Fourteen lines in 168 pixels: set closer, in a font a pixel smaller.
    f.标签15 = place(new FittedLinesLabel(QString::fromUtf8(advertisement), f.分组框7), "标签15", 8,
                     18, 168, 168);
    f.标签15->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}
