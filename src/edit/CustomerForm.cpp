/*
 * Runs the page on which a customer is added, viewed or modified. The page is in one of two modes,
 * told apart by the save button's caption; opening a stored customer starts the modify mode and
 * returning to the main page ends it. The open customer is kept twice, as texts in the boxes and
 * as the stored version in m_opened, which a save is checked against so that another seat's change
 * is not overwritten unasked. A save collects the boxes into one record, then adds it, or updates
 * the row until it is written, refused or given up.
 */
#include "edit/CustomerForm.h"

#include "common/Dialogs.h"
#include "common/TextHelpers.h"
#include "db/Categories.h"
#include "db/CustomerWrites.h"
#include "db/Database.h"
#include "edit/ChangedFields.h"
#include "edit/PriceCharFilter.h"
#include "form/MainForm.h"
#include "form/Tags.h"
#include "os/Clock.h"
#include "widgets/GridControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// The save button carries one of these two captions, and inModifyMode() tells the mode by
// comparing its text with modifyCaption. They must stay different, and code that puts another text
// on the button changes the mode.
const QString addCaption = QStringLiteral("保存");
const QString modifyCaption = QStringLiteral("修改保存");
const QString addHeading =
    QStringLiteral(" ◇新增客户信息（注：编号由系统自动生成，这里不用输入！）");
const QString modifyHeading =
    QStringLiteral(" ◇查看/修改客户信息（注：编号由系统自动生成，这里不可修改！）");
const QString addHint = QStringLiteral("欢迎使用本软件！如果要连续添加请选择［连续添加］。\r\n"
                                       "查看相关信息请点击左侧按钮！");
const QString modifyHint =
    QStringLiteral("欢迎使用本软件！修改完毕后记得保存噢！\r\n查看相关信息请点击左侧按钮！");
const QString modifyFailed = QStringLiteral("修改失败！请重新修改！");

} // namespace

CustomerForm::CustomerForm(MainForm& form, Database& database, Dialogs& dialogs, const Clock& clock)
    : m_form(form), m_database(database), m_dialogs(dialogs), m_clock(clock)
{
    new PriceCharFilter(m_form.价格编辑框);
    new PriceCharFilter(m_form.成本编辑框);
    // A stored date that cannot be read opens as 1 January 100; the boxes must hold it as it
    // is, or a save would quietly write another date.
    m_form.日期框1->setMinimumDate(QDate(100, 1, 1));
    m_form.日期框2->setMinimumDate(QDate(100, 1, 1));
    connect(m_form.保存客户信息按钮, &QPushButton::clicked, this, &CustomerForm::saveCustomer);
    connect(m_form.清空客户信息按钮, &QPushButton::clicked, this,
            &CustomerForm::clearCustomerFields);
    connect(m_form.返回客户信息按钮, &QPushButton::clicked, this, &CustomerForm::returnToMainPage);
    connect(m_form.按钮1, &QPushButton::clicked, this, &CustomerForm::computeProfit);
}

// There is no separate flag: beginViewModifyCustomer() puts the caption on once a customer has
// been read, and returnToMainPage() takes it off again.
bool CustomerForm::inModifyMode() const { return m_form.保存客户信息按钮->text() == modifyCaption; }

// Empties the text boxes only; the space type, the dates, the number in the id tag and m_opened
// stay. In modify mode the same customer is therefore still open afterwards, and saveCustomer()
// stops at the empty profit box.
void CustomerForm::clearCustomerFields()
{
    for (QLineEdit* box :
         {m_form.姓名编辑框, m_form.电话编辑框, m_form.价格编辑框, m_form.域名编辑框,
          m_form.成本编辑框, m_form.利润编辑框, m_form.QQ编辑框, m_form.邮箱编辑框})
        box->clear();
}

void CustomerForm::reloadSpaceTypeCombo()
{
    QComboBox* types = m_form.分类组合框;
    types->clear();
    // The one reader that runs to the end of its result: the list is short and uncounted.
    Recordset categories = m_database.query(m_database.statements().selectCategories());
    const Categories::Columns columns(categories);
    for (; !categories.atEnd(); categories.next())
        types->addItem(Categories::record(categories, columns).name);
    categories.close();
    // Index -1 is Qt's "no item", for a list that came back empty.
    types->setCurrentIndex(types->count() > 0 ? 0 : -1);
}

// Appended without a reload, so a space type already chosen on the page stays chosen.
void CustomerForm::addSpaceType(const QString& name) { m_form.分类组合框->addItem(name); }

// Does not set the mode itself: it relies on returnToMainPage() having ended any modify before, or
// the next save would go to modifyCustomer().
void CustomerForm::beginAddCustomer()
{
    clearCustomerFields();
    m_form.新增标签->setText(addHeading);
    reloadSpaceTypeCombo();
    m_form.选择夹1->setCurrentWidget(m_form.增修界面);
    m_form.姓名编辑框->setFocus();
}

void CustomerForm::beginViewModifyCustomer()
{
    GridControl* grid = m_form.主窗口高级表格;
    const int row = grid->cursorRow();
    beginViewModifyCustomer(truncateToInt64(parseNumberText(grid->cellText(row, 0))), row);
}

// The mode, the captions and the row tag change only after the customer has been read, so a failed
// opening leaves the page in the mode it had.
void CustomerForm::beginViewModifyCustomer(qint64 number, int row)
{
    // Must come before showStoredCustomer(), which looks the customer's space type up in this
    // list.
    reloadSpaceTypeCombo();
    Recordset customer = m_database.query(m_database.statements().selectCustomer(number));
    // A customer deleted meanwhile (from another seat of a shared database) is not opened:
    // an empty form would turn the next save into an update of nothing.
    if (customer.atEnd()) {
        customer.close();
        m_dialogs.readError();
        return;
    }
    const StoredCustomer stored = Customers::stored(customer);
    customer.close();
    showStoredCustomer(stored);
    m_form.标签2->setText(modifyHint);
    // CustomerDeletion reads this row back to find the customer on view in the grid, even when the
    // grid's cursor has moved since.
    setTag(m_form.保存客户信息按钮, QString::number(row));
    m_form.新增标签->setText(modifyHeading);
    m_form.连续添加客户信息选择框->setEnabled(false);
    m_form.保存客户信息按钮->setText(modifyCaption);
    m_form.选择夹1->setCurrentWidget(m_form.增修界面);
    m_form.姓名编辑框->setFocus();
}

// Replaces whatever is typed on the page. Besides the opening of a customer, it serves when the
// user takes over another seat's version and when a change made elsewhere is shown.
void CustomerForm::showStoredCustomer(const StoredCustomer& customer)
{
    const auto text = [&](CustomerField field) { return customer.value(field).toDisplayText(); };
    // The boxes take the day alone; a time of day stored with it remains in m_opened.
    const auto day = [&](CustomerField field) { return customer.value(field).toDate().date(); };
    m_form.姓名编辑框->setText(text(CustomerField::HostName));
    m_form.电话编辑框->setText(text(CustomerField::Phone));
    m_form.QQ编辑框->setText(text(CustomerField::Qq));
    m_form.邮箱编辑框->setText(text(CustomerField::Email));
    m_form.域名编辑框->setText(text(CustomerField::Domain));
    m_form.价格编辑框->setText(text(CustomerField::Price));
    m_form.成本编辑框->setText(text(CustomerField::Cost));
    m_form.利润编辑框->setText(text(CustomerField::Profit));
    // A space type that is no longer a category leaves the first category selected.
    const int type = m_form.分类组合框->findText(text(CustomerField::Category),
                                                 Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (type >= 0)
        m_form.分类组合框->setCurrentIndex(type);
    m_form.日期框1->setDate(day(CustomerField::Expiry));
    m_form.日期框2->setDate(day(CustomerField::PurchaseDate));
    const QString number = QString::number(customer.number);
    m_form.id->setText(QStringLiteral("本记录编号为：【") + number + QStringLiteral("】"));
    // The label shows the number inside a sentence, so the bare number goes into the tag, where
    // enteredCustomer() and the checks at the end read it.
    setTag(m_form.id, number);
    // From here on this is the version a save expects to find in the database, so it has to change
    // together with what the boxes show.
    m_opened = customer;
    m_form.客户账目按钮->setEnabled(true);
}

// Profit is price less cost: 120 and 45.5 give 74.5. It runs only on the button's click, so a
// later change of price or cost leaves the profit box as it was.
void CustomerForm::computeProfit()
{
    const double profit =
        parseNumberText(m_form.价格编辑框->text()) - parseNumberText(m_form.成本编辑框->text());
    m_form.利润编辑框->setText(formatNumberText(profit));
}

CustomerRecord CustomerForm::enteredCustomer() const
{
    CustomerRecord customer;
    customer.number = truncateToInt64(parseNumberText(tag(m_form.id).toString()));
    // The name is stripped before saveCustomer() tests it, so one that has nothing left is refused
    // as missing.
    customer.hostName = removeAllSpaces(m_form.姓名编辑框->text());
    customer.phone = m_form.电话编辑框->text();
    customer.qq = m_form.QQ编辑框->text();
    customer.email = m_form.邮箱编辑框->text();
    customer.domain = m_form.域名编辑框->text();
    customer.category = m_form.分类组合框->currentText();
    // The boxes are numbered the other way round from what one might expect: 日期框2 is the purchase
    // date and 日期框1 the expiry, as in showStoredCustomer().
    customer.purchaseDate = m_form.日期框2->date();
    customer.expiry = m_form.日期框1->date();
    customer.price = m_form.价格编辑框->text();
    customer.cost = m_form.成本编辑框->text();
    customer.profit = m_form.利润编辑框->text();
    return customer;
}

void CustomerForm::saveCustomer()
{
    if (m_form.利润编辑框->text().isEmpty()) {
        m_dialogs.plain(QStringLiteral("信息："), QStringLiteral("请计算利润！"));
        return;
    }
    const CustomerRecord customer = enteredCustomer();
    if (customer.hostName.isEmpty()) {
        m_dialogs.information(QStringLiteral("『客户姓名』必须填写！"));
        return;
    }
    if (inModifyMode())
        modifyCustomer(customer);
    else
        addCustomer(customer);
}

// When the database refuses, the boxes keep what was typed and the user can save again; they are
// cleared only after a successful add.
void CustomerForm::addCustomer(const CustomerRecord& customer)
{
    if (!CustomerWrites(m_database).add(customer)) {
        m_dialogs.information(QStringLiteral("添加错误！"));
        return;
    }
    clearCustomerFields();
    // The space type and both dates stay for the next customer.
    if (m_form.连续添加客户信息选择框->isChecked())
        m_form.姓名编辑框->setFocus();
    else
        m_form.选择夹1->setCurrentWidget(m_form.主界面);
}

// Each turn tries the update against m_opened. Say the phone was A when opened and another seat
// saved B: the first try changes 0 rows, the read finds B, and if the user keeps his own version
// m_opened becomes B and the second try matches. A third version saved in between only brings the
// question again.
void CustomerForm::modifyCustomer(const CustomerRecord& customer)
{
    if (!m_opened) {
        m_dialogs.information(modifyFailed);
        return;
    }
    for (;;) {
        const std::optional<qint64> changed =
            CustomerWrites(m_database).modifyAsOpened(customer, *m_opened);
        if (!changed) {
            m_dialogs.information(modifyFailed);
            return;
        }
        // A driver that cannot count rows (-1) leaves the guarded update to stand on its own.
        if (*changed != 0)
            break;
        // Zero rows does not tell a changed customer from a deleted one; reading the row by its
        // number does.
        Recordset stored =
            m_database.query(m_database.statements().selectCustomer(m_opened->number));
        if (!stored.isOpen()) {
            m_dialogs.information(modifyFailed);
            return;
        }
        if (stored.atEnd()) {
            stored.close();
            offerToAddAgain(customer);
            return;
        }
        const StoredCustomer theirs = Customers::stored(stored);
        stored.close();
        if (m_opened->differingFields(theirs).isEmpty()) {
            // The row reads back exactly as opened, yet the engine did not find it equal: a
            // value that does not survive the way back into a comparison (a text the engine
            // keeps in another form than it hands out). Nobody changed it: it is written by
            // its number, as before there were several seats.
            if (!CustomerWrites(m_database).modify(customer)) {
                m_dialogs.information(modifyFailed);
                return;
            }
            break;
        }
        if (!keepMineOver(theirs))
            return;
        // Mine goes over the version the user was shown, and over nothing newer.
        m_opened = theirs;
    }
    m_dialogs.information(QStringLiteral("修改成功！点击确定后返回主界面！"));
    returnToMainPage();
}

// True only for the first button. Taking the other version also makes it the new m_opened, through
// showStoredCustomer(), so the next save is checked against it.
bool CustomerForm::keepMineOver(const StoredCustomer& theirs)
{
    const QStringList lines = ChangedFields(m_form).between(*m_opened, theirs);
    // The number is filled in first and the changes last, so a "%1" or "%2" inside a customer's
    // text is not taken for a place to fill.
    const QString text =
        QStringLiteral("您打开这位客户（编号 %1）之后，别处修改并保存了它：\n\n%2\n\n"
                       "保留我的修改：用本页的内容覆盖别处的修改。\n"
                       "采用对方的修改：放弃本页的修改，页面改为显示现在保存的内容。")
            .arg(theirs.number)
            .arg(lines.join(QLatin1Char('\n')));
    const std::optional<int> choice =
        m_dialogs.choose(QStringLiteral("客户已在别处修改"), text,
                         {QStringLiteral("保留我的修改"), QStringLiteral("采用对方的修改")});
    if (choice == 1)
        showStoredCustomer(theirs);
    // Without a choice nothing is written and the page stays as typed; saving asks again.
    return choice == 0;
}

// Needs m_opened to be set, which modifyCustomer() has checked. If the box is closed without a
// choice, or the add fails, the page stays in modify mode as typed, and another save that still
// finds the row gone leads here again.
void CustomerForm::offerToAddAgain(const CustomerRecord& customer)
{
    const QString text =
        QStringLiteral("您打开这位客户（编号 %1）之后，别处删除了它，本页的修改没有保存。\n\n"
                       "重新添加为新客户：把本页的内容作为一位新客户添加，编号由系统重新生成。\n"
                       "放弃修改：不保存本页的内容，返回主界面。")
            .arg(m_opened->number);
    const std::optional<int> choice =
        m_dialogs.choose(QStringLiteral("客户已在别处删除"), text,
                         {QStringLiteral("重新添加为新客户"), QStringLiteral("放弃修改")});
    if (choice == 1) {
        returnToMainPage();
        return;
    }
    if (choice != 0)
        return;
    CustomerRecord added = customer;
    // The record still carries the number of the deleted row; the new customer is not to claim it.
    added.number = 0;
    if (!CustomerWrites(m_database).add(added)) {
        m_dialogs.information(QStringLiteral("添加错误！"));
        return;
    }
    m_dialogs.information(QStringLiteral("已作为新客户重新添加！点击确定后返回主界面！"));
    returnToMainPage();
}

// In add mode only the page is switched. In modify mode the caption, the id tag and m_opened are
// reset together, since each of them marks a customer as open.
void CustomerForm::returnToMainPage()
{
    m_form.选择夹1->setCurrentWidget(m_form.主界面);
    if (!inModifyMode())
        return;
    m_form.连续添加客户信息选择框->setEnabled(true);
    m_form.保存客户信息按钮->setText(addCaption);
    m_form.标签2->setText(addHint);
    m_form.新增标签->setText(addHeading);
    clearCustomerFields();
    m_form.日期框1->setDate(m_clock.now().date());
    m_form.id->clear();
    setTag(m_form.id, QString());
    m_opened.reset();
    m_form.客户账目按钮->setEnabled(false);
}

// Does nothing unless this very customer is open; then unsaved typing gives way to the stored
// version.
void CustomerForm::showChangedElsewhere(const StoredCustomer& now)
{
    if (inModifyMode() && truncateToInt64(parseNumberText(tag(m_form.id).toString())) == now.number)
        showStoredCustomer(now);
}

void CustomerForm::leaveDeletedCustomer(qint64 number)
{
    // The mode is tested first because the id tag is empty once a customer has been closed, and
    // holds no number to compare.
    if (inModifyMode() && truncateToInt64(parseNumberText(tag(m_form.id).toString())) == number)
        returnToMainPage();
}
