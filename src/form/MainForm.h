#pragma once

// Every control of the main window, named as the program's code and the window design name
// them; each name is also the control's objectName. MainFormBuilder fills the struct one
// line per control, in the design's order.

class GridControl;
class PictureBox;
class PictureButton;
class SplitterBar;
class StatusBar;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolBar;
class QAction;
class QTreeWidget;
class QWidget;

#include <QList>

struct MainForm {
    QWidget* window = nullptr;

    // Direct children of the window, top of the stack first.
    QFrame* 查找外形框 = nullptr;
    QToolBar* 工具条1 = nullptr;
    QStackedWidget* 选择夹1 = nullptr;
    StatusBar* 状态条1 = nullptr;
    QTimer* 时钟1 = nullptr;

    // The toolbar's ten entries by index, separators included.
    QList<QAction*> 工具条1项目;

    // The three hidden menus.
    QMenuBar* 菜单栏 = nullptr;
    QMenu* 操作菜单 = nullptr;
    QMenu* 弹出打印 = nullptr;
    QMenu* 主窗口弹出窗口 = nullptr;

    // The toolbar entries and menu items that run a command, each named for its place and
    // caption. Commands are connected to these, so a caption can change freely.
    QAction* 工具条1新增客户 = nullptr;
    QAction* 工具条1修改客户 = nullptr;
    QAction* 工具条1删除客户 = nullptr;
    QAction* 工具条1查找客户 = nullptr;
    QAction* 工具条1打印预览 = nullptr;
    QAction* 工具条1基本设置 = nullptr;
    QAction* 工具条1退出软件 = nullptr; // hidden
    QAction* 操作菜单新增客户 = nullptr;
    QAction* 操作菜单修改客户 = nullptr;
    QAction* 操作菜单删除客户 = nullptr;
    QAction* 操作菜单查找客户 = nullptr;
    QAction* 操作菜单打印 = nullptr;
    QAction* 操作菜单打印预览 = nullptr;
    QAction* 操作菜单基本配置 = nullptr;
    QAction* 操作菜单退出 = nullptr;
    QAction* 弹出打印打印 = nullptr;
    QAction* 弹出打印打印预览 = nullptr;
    QAction* 主窗口弹出窗口新增 = nullptr;
    QAction* 主窗口弹出窗口查看修改 = nullptr;
    QAction* 主窗口弹出窗口删除 = nullptr;

    // After the design's ten entries: the data safety entry, whose drop-down holds its commands.
    QAction* 工具条1数据安全 = nullptr;
    QMenu* 数据安全菜单 = nullptr;
    QAction* 数据安全菜单立即备份 = nullptr;
    QAction* 数据安全菜单恢复备份 = nullptr;
    QAction* 数据安全菜单修改密码 = nullptr;
    // Reminders by mail: the account and the steps, and the log of what went out.
    QAction* 数据安全菜单邮件设置 = nullptr;
    QAction* 数据安全菜单发送记录 = nullptr;
    // The renewal tools, on the toolbar after data safety and in the operation menu; 刷新 reads
    // the shown customers again (what another seat changed comes in).
    QAction* 工具条1到期提醒 = nullptr;
    QAction* 工具条1统计 = nullptr;
    QAction* 工具条1刷新 = nullptr;
    QAction* 操作菜单到期提醒 = nullptr;
    QAction* 操作菜单统计 = nullptr;
    QAction* 操作菜单刷新 = nullptr;
    // Moving data in and out: the items are in the operation menu, and the toolbar's 导入导出
    // entry opens a menu of the same items. The grid's pop-up menu exports what the grid shows.
    QAction* 操作菜单导入 = nullptr;
    QAction* 操作菜单从数据库导入 = nullptr;
    QAction* 操作菜单导出 = nullptr;
    QAction* 操作菜单导出账目 = nullptr;
    QAction* 操作菜单迁移到共享数据库 = nullptr;
    QAction* 操作菜单迁回本地数据库 = nullptr;
    QAction* 工具条1导入导出 = nullptr;
    QMenu* 导入导出菜单 = nullptr;
    QAction* 主窗口弹出窗口导出 = nullptr;
    // The account of the customer under the cursor: every sum received, receipts.
    QAction* 主窗口弹出窗口客户账目 = nullptr;

    // Page 0, 主界面.
    QWidget* 主界面 = nullptr;
    QFrame* 画板1 = nullptr;
    QTreeWidget* 主窗口树型框 = nullptr;
    GridControl* 主窗口高级表格 = nullptr;
    PictureBox* 图片框4 = nullptr;
    QLabel* 标签6 = nullptr;
    QLabel* 标签5 = nullptr;
    // Beyond the design: the bar between the tree and the grid that sets the tree's width, shown
    // only while the window may be resized.
    SplitterBar* 树表分隔条 = nullptr;

    // Page 1, 查找界面: never shown.
    QWidget* 查找界面 = nullptr;

    // Page 2, 基本设置.
    QWidget* 基本设置 = nullptr;
    QGroupBox* 分组框1 = nullptr;
    QLabel* 标签1 = nullptr;
    QLabel* 默认密码提示标签 = nullptr;
    // Beyond the design, under the promotion box: the shop's name and contact that receipts and
    // notices carry, and whether the window may be resized.
    QPushButton* 店铺信息按钮 = nullptr;
    QCheckBox* 调整窗口大小选择框 = nullptr;
    QPushButton* 返回基本设置里的按钮 = nullptr;
    QGroupBox* 分组框2 = nullptr;
    QGroupBox* 分组框3 = nullptr;
    QGroupBox* 分组框4 = nullptr;
    QLabel* 类别备注标签 = nullptr;
    QPushButton* 修改分类按钮 = nullptr;
    QPushButton* 删除分类按钮 = nullptr;
    QPushButton* 添加分类按钮 = nullptr;
    GridControl* 分类设置高级表格 = nullptr;
    QLabel* 类别信息标签 = nullptr;
    QCheckBox* 外观保存选择框 = nullptr;
    QPushButton* 外观设置确定按钮 = nullptr;
    QLabel* 标签3 = nullptr;
    QComboBox* 界面组合框 = nullptr;
    QLabel* 标签4 = nullptr;
    QComboBox* 菜单组合框 = nullptr;
    QLabel* 标签16 = nullptr;
    QGroupBox* 分组框7 = nullptr;
    PictureBox* 图片框3 = nullptr;
    QLabel* 标签15 = nullptr;

    // Page 3, 增修界面.
    QWidget* 增修界面 = nullptr;
    QGroupBox* 分组框5 = nullptr;
    QPushButton* 按钮1 = nullptr;
    QLabel* 标签22 = nullptr;
    QLineEdit* 邮箱编辑框 = nullptr;
    QLineEdit* QQ编辑框 = nullptr;
    QLabel* 标签21 = nullptr;
    QLineEdit* 利润编辑框 = nullptr;
    QLabel* 标签20 = nullptr;
    QLineEdit* 域名编辑框 = nullptr;
    QLabel* 标签19 = nullptr;
    QLabel* 标签18 = nullptr;
    QLineEdit* 成本编辑框 = nullptr;
    QLabel* 标签17 = nullptr;
    QDateEdit* 日期框2 = nullptr;
    QLabel* 信息按钮标签 = nullptr;
    PictureButton* 信息图形按钮 = nullptr;
    QFrame* 信息外形框 = nullptr;
    QLabel* id = nullptr;
    QLabel* 标签2 = nullptr;
    PictureBox* 图片框2 = nullptr;
    QPushButton* 清空客户信息按钮 = nullptr;
    QPushButton* 保存客户信息按钮 = nullptr;
    QCheckBox* 连续添加客户信息选择框 = nullptr;
    PictureBox* 图片框1 = nullptr;
    QFrame* 外形框1 = nullptr;
    QDateEdit* 日期框1 = nullptr;
    QLabel* 标签11 = nullptr;
    QPushButton* 小加号按钮 = nullptr;
    QComboBox* 分类组合框 = nullptr;
    QLabel* 标签10 = nullptr;
    QLineEdit* 价格编辑框 = nullptr;
    QLabel* 标签9 = nullptr;
    QLineEdit* 电话编辑框 = nullptr;
    QLabel* 标签8 = nullptr;
    QLineEdit* 姓名编辑框 = nullptr;
    QLabel* 标签7 = nullptr;
    QLabel* 新增标签 = nullptr;
    QPushButton* 返回客户信息按钮 = nullptr;
    QTreeWidget* 超级列表框1 = nullptr;
    QLabel* 标签13 = nullptr;
    // Beyond the page's own controls, in the free space under QQ/旺旺: the account of the
    // customer on view, enabled while one is open for modifying.
    QPushButton* 客户账目按钮 = nullptr;

    // The search panel.
    QLabel* 查找信息显示标签 = nullptr;
    QComboBox* 模糊组合框 = nullptr;
    QPushButton* 查找关闭按钮 = nullptr;
    QPushButton* 查找按钮 = nullptr;
    QComboBox* 查找组合框 = nullptr;
    QFrame* 外形框3 = nullptr;
    PictureButton* 图形按钮1 = nullptr;
    QFrame* 查找进度外形框 = nullptr;
    QLineEdit* 查找编辑框 = nullptr;
    QLabel* 标签12 = nullptr;
    QLabel* 透明标签1 = nullptr;
    QCheckBox* 降序选择框 = nullptr;
    QCheckBox* 查找选择框2 = nullptr;
    QCheckBox* 查找选择框1 = nullptr;
    QDateEdit* 查找日期框1 = nullptr;
    QDateEdit* 查找日期框2 = nullptr;
    QLabel* 查找进度标签 = nullptr;
};
