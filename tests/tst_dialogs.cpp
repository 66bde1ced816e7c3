/*
 * Checks the fake that other tests use to answer boxes, and the real boxes of QtDialogs. The fake
 * tests queue answers, call the box functions and look at the recorded boxes and failures. The Qt
 * tests must act while the call blocks, so they first start a timer with whenModalShown(), whose
 * handler copies the look of the box into a Seen and closes it through press(). Their checks
 * follow once the call has returned.
 */
#include "FakeDialogs.h"
#include "widgets/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>

using Form = FakeDialogs::Form;

namespace {

// What a shown box looked like, collected while it was open and checked after it closed:
// a failed check inside the timer callback would leave the box open and hang exec().
struct Seen {
    // The starting values fail the checks made after the box has closed, so a handler that never
    // ran cannot pass for a good result: shown is false although true is wanted, owned is true
    // although false is wanted.
    bool shown = false;
    bool owned = true;
    // What press() returned: whether the requested button or key closed the box by itself.
    bool pressed = false;
    Qt::WindowModality modality = Qt::NonModal;
    QString title;
    QString text;
    // No icon has the value -1, whereas QMessageBox::NoIcon is 0 and is expected for the plain
    // box.
    int icon = -1;
    QStringList buttons;
    QString lineText;
    QString selectedText;
    // Every label of the box shows its text as it stands, never as markup.
    bool plainText = false;
};

// Runs `handle` on the modal box once exec() has shown it.
void whenModalShown(std::function<void(QWidget*)> handle, int triesLeft = 300)
{
    // The timer fires inside the event loop that exec() runs, so this has to be called before the
    // blocking call. Each try starts a new 10 ms timer; with 300 tries left after the first, the
    // search ends after about 3 seconds. The handler is copied into each one, because this
    // function has returned by then.
    QTimer::singleShot(10, [handle, triesLeft] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible())
            handle(modal);
        else if (triesLeft > 0)
            whenModalShown(handle, triesLeft - 1);
    });
}

void observe(QWidget* box, Seen& seen)
{
    seen.shown = true;
    seen.owned = box->parentWidget() != nullptr;
    seen.modality = box->windowModality();
    seen.title = box->windowTitle();
    const QList<QLabel*> labels = box->findChildren<QLabel*>();
    // A label with no text, such as one showing only an icon, has nothing to interpret and passes.
    seen.plainText = std::all_of(labels.begin(), labels.end(), [](const QLabel* label) {
        return label->text().isEmpty() || label->textFormat() == Qt::PlainText;
    });
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
        seen.buttons.append(button->text());
    // The platform decides the order of the buttons. Sorted by character code the lists are the
    // same everywhere, for example 否 before 是 and 取消 before 确定, and the expected lists are written
    // in that order.
    seen.buttons.sort();
}

// Clicks the button with exactly this text, or presses Escape when `text` is "Esc". Whatever
// does not close the box is followed by a plain reject(), so a wrong button text or an ignored
// Escape fails the test instead of hanging it in exec().
bool press(QWidget* box, const QString& text)
{
    if (text == QLatin1String("Esc")) {
        QTest::keyClick(box, Qt::Key_Escape);
    } else {
        for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
            if (button->text() == text) {
                // click() runs the button's slots before it returns, so the visibility check below
                // already sees the result.
                button->click();
                break;
            }
        }
    }
    if (!box->isVisible())
        return true;
    // The cast yields null for anything but a QDialog, so only dialogs may be passed in.
    qobject_cast<QDialog*>(box)->reject();
    return false;
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT

private:
    FakeDialogs m_dialogs;

private Q_SLOTS:
    // The intended use in every test that drives code showing boxes: a box the test did not
    // expect, or an expected one that never came, fails the test here.
    void cleanup()
    {
        QVERIFY2(m_dialogs.allAnswered(), qPrintable(m_dialogs.failureReport()));
        m_dialogs.clear();
    }

    void fakeRecordsEveryBoxWithItsShownTitle()
    {
        // Answers are queued by form, and only the boxes that return something need one;
        // information, error and plain are recorded without it.
        m_dialogs.expectQuestion(true);
        m_dialogs.expectConfirm(false);
        m_dialogs.expectInput(QStringLiteral("新名字"));
        m_dialogs.expectInput(std::nullopt);
        Dialogs& dialogs = m_dialogs;

        // No title is passed here, and the record must hold the one a user would see, 信息：.
        dialogs.information(QStringLiteral("已保存"));
        dialogs.information(QStringLiteral("导出"), QStringLiteral("已导出"));
        QCOMPARE(dialogs.question(QStringLiteral("退出"), QStringLiteral("确实要退出吗？")), true);
        QCOMPARE(dialogs.confirm(QStringLiteral("删除此客户？")), false);
        dialogs.error(QStringLiteral("无法打开数据库"));
        dialogs.plain(QStringLiteral("关于"), QStringLiteral("版本 1.0"));
        QCOMPARE(dialogs.input(QStringLiteral("改名"), QStringLiteral("新名称："),
                               QStringLiteral("旧名字")),
                 std::optional<QString>(QStringLiteral("新名字")));
        QCOMPARE(dialogs.input(QStringLiteral("改名"), QStringLiteral("新名称："), QString()),
                 std::nullopt);

        const QList<FakeDialogs::Box>& boxes = m_dialogs.boxes();
        // All 8 have to be there before the loop and boxes[6] below index into the list.
        QCOMPARE(boxes.size(), 8);
        const QList<std::tuple<Form, QString, QString>> expected = {
            {Form::Information, QStringLiteral("信息："), QStringLiteral("已保存")},
            {Form::Information, QStringLiteral("导出"), QStringLiteral("已导出")},
            {Form::Question, QStringLiteral("退出"), QStringLiteral("确实要退出吗？")},
            {Form::Confirm, QStringLiteral("提示"), QStringLiteral("删除此客户？")},
            {Form::Error, QStringLiteral("错误"), QStringLiteral("无法打开数据库")},
            {Form::Plain, QStringLiteral("关于"), QStringLiteral("版本 1.0")},
            {Form::Input, QStringLiteral("改名"), QStringLiteral("新名称：")},
            {Form::Input, QStringLiteral("改名"), QStringLiteral("新名称：")},
        };
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(FakeDialogs::formName(boxes[i].form),
                     FakeDialogs::formName(std::get<0>(expected[i])));
            QCOMPARE(boxes[i].title, std::get<1>(expected[i]));
            QCOMPARE(boxes[i].text, std::get<2>(expected[i]));
        }
        QCOMPARE(boxes[6].initialText, QStringLiteral("旧名字"));
    }

    void fakeAnswersChoicesByIndex()
    {
        m_dialogs.expectChoice(1);
        m_dialogs.expectChoice(std::nullopt);
        const QStringList choices = {QStringLiteral("甲"), QStringLiteral("乙")};

        QCOMPARE(m_dialogs.choose(QStringLiteral("选择"), QStringLiteral("一"), choices), 1);
        QCOMPARE(m_dialogs.choose(QStringLiteral("选择"), QStringLiteral("二"), choices),
                 std::nullopt);
        // Unqueued: nothing is chosen.
        QCOMPARE(m_dialogs.choose(QStringLiteral("选择"), QStringLiteral("三"), choices),
                 std::nullopt);

        QCOMPARE(m_dialogs.boxes().size(), 3);
        QCOMPARE(m_dialogs.boxes()[0].choices, choices);
        // Two calls returned no choice, but only the third is a failure: for the second, that
        // answer was queued.
        QCOMPARE(m_dialogs.failures().size(), 1);
        // The failure was provoked, so it is removed before cleanup() would report it.
        m_dialogs.clear();
    }

    void fakeAnswersInQueuedOrder()
    {
        // The two answers of each form differ, so taking them in the wrong order would fail. The
        // information box shown in between must not use one up.
        m_dialogs.expectConfirm(true);
        m_dialogs.expectConfirm(false);
        m_dialogs.expectQuestion(false);
        m_dialogs.expectQuestion(true);

        QCOMPARE(m_dialogs.confirm(QStringLiteral("一")), true);
        m_dialogs.information(QStringLiteral("不需要回答"));
        QCOMPARE(m_dialogs.confirm(QStringLiteral("二")), false);
        QCOMPARE(m_dialogs.question(QString(), QStringLiteral("三")), false);
        QCOMPARE(m_dialogs.question(QString(), QStringLiteral("四")), true);
    }

    void fakeGivesUnexpectedBoxesTheHarmlessAnswer()
    {
        // Without a queued answer each box is refused: false for question and confirm, no value
        // for input, so an unplanned box cannot approve a deletion.
        QCOMPARE(m_dialogs.question(QStringLiteral("退出"), QStringLiteral("退出？")), false);
        QCOMPARE(m_dialogs.confirm(QStringLiteral("删除？")), false);
        QCOMPARE(m_dialogs.input(QStringLiteral("改名"), QString(), QStringLiteral("旧")),
                 std::nullopt);

        const QStringList failures = m_dialogs.failures();
        QCOMPARE(failures.size(), 3);
        QVERIFY2(failures[0].contains(QLatin1String("Question"))
                     && failures[0].contains(QStringLiteral("退出？")),
                 qPrintable(failures[0]));
        QVERIFY2(failures[1].contains(QLatin1String("Confirm")), qPrintable(failures[1]));
        QVERIFY2(failures[2].contains(QLatin1String("Input")), qPrintable(failures[2]));
        QCOMPARE(m_dialogs.boxes().size(), 3);
        m_dialogs.clear();
    }

    // A Yes queued for an exit question must not approve a delete confirmation shown first;
    // the answer waits for the box it was meant for.
    void fakeKeepsAnswerOfAnotherFormQueued()
    {
        m_dialogs.expectQuestion(true);

        // The only answer queued is for a Question, so the confirmation gets false and counts as a
        // failure.
        QCOMPARE(m_dialogs.confirm(QStringLiteral("删除？")), false);
        // Still answered with true: the earlier box left the entry in the queue.
        QCOMPARE(m_dialogs.question(QStringLiteral("退出"), QStringLiteral("退出？")), true);

        const QStringList failures = m_dialogs.failures();
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures[0].contains(QLatin1String("Confirm"))
                     && failures[0].contains(QStringLiteral("删除？")),
                 qPrintable(failures[0]));
        m_dialogs.clear();
    }

    void fakeReportsUnusedAnswers()
    {
        m_dialogs.expectConfirm(true);
        m_dialogs.expectInput(QStringLiteral("没用上"));
        QCOMPARE(m_dialogs.confirm(QStringLiteral("删除？")), true);

        const QStringList failures = m_dialogs.failures();
        // The confirmation used its answer, so just the input is left over, and the report names
        // its text.
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures[0].contains(QStringLiteral("没用上")), qPrintable(failures[0]));
        QVERIFY(!m_dialogs.allAnswered());

        // clear() drops the recorded boxes and the unused answers together, so the next test
        // starts with neither.
        m_dialogs.clear();
        QVERIFY(m_dialogs.allAnswered());
        QVERIFY(m_dialogs.boxes().isEmpty());
    }

    void qtMessageBox_data()
    {
        QTest::addColumn<int>("form");
        // title is what the test passes in and shownTitle what the box must display. They differ
        // for an empty title and for confirm and error, which take no title.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("result");

        const QString ok = QStringLiteral("确定");
        const QString cancel = QStringLiteral("取消");
        // The ampersand marks the shortcut key and belongs to the text() of a button, so press()
        // needs it too.
        const QString yes = QStringLiteral("是(&Y)");
        const QString no = QStringLiteral("否(&N)");
        const QString esc = QStringLiteral("Esc");
        const int information = QMessageBox::Information;
        const int question = QMessageBox::Question;

        QTest::newRow("information, default title")
            << int(Form::Information) << QString() << QStringLiteral("信息：") << information
            << QStringList{ok} << ok << true;
        QTest::newRow("information, own title")
            << int(Form::Information) << QStringLiteral("导出") << QStringLiteral("导出")
            << information << QStringList{ok} << ok << true;
        QTest::newRow("question, yes")
            << int(Form::Question) << QStringLiteral("退出") << QStringLiteral("退出") << question
            << QStringList{no, yes} << yes << true;
        QTest::newRow("question, no")
            << int(Form::Question) << QStringLiteral("退出") << QStringLiteral("退出") << question
            << QStringList{no, yes} << no << false;
        QTest::newRow("question, escape")
            << int(Form::Question) << QStringLiteral("退出") << QStringLiteral("退出") << question
            << QStringList{no, yes} << esc << false;
        QTest::newRow("confirm, ok") << int(Form::Confirm) << QString() << QStringLiteral("提示")
                                     << question << QStringList{cancel, ok} << ok << true;
        QTest::newRow("confirm, cancel")
            << int(Form::Confirm) << QString() << QStringLiteral("提示") << question
            << QStringList{cancel, ok} << cancel << false;
        QTest::newRow("confirm, escape")
            << int(Form::Confirm) << QString() << QStringLiteral("提示") << question
            << QStringList{cancel, ok} << esc << false;
        QTest::newRow("error") << int(Form::Error) << QString() << QStringLiteral("错误")
                               << int(QMessageBox::Critical) << QStringList{ok} << ok << true;
        QTest::newRow("plain") << int(Form::Plain) << QStringLiteral("关于")
                               << QStringLiteral("关于") << int(QMessageBox::NoIcon)
                               << QStringList{ok} << ok << true;
    }

    void qtMessageBox()
    {
        QFETCH(int, form);
        QFETCH(QString, title);
        // This local variable hides the function of the same name, which is why the handler calls
        // ::press.
        QFETCH(QString, press);
        // A stored name that looks like markup.
        const QString text = QStringLiteral("客户“<a href=file:///etc/passwd>张三</a>”的资料");

        Seen seen;
        // The handler writes to locals of this function, which are still there because the box
        // call blocks until the handler has closed the box.
        whenModalShown([&](QWidget* modal) {
            observe(modal, seen);
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen.text = box->text();
                seen.icon = box->icon();
            }
            seen.pressed = ::press(modal, press);
        });

        QtDialogs dialogs;
        // Forms that return nothing leave this at true, which their data rows expect.
        bool result = true;
        switch (Form(form)) {
        case Form::Information:
            dialogs.information(title, text);
            break;
        case Form::Question:
            result = dialogs.question(title, text);
            break;
        case Form::Confirm:
            result = dialogs.confirm(text);
            break;
        case Form::Error:
            dialogs.error(text);
            break;
        case Form::Plain:
            dialogs.plain(title, text);
            break;
        case Form::Input:
        case Form::Choice:
            QFAIL("input and choice have their own tests");
        }

        QVERIFY(seen.shown);
        QVERIFY(seen.pressed);
        // No parent window, yet modal for the whole application, so the program's other windows
        // are blocked while the box is open.
        QVERIFY(!seen.owned);
        QCOMPARE(seen.modality, Qt::ApplicationModal);
        QTEST(seen.title, "shownTitle");
        // The stored text comes back with its tags, and plainText shows that the labels display
        // them instead of a link.
        QCOMPARE(seen.text, text);
        QVERIFY(seen.plainText);
        QTEST(seen.icon, "icon");
        QTEST(seen.buttons, "buttons");
        QTEST(result, "result");
    }

    void qtInput_data()
    {
        // An empty typed means that nothing is entered, so the box is accepted with its initial
        // text.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("press");
        QTest::addColumn<std::optional<QString>>("result");

        const QString accept = QStringLiteral("确认输入(&O)");
        QTest::newRow("typing replaces the selected text")
            << QStringLiteral("新名字") << accept
            << std::optional<QString>(QStringLiteral("新名字"));
        QTest::newRow("accepted untouched")
            << QString() << accept << std::optional<QString>(QStringLiteral("旧名字"));
        // The text is entered before the box is cancelled, and still no value may come back.
        QTest::newRow("cancelled")
            << QStringLiteral("新名字") << QStringLiteral("取消(&C)") << std::optional<QString>();
        QTest::newRow("escape") << QStringLiteral("新名字") << QStringLiteral("Esc")
                                << std::optional<QString>();
    }

    void qtInput()
    {
        QFETCH(QString, typed);
        QFETCH(QString, press);

        Seen seen;
        whenModalShown([&](QWidget* modal) {
            observe(modal, seen);
            if (auto* label = modal->findChild<QLabel*>())
                seen.text = label->text();
            if (auto* edit = modal->findChild<QLineEdit*>()) {
                // Read before typing, since the commit below replaces the selected text: 旧名字
                // becomes 新名字, not both joined.
                seen.lineText = edit->text();
                seen.selectedText = edit->selectedText();
                // Chinese arrives from the input method as one committed string.
                if (!typed.isEmpty()) {
                    QInputMethodEvent commit;
                    commit.setCommitString(typed);
                    // sendEvent() delivers at once, so the line holds the new text when the button
                    // is pressed.
                    QApplication::sendEvent(edit, &commit);
                }
            }
            seen.pressed = ::press(modal, press);
        });

        QtDialogs dialogs;
        const std::optional<QString> result = dialogs.input(
            QStringLiteral("改名"), QStringLiteral("<b>新名称：</b>"), QStringLiteral("旧名字"));

        QVERIFY(seen.shown);
        QVERIFY(seen.pressed);
        QVERIFY(!seen.owned);
        QCOMPARE(seen.modality, Qt::ApplicationModal);
        QCOMPARE(seen.title, QStringLiteral("改名"));
        QCOMPARE(seen.text, QStringLiteral("<b>新名称：</b>"));
        QVERIFY(seen.plainText);
        QCOMPARE(seen.lineText, QStringLiteral("旧名字"));
        QCOMPARE(seen.selectedText, QStringLiteral("旧名字"));
        QCOMPARE(seen.buttons,
                 (QStringList{QStringLiteral("取消(&C)"), QStringLiteral("确认输入(&O)")}));
        QTEST(result, "result");
    }

    void qtChoice_data()
    {
        QTest::addColumn<QString>("press");
        // closes is the expected return of press(): false for Escape, which must leave the box
        // open so that press() has to reject it.
        QTest::addColumn<bool>("closes");
        QTest::addColumn<std::optional<int>>("result");

        QTest::newRow("first") << QStringLiteral("保留我的") << true << std::optional<int>(0);
        QTest::newRow("second") << QStringLiteral("采用对方的") << true << std::optional<int>(1);
        // Neither choice is harmless, so Escape must not pick one.
        QTest::newRow("escape decides nothing")
            << QStringLiteral("Esc") << false << std::optional<int>();
    }

    void qtChoice()
    {
        QFETCH(QString, press);
        QFETCH(bool, closes);

        Seen seen;
        whenModalShown([&](QWidget* modal) {
            observe(modal, seen);
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen.text = box->text();
                seen.icon = box->icon();
            }
            seen.pressed = ::press(modal, press);
        });

        QtDialogs dialogs;
        const std::optional<int> result =
            dialogs.choose(QStringLiteral("修改冲突"), QStringLiteral("客户“张三”已在别处修改"),
                           {QStringLiteral("保留我的"), QStringLiteral("采用对方的")});

        QVERIFY(seen.shown);
        QCOMPARE(seen.pressed, closes);
        QVERIFY(!seen.owned);
        QCOMPARE(seen.modality, Qt::ApplicationModal);
        QCOMPARE(seen.title, QStringLiteral("修改冲突"));
        QCOMPARE(seen.text, QStringLiteral("客户“张三”已在别处修改"));
        QCOMPARE(seen.icon, int(QMessageBox::Warning));
        // The list shows no further button, so a user has to take one of the two.
        QCOMPARE(seen.buttons,
                 (QStringList{QStringLiteral("保留我的"), QStringLiteral("采用对方的")}));
        // After Escape the box was closed by reject(), and a close without a chosen button must
        // give no index.
        QTEST(result, "result");
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
