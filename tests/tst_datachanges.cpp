/*
 * Drives single pages of the main form, built on a bare widget over a test database, and compares
 * what a listener heard with an exact list of texts. init() makes the window, the form and the
 * database and adds a category before it calls listen(), so the preparation is not heard. From
 * then on each connected signal appends one text to m_heard, and comparing the whole list catches
 * a missing, repeated or misplaced announcement. customersStored() shows whether the database
 * agrees with what was told.
 */
#include "FakeDialogs.h"
#include "TestDatabase.h"
#include "WindowFixture.h"

#include "db/DataChanges.h"
#include "edit/CustomerDeletion.h"
#include "edit/CustomerForm.h"
#include "form/MainFormBuilder.h"
#include "os/Configuration.h"
#include "settings/CategoryManager.h"
#include "widgets/GridControl.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Each page that changes data is built from the window's controls, the database and the seams
// alone, and every change it writes is told once, by the data library, on the database's
// DataChanges: a view that listens there sees what the user changed without the page knowing it.
class TestDataChanges : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void savedCustomerIsAnnouncedOnce();
    void refusedSaveAnnouncesNothing();
    void deletedCustomerIsAnnouncedOnce();
    void addedCategoryIsAnnouncedOnce();

private:
    // What a listener heard, in order.
    void listen();
    // Gives -1 when the count itself fails, so a failed query cannot pass for an empty table.
    qint64 customersStored();

    std::unique_ptr<QWidget> m_window;
    // Its controls are built on m_window, so it is used only between init() and cleanup(); the
    // next init() fills it anew.
    MainForm m_form;
    std::unique_ptr<TestDatabase> m_database;
    // Qt Test runs all the test functions on one object, so the boxes and the texts heard would
    // carry over to the next test if init() did not clear them.
    FakeDialogs m_dialogs;
    FakeClock m_clock;
    QStringList m_heard;
};

void TestDataChanges::init()
{
    m_window = std::make_unique<QWidget>();
    m_form = buildMainForm(m_window.get(), Configuration());
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(m_database->open(QStringLiteral("sqlcipher")), qPrintable(m_database->error()));
    Database& db = m_database->database();
    QVERIFY(db.execute(db.statements().insertCategory(QStringLiteral("虚拟主机"))));
    m_dialogs.clear();
    m_heard.clear();
    listen();
}

void TestDataChanges::cleanup()
{
    QVERIFY2(m_dialogs.allAnswered(), qPrintable(m_dialogs.failureReport()));
    m_database.reset();
    m_window.reset();
}

void TestDataChanges::listen()
{
    DataChanges* changes = &m_database->database().changes();
    // The sender is also the context object, so these connections end with the database of the
    // test. The next init() connects to a new DataChanges and nothing is heard twice.
    connect(changes, &DataChanges::customerAdded, changes,
            [this](const CustomerRecord& c) { m_heard << "customer added " + c.hostName; });
    connect(changes, &DataChanges::customerModified, changes,
            [this](const CustomerRecord& c) { m_heard << "customer modified " + c.hostName; });
    connect(changes, &DataChanges::customerDeleted, changes,
            [this](qint64 bh, const QString& name) {
                m_heard << QStringLiteral("customer deleted %1 %2").arg(bh).arg(name);
            });
    connect(changes, &DataChanges::categoryAdded, changes, [this](qint64 bh, const QString& name) {
        m_heard << QStringLiteral("category added %1 %2").arg(bh).arg(name);
    });
    connect(changes, &DataChanges::customersChanged, changes,
            [this] { m_heard << "customers changed"; });
}

qint64 TestDataChanges::customersStored()
{
    Database& db = m_database->database();
    return db.count(db.statements().countCustomers()).value_or(-1);
}

void TestDataChanges::savedCustomerIsAnnouncedOnce()
{
    CustomerForm page(m_form, m_database->database(), m_dialogs, m_clock);
    page.beginAddCustomer();
    QTest::keyClicks(m_form.姓名编辑框, "example.cn");
    QTest::keyClicks(m_form.价格编辑框, "300");
    QTest::keyClicks(m_form.成本编辑框, "120");
    QTest::mouseClick(m_form.按钮1, Qt::LeftButton);
    QTest::mouseClick(m_form.保存客户信息按钮, Qt::LeftButton);

    // The signal that names the customer comes first, the general one after it, each once.
    QCOMPARE(m_heard, (QStringList{"customer added example.cn", "customers changed"}));
    QCOMPARE(customersStored(), 1);
}

void TestDataChanges::refusedSaveAnnouncesNothing()
{
    CustomerForm page(m_form, m_database->database(), m_dialogs, m_clock);
    page.beginAddCustomer();
    QTest::mouseClick(m_form.按钮1, Qt::LeftButton);
    QTest::mouseClick(m_form.保存客户信息按钮, Qt::LeftButton);

    // The name was left empty, and the refusal is a single box about that field.
    QCOMPARE(m_dialogs.boxes().size(), 1);
    QCOMPARE(m_dialogs.boxes().first().text, QString("『客户姓名』必须填写！"));
    QVERIFY(m_heard.isEmpty());
    QCOMPARE(customersStored(), 0);
}

void TestDataChanges::deletedCustomerIsAnnouncedOnce()
{
    Database& db = m_database->database();
    // Executing the statement directly announces nothing: the list compared at the end holds the
    // deletion alone.
    QVERIFY(db.execute(db.statements().insertCustomer(WindowFixture::customer("example.cn"))));
    // The table was empty before, so the highest number is that of the customer just inserted.
    const qint64 bh = db.query({QStringLiteral("select max(bh) from khxx"), {}}).field(1).toCount();
    GridControl* grid = m_form.主窗口高级表格;
    grid->setCellText(1, 0, QString::number(bh));
    // The whole row as the grid shows it: a customer is deleted only as it was shown.
    Recordset stored = db.query(db.statements().selectCustomer(bh));
    const StoredCustomer shown = Customers::stored(stored);
    stored.close();
    // Column 0 holds the number, so the fields are shifted by one: field 0 goes to column 1.
    for (const CustomerField field : Customers::fields())
        grid->setCellText(1, int(field) + 1, shown.gridText(field));
    const CustomerForm page(m_form, db, m_dialogs, m_clock);
    CustomerDeletion deletion(m_form, db, m_dialogs, page);

    // The answer has to be prepared first, because the question is asked inside
    // deleteCustomerAt().
    m_dialogs.expectConfirm(true);
    deletion.deleteCustomerAt(1);

    QCOMPARE(m_heard, (QStringList{QStringLiteral("customer deleted %1 example.cn").arg(bh),
                                   "customers changed"}));
    QCOMPARE(customersStored(), 0);
}

void TestDataChanges::addedCategoryIsAnnouncedOnce()
{
    Database& db = m_database->database();
    CategoryManager manager(m_form, db, m_dialogs);
    m_dialogs.expectInput(QStringLiteral("独立主机"));
    QTest::mouseClick(m_form.添加分类按钮, Qt::LeftButton);

    // The number is read back from the database, so the comparison below checks the announced
    // number against the stored one.
    Recordset added = db.query(db.statements().selectCategoriesNamed(QStringLiteral("独立主机")));
    const qint64 bh = added.field(QStringLiteral("bh")).toCount();
    added.close();
    QVERIFY(bh > 0);
    // A new category brings its own signal only; "customers changed" would make the list longer
    // and fail here.
    QCOMPARE(m_heard, (QStringList{QStringLiteral("category added %1 独立主机").arg(bh)}));
}

QTEST_MAIN(TestDataChanges)
#include "tst_datachanges.moc"
