#include "form/MainFormBuilder.h"

#include "form/FormBuilding.h"
#include "widgets/GridControl.h"
#include "widgets/PictureBox.h"
#include "widgets/SplitterBar.h"

#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

using namespace form;

MainForm buildMainForm(QWidget* window, const Configuration& configuration)
{
    MainForm f;
    f.window = window;
    // Direct children, from the top of the stack down.
    f.查找外形框 = frame(window, "查找外形框", 199, 39, 208, 185);
    f.查找外形框->hide();
    buildToolbarAndMenus(f);
    f.选择夹1 = make<QStackedWidget>(window, "选择夹1", 3, 37, 753, 416);
    buildStatusBar(f, configuration);
    f.时钟1 = new QTimer(window);
    f.时钟1->setObjectName("时钟1");
    f.时钟1->setInterval(1000);
    f.时钟1->start();

    // The four pages, in page order; only code changes the current page.
    for (QWidget** page : {&f.主界面, &f.查找界面, &f.基本设置, &f.增修界面}) {
        *page = new QWidget(f.选择夹1);
        f.选择夹1->addWidget(*page);
    }
    f.主界面->setObjectName("主界面");
    f.查找界面->setObjectName("查找界面");
    f.基本设置->setObjectName("基本设置");
    f.增修界面->setObjectName("增修界面");
    f.选择夹1->setCurrentWidget(f.主界面);

    buildMainPage(f);
    buildSettingsPage(f);
    buildEditPage(f, configuration);
    buildSearchPanel(f);
    stackAsListed(window);
    return f;
}

void buildMainPage(MainForm& f)
{
    QWidget* page = f.主界面;
    f.画板1 = frame(page, "画板1", 1, 300, 137, 109);
    f.画板1->setFrameStyle(QFrame::Box | QFrame::Plain);
    f.主窗口树型框 = make<QTreeWidget>(page, "主窗口树型框", 1, 7, 137, 289);
    f.主窗口树型框->setHeaderHidden(true);
    f.主窗口高级表格 = place(new GridControl(12, 20, page), "主窗口高级表格", 141, 7, 608, 404);
    stackAsListed(page);
    // In the gap between the tree and the grid.
    f.树表分隔条 = place(new SplitterBar(page), "树表分隔条", 138, 7, 3, 404);
    f.树表分隔条->hide();

    // The browser box that the design places under the banner is not built: nothing ever
    // gives it an address, so it would only ever show a blank page behind the picture.
    f.图片框4 = make<PictureBox>(f.画板1, "图片框4", 3, 6, 136, 96);
    f.图片框4->setPicture(asset("pictures/banner.jpg"));
    hand(f.图片框4);
    f.标签6 = label(f.画板1, "标签6", 0, 99, 135, 8, QString());
    f.标签5 = label(f.画板1, "标签5", 0, 0, 135, 8, QString());
    stackAsListed(f.画板1);
}
