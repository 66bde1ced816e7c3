/*
 * Fills the search panel, a frame that buildMainForm has already created and hidden, with the
 * search text, field and match choices, date limits and progress bar. Positions count from the
 * parent's corner. The panel and its date frame are restacked separately, because stackAsListed
 * reaches direct children only.
 */
#include "form/FormBuilding.h"
#include "form/MainFormBuilder.h"
#include "widgets/PictureButton.h"

using namespace form;

void buildSearchPanel(MainForm& f)
{
    QWidget* panel = f.查找外形框;
    f.查找信息显示标签 = label(panel, "查找信息显示标签", 9, 159, 96, 20, "查找联系人功能！");
    f.模糊组合框 = dropDownList(panel, "模糊组合框", 164, 21, 41, 20, {"＝", "≈"}, 0);
    f.查找关闭按钮 = button(panel, "查找关闭按钮", 160, 161, 40, 20, "关闭");
    f.查找按钮 = button(panel, "查找按钮", 112, 161, 40, 20, "查找");
    f.查找组合框 = dropDownList(panel, "查找组合框", 96, 21, 65, 20,
                                {"编号", "主机名", "电话", "QQ", "邮箱", "域名", "价格"}, 1);
    f.外形框3 = frame(panel, "外形框3", 8, 63, 192, 90);
    // Listed before the title 标签12, whose coloured background spans x 1 to 207 and would otherwise
    // hide this button.
    f.图形按钮1 = make<PictureButton>(panel, "图形按钮1", 185, 1, 15, 15);
    f.图形按钮1->setPictures(asset("pictures/search-close.gif"),
                             asset("pictures/search-close-hover.gif"));
    // The inner width must match SearchProgress::fullWidth: 192 less a pixel at each side is 190.
    // Row 50 of 200 gives 47.5, floored to 47 pixels and shown as 24%.
    f.查找进度外形框 = frame(panel, "查找进度外形框", 8, 44, 192, 14);
    f.查找编辑框 = editBox(panel, "查找编辑框", 8, 21, 80, 20);
    f.标签12 = label(panel, "标签12", 1, 1, 206, 16, "  查找窗口");
    f.标签12->setStyleSheet("background-color: rgb(49, 106, 197); color: white;");
    f.查找外形框->setFrameStyle(QFrame::Panel | QFrame::Raised);
    stackAsListed(panel);

    QWidget* dates = f.外形框3;
    f.透明标签1 = label(dates, "透明标签1", 7, 74, 178, 16, "→→按照到期时间查询↑↑←←");
    f.透明标签1->setAttribute(Qt::WA_TranslucentBackground);
    f.降序选择框 = checkBox(dates, "降序选择框", 7, 54, 178, 20, "降序（注：以日期排序！）");
    f.查找选择框2 = checkBox(dates, "查找选择框2", 7, 29, 38, 24, "≤");
    f.查找选择框1 = checkBox(dates, "查找选择框1", 7, 4, 38, 24, "≥");
    f.查找日期框1 = dateBox(dates, "查找日期框1", 51, 4, 120, 20);
    f.查找日期框2 = dateBox(dates, "查找日期框2", 51, 30, 120, 20);
    stackAsListed(dates);

    // The progress bar is a coloured label whose width is the progress.
    f.查找进度标签 = label(f.查找进度外形框, "查找进度标签", 1, 1, 0, 12, "100%");
    f.查找进度标签->setAutoFillBackground(true);
    f.查找进度标签->setStyleSheet("background-color: rgb(49, 106, 197); color: white;");
    f.查找进度标签->setAlignment(Qt::AlignCenter);
}
