// Saves customers through the real window, the way a person does, for the tests that kill the
// program in the middle of it or run two copies over one database.
//
//     reliability_saver <program folder> <working folder> <name prefix> <adds, 0 = until killed>
//
// Every save is announced on stdout before the click ("pending ...") and acknowledged after
// the program reported it saved ("added <name>", "modified <bh> <phone>"). A box the program
// showed instead is printed as "box <text>" and ends the run with exit code 1. When the other
// copy changed the same customer in between, the program asks; this copy keeps its own change.
#include "FakeDesktop.h"
#include "FakeDialogs.h"
#include "FakeKeyStore.h"
#include "FakePrinterChooser.h"
#include "FakeSoundPlayer.h"
#include "Say.h"
#include "UserInput.h"

#include "os/Clock.h"
#include "shell/MainWindow.h"
#include "widgets/GridControl.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QtTest>

namespace {

class Saver {
public:
    Saver(const QString& programFolder, const QString& workingFolder)
        : m_window(programFolder, WindowSeams{&m_dialogs, &m_sounds, &m_clock, workingFolder,
                                              &m_printers, &m_desktop,
                                              /*automaticBackups=*/false, &m_keys}),
          m_form(m_window.form())
    {
        m_window.show();
        if (!QTest::qWaitForWindowExposed(&m_window))
            qFatal("the window did not show");
    }

    // False when the program showed a box instead of saving.
    bool add(const QString& name)
    {
        userInput::clickToolbarEntry(m_form.工具条1, m_form.工具条1项目[1]);
        userInput::type(m_form.姓名编辑框, name);
        userInput::type(m_form.价格编辑框, QStringLiteral("9"));
        userInput::type(m_form.成本编辑框, QStringLiteral("4"));
        QTest::mouseClick(m_form.按钮1, Qt::LeftButton);
        say(QStringLiteral("pending add %1").arg(name));
        QTest::mouseClick(m_form.保存客户信息按钮, Qt::LeftButton);
        if (!noBoxSince(0))
            return false;
        say(QStringLiteral("added %1").arg(name));
        return true;
    }

    // Gives the customer in the first grid row a new phone number.
    bool modifyFirst(const QString& phone)
    {
        GridControl* grid = m_form.主窗口高级表格;
        const QString bh = grid->cellText(1, 0);
        if (bh.isEmpty())
            return true;
        userInput::doubleClickRow(grid, 1);
        if (m_form.选择夹1->currentIndex() != 3)
            return noBoxSince(0);
        userInput::retype(m_form.电话编辑框, phone);
        say(QStringLiteral("pending modify %1 %2").arg(bh, phone));
        m_dialogs.expectChoice(0);
        QTest::mouseClick(m_form.保存客户信息按钮, Qt::LeftButton);
        // The one box a modify shows when it went through, after the choice if there was one.
        const bool asked = !m_dialogs.boxes().isEmpty()
                           && m_dialogs.boxes().first().form == FakeDialogs::Form::Choice;
        if (m_dialogs.boxes().size() != (asked ? 2 : 1)
            || m_dialogs.boxes().last().text != QStringLiteral("修改成功！点击确定后返回主界面！"))
            return noBoxSince(0);
        m_dialogs.clear();
        say(QStringLiteral("modified %1 %2").arg(bh, phone));
        return true;
    }

private:
    bool noBoxSince(int seen)
    {
        const QList<FakeDialogs::Box>& boxes = m_dialogs.boxes();
        for (int i = seen; i < boxes.size(); ++i)
            say(QStringLiteral("box %1").arg(boxes[i].text.simplified()));
        return boxes.size() == seen;
    }

    class FixedClock : public Clock {
    public:
        QDateTime now() const override { return QDateTime(QDate(2020, 1, 1), QTime(12, 0)); }
    };

    FakeDialogs m_dialogs;
    FakeSoundPlayer m_sounds;
    FixedClock m_clock;
    FakePrinterChooser m_printers;
    FakeDesktop m_desktop;
    FakeKeyStore m_keys;
    MainWindow m_window;
    const MainForm& m_form;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        say(QStringLiteral("usage: reliability_saver <program folder> <working folder> "
                           "<name prefix> <adds>"));
        return 2;
    }
    const QString prefix = args[3];
    const int adds = args[4].toInt();
    Saver saver(args[1], args[2]);
    say(QStringLiteral("ready"));
    for (int i = 1; adds == 0 || i <= adds; ++i) {
        if (!saver.add(QStringLiteral("%1-%2").arg(prefix).arg(i)))
            return 1;
        // Every third save changes a customer that is already there.
        if (i % 3 == 0 && !saver.modifyFirst(QStringLiteral("%1-m%2").arg(prefix).arg(i)))
            return 1;
    }
    return 0;
}
