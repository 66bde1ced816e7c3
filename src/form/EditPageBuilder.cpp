/*
 * Builds the add/modify page's controls at fixed places and stores their pointers in MainForm.
 * Each control is created with a parent, which owns it and from whose corner its coordinates
 * count. Creation follows the design's list from the top of the stack down, and one restacking
 * call then makes the real stack match; a child added to the box after that call lies on top.
 */
#include "form/FormBuilding.h"
#include "form/MainFormBuilder.h"
#include "os/Configuration.h"
#include "widgets/ChosenTextTooltip.h"
#include "widgets/FittedLinesLabel.h"
#include "widgets/PictureBox.h"
#include "widgets/PictureButton.h"
#include "widgets/PlainText.h"

#include <QTreeWidget>

using namespace form;

void buildEditPage(MainForm& f, const Configuration& configuration)
{
    f.分组框5 = groupBox(f.增修界面, "分组框5", 5, 3, 740, 408);
    QWidget* box = f.分组框5;
    f.按钮1 = button(box, "按钮1", 552, 280, 160, 24, "计算利润");
    f.标签22 = label(box, "标签22", 458, 221, 80, 20, "客户邮箱：");
    f.邮箱编辑框 = editBox(box, "邮箱编辑框", 550, 219, 161, 20);
    f.QQ编辑框 = editBox(box, "QQ编辑框", 328, 223, 120, 20);
    f.标签21 = label(box, "标签21", 243, 223, 80, 20, "QQ/旺旺：");
    f.利润编辑框 = editBox(box, "利润编辑框", 549, 253, 164, 20);
    f.标签20 = label(box, "标签20", 458, 254, 80, 20, "利润收入：");
    f.域名编辑框 = editBox(box, "域名编辑框", 549, 64, 164, 20);
    f.标签19 = label(box, "标签19", 458, 64, 80, 20, "商家域名：");
    f.标签18 = label(box, "标签18", 243, 184, 80, 20, "到期时间：");
    f.成本编辑框 = editBox(box, "成本编辑框", 549, 104, 164, 20);
    f.标签17 = label(box, "标签17", 458, 104, 80, 20, "成本价格：");
    // 日期框2 stands in the 购买时间 row (y 144) and 日期框1 in the 到期时间 row (y 184), so the numbers run
    // against the order of the dates.
    f.日期框2 = dateBox(box, "日期框2", 330, 144, 118, 20);
    f.信息按钮标签 = label(box, "信息按钮标签", 352, 334, 8, 70, ">");
    hand(f.信息按钮标签);
    f.信息按钮标签->hide();
    f.信息图形按钮 = make<PictureButton>(box, "信息图形按钮", 9, 335, 8, 70);
    hand(f.信息图形按钮);
    // Overlaps the picture button and paints its own background, so the button must stay listed
    // before it: restacking then keeps the button above the drawer, where it can be clicked.
    f.信息外形框 = frame(box, "信息外形框", 8, 334, 10, 72);
    // Lies over the title strip 新增标签 (y 19 to 43), so its background is left unpainted to let the
    // strip show through.
    f.id = label(box, "id", 456, 9, 168, 44, QString());
    f.id->setAttribute(Qt::WA_TranslucentBackground);
    // Three lines in a box made for two at the natural spacing.
    f.标签2 = place(
        new FittedLinesLabel(
            "欢迎使用本软件！如果要连续添加请选择［连续添加］。\r\n查看相关信息请点击左侧按钮！",
            box),
        "标签2", 64, 345, 170, 36);
    f.标签2->setWordWrap(true);
    f.标签2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    f.图片框2 = make<PictureBox>(box, "图片框2", 16, 344, 48, 32);
    f.图片框2->setPicture(asset("pictures/page-icon.ico"));
    f.清空客户信息按钮 = button(box, "清空客户信息按钮", 544, 352, 64, 24, "清空");
    // CustomerForm tells its mode by this caption, so the text here must stay the one it uses for
    // adding.
    f.保存客户信息按钮 = button(box, "保存客户信息按钮", 456, 352, 64, 24, "保存");
    f.连续添加客户信息选择框 =
        checkBox(box, "连续添加客户信息选择框", 368, 352, 80, 24, "连续添加");
    f.图片框1 = make<PictureBox>(box, "图片框1", 8, 59, 224, 264);
    f.图片框1->setFrameStyle(QFrame::Box | QFrame::Plain);
    f.图片框1->setPicture(asset("pictures/banner.jpg"));
    f.外形框1 = frame(box, "外形框1", 8, 332, 720, 8);
    f.外形框1->setFrameShape(QFrame::HLine);
    f.日期框1 = dateBox(box, "日期框1", 331, 184, 118, 20);
    f.标签11 = label(box, "标签11", 243, 144, 80, 20, "购买时间：");
    f.小加号按钮 = button(box, "小加号按钮", 714, 184, 19, 20, "+");
    f.分类组合框 = dropDownList(box, "分类组合框", 548, 184, 164, 20, {});
    // Space types may be long; the one chosen shows whole as a tooltip when cut.
    showChosenTextWhenCut(f.分类组合框);
    f.标签10 = label(box, "标签10", 458, 184, 80, 20, "空间类型：");
    f.价格编辑框 = editBox(box, "价格编辑框", 331, 105, 117, 20);
    f.标签9 = label(box, "标签9", 243, 105, 80, 20, "空间价格：");
    f.电话编辑框 = editBox(box, "电话编辑框", 548, 143, 164, 20);
    f.标签8 = label(box, "标签8", 459, 143, 80, 20, "客户手机：");
    f.姓名编辑框 = editBox(box, "姓名编辑框", 331, 64, 117, 20);
    f.标签7 = label(box, "标签7", 243, 64, 80, 20, "主机名：");
    f.新增标签 = label(box, "新增标签", 8, 19, 720, 24, " ◇新增/修改客户信息");
    f.返回客户信息按钮 = button(box, "返回客户信息按钮", 640, 352, 80, 24, "返回主页面");
    for (QWidget* control : std::initializer_list<QWidget*>{f.清空客户信息按钮, f.保存客户信息按钮,
                                                            f.图片框1, f.返回客户信息按钮})
        hand(control);
    stackAsListed(box);
    f.客户账目按钮 = button(box, "客户账目按钮", 331, 280, 117, 24, "客户账目…");
    f.客户账目按钮->setToolTip(QStringLiteral("这位客户的每一笔收款、退款和调整，打印收据"));
    f.客户账目按钮->setEnabled(false);
    hand(f.客户账目按钮);

    // As a child of the drawer it is clipped to it: at width 10 only a sliver shows, and widening
    // the drawer uncovers the list without moving it.
    f.超级列表框1 = make<QTreeWidget>(f.信息外形框, "超级列表框1", 2, 1, 339, 70);
    f.超级列表框1->setHeaderHidden(true);
    f.超级列表框1->setRootIsDecorated(false);
    f.超级列表框1->setColumnCount(4);
    // A child of the picture, so it stays above the picture; the restacking handles only direct
    // children of the box.
    f.标签13 = label(f.图片框1, "标签13", -1, 164, 224, 24,
                     QStringLiteral(" 官方网址：    ") + configuration.homePage);
    // The address is a setting and may run past the picture's edge.
    f.标签13->setToolTip(plainTooltip(configuration.homePage));
}
