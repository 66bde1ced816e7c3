// Reminders by mail against a real SMTP server on loopback (scripts/throwaway-smtp), on every
// engine: what the server receives (recipients, decoded subject and body, no header beyond the
// message's own), one message per address and step, the sent log that never lets a step go
// twice, and the faults of a real server: down, refusing the login, silent, refusing one
// recipient, dropping the connection, and the sender killed in the middle of a batch.
#include "TestDatabase.h"

#include "TestSmtpServer.h"
#include "common/TextHelpers.h"

#include "db/SchemaSteps.h"
#include "db/mail/MailAddress.h"
#include "db/mail/MailTemplate.h"
#include "db/mail/ReminderSending.h"
#include "db/mail/SentLog.h"
#include "os/Clock.h"
#include "os/IniFile.h"
#include "os/MailPassword.h"
#include "os/SystemKeyStore.h"

#include <QProcess>
#include <QtTest>

#include <csignal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Tests move time by assigning `time`; nothing else advances it. Planning and sending both read
// the date through this clock, so a test can jump days or a year ahead without waiting.
class FixedClock : public Clock {
public:
    QDateTime now() const override { return time; }
    QDateTime time;
};

// A port on loopback that accepts connections (the system does, from its backlog) and never
// says a word; closed, a port where nothing listens.
class SilentPort {
public:
    // Gets a free port from the system. A failure at any step leaves the port at 0, which the user
    // of this class has to check for.
    SilentPort()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        // The braces zero the whole structure, so sin_port is 0 and bind lets the kernel pick an
        // unused port.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The order matters: the port number exists only after bind, and getsockname then writes
        // it over `address`. Without listen, connections would be refused instead of being
        // accepted and left unanswered.
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) == 0
            && ::listen(m_socket, 8) == 0
            && ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~SilentPort() { close(); }
    int port() const { return m_port; }
    // May be called more than once: a test can close the port early and the destructor calls this
    // again. port() keeps returning the old number afterwards, which is how a test gets a port
    // where nothing listens.
    void close()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        // Marks the descriptor as gone, so that a second call cannot close an unrelated one that
        // has since been given the same number.
        m_socket = -1;
    }

private:
    int m_socket = -1;
    int m_port = 0;
};

} // namespace

// Qt Test runs each slot once per engine row, and again for each row of its own _data function.
// init() gives every run its own fixture, an empty sent log, a mail domain and a clock. The usual
// path is add() for customers, send() for a batch, then a comparison of three things: the returned
// summary, what the server received, and the sent log.
class TestMailSending : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();

    void serverReceivesTheMessageAsComposed_data();
    void serverReceivesTheMessageAsComposed();
    void oneMessagePerAddressAndStepListingItsServices();
    void aStepGoesOnceUntilARenewalMovesTheExpiry();
    void twoSeatsClaimAReminderOnce();
    void databaseOfTheLedgersVersionGetsTheLogAsItOpens();
    void addressesThatHideMoreAreNeverSent_data();
    void addressesThatHideMoreAreNeverSent();
    void unknownPlaceholderStopsBeforeSending();
    void serverFaultsStopTheBatchAndAreLogged_data();
    void serverFaultsStopTheBatchAndAreLogged();
    void oneRefusedRecipientAmongSeveral();
    void droppedConnectionInTheMiddleOfABatch();
    void cancelledBatchStopsBeforeTheNextMessage();
    void senderNameAndAddressCannotAddAnAddress_data();
    void senderNameAndAddressCannotAddAnAddress();
    void killedSenderLeavesOneInFlightAndTheLogSaysSo();

private:
    // Valid only between init() and cleanup(), while the fixture exists.
    Database& db() { return m_fixture->database(); }
    qint64 add(const QString& email, int daysLeft, const QString& domain = QString());
    ReminderSending::Summary send(const MailSettings& settings, const QString& password,
                                  bool chosen = false);
    // The default is the real time, not m_clock. It matters for entries still marked as sending,
    // because `now` decides whether they count as interrupted.
    QList<SentLog::Entry> log(const QDateTime& now = QDateTime::currentDateTimeUtc());
    // set.ini for a headless run over this database, and with `keyring` the database key and
    // the mail password in the test keyring.
    bool writeSettings(const MailSettings& settings, bool keyring);

    std::unique_ptr<TestDatabase> m_fixture;
    // Kept for writeSettings(), which needs the engine's configuration again when it writes the
    // ini file.
    QString m_engine;
    // Addresses are built on this domain and receivedFor() is asked for it, so the message counts
    // leave out mail to other domains on the same server.
    QString m_domain;
    FixedClock m_clock;
};

// These are global rows: the `engine` column is read with QFETCH_GLOBAL, and the whole set of
// tests repeats for each row.
void TestMailSending::initTestCase_data() { TestDatabase::addEngineRows(); }

void TestMailSending::init()
{
    // Both checks come before the fixture is made, so a missing server or engine skips the test
    // instead of failing it.
    if (!TestSmtpServer::isRunning())
        QSKIP("MOYUAN_TEST_SMTP_DIR is not set: scripts/test starts the SMTP server");
    QFETCH_GLOBAL(QString, engine);
    const QString unavailable = TestDatabase::unavailableReason(engine);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    m_engine = engine;
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY2(m_fixture->open(engine), qPrintable(m_fixture->error()));
    // Log sizes are compared with exact numbers, and a row left for the same record, expiry and
    // step would make a new claim come back as Taken.
    QVERIFY(db().execute({QStringLiteral("delete from sent_reminders"), {}}));
    m_domain = TestSmtpServer::freshDomain();
    // Starts at the real time because log() and the sender program do not use this clock. Tests
    // that need another day move it from here.
    m_clock.time = QDateTime::currentDateTime();
}

void TestMailSending::cleanup() { m_fixture.reset(); }

qint64 TestMailSending::add(const QString& email, int daysLeft, const QString& domain)
{
    CustomerRecord c;
    c.hostName = QStringLiteral("客户") + email.section(u'@', 0, 0);
    c.email = email;
    c.domain =
        domain.isEmpty() ? QStringLiteral("www.") + email.section(u'@', 0, 0) + ".cn" : domain;
    c.category = QStringLiteral("虚拟主机");
    c.purchaseDate = QDate(2025, 1, 1);
    c.expiry = m_clock.now().date().addDays(daysLeft);
    c.price = QStringLiteral("300");
    if (!db().execute(db().statements().insertCustomer(c)))
        return -1;
    // The highest number is taken as that of the row just inserted, which holds as long as nothing
    // else inserts between the two statements.
    Recordset last = db().query({QStringLiteral("select max(bh) from khxx"), {}});
    return last.field(1).toCount();
}

// Runs the whole chain: candidates from the database, a plan for today's date, then the batch
// through a real SMTP transport. Calling it again with the clock moved acts as a later run, since
// what was sent before is remembered only in the database.
ReminderSending::Summary TestMailSending::send(const MailSettings& settings,
                                               const QString& password, bool chosen)
{
    const QDate today = m_clock.now().date();
    // No value means the customers could not be read; the caller then gets an empty summary and no
    // connection is attempted.
    const std::optional<QList<CustomerRecord>> customers =
        ReminderPlanner::candidates(db(), settings.steps, today);
    if (!customers)
        return {};
    // One transport serves the whole batch. The lambda below holds it by reference, so it has to
    // outlive run().
    SmtpTransport transport(settings, password);
    return ReminderSending::run(
        db(), ReminderPlanner::plan(*customers, settings, today, chosen), settings,
        [&](const SmtpTransport::Mail& mail) { return transport.send(mail); }, m_clock);
}

// A failed read comes back as an empty list, so compare the size before taking first() or an
// index.
QList<SentLog::Entry> TestMailSending::log(const QDateTime& now)
{
    return SentLog::read(db(), {}, now).value_or(QList<SentLog::Entry>());
}

void TestMailSending::serverReceivesTheMessageAsComposed_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("unverified");
    QTest::newRow("SSL/TLS") << int(TestSmtpServer::Port::Tls) << false;
    QTest::newRow("STARTTLS") << int(TestSmtpServer::Port::StartTls) << false;
    QTest::newRow("none") << int(TestSmtpServer::Port::Plain) << false;
    // The server's own certificate, which no authority vouches for, accepted by choice.
    QTest::newRow("unverified accepted") << int(TestSmtpServer::Port::Tls) << true;
}

void TestMailSending::serverReceivesTheMessageAsComposed()
{
    QFETCH(int, port);
    QFETCH(bool, unverified);
    MailSettings settings = TestSmtpServer::settings(TestSmtpServer::Port(port));
    if (unverified) {
        // Takes away the certificate the server would be checked against, so only the acceptance
        // set on the next line can let the connection through. The same clearing without
        // acceptance is the "certificate" fault further down.
        settings.certificateFile.clear();
        settings.acceptUnverifiedCertificate = true;
    }
    // Set so that Reply-To is among the headers compared at the end.
    settings.replyTo = QStringLiteral("service@example.com");
    // A subject long enough to need several encoded words, and a body with every kind of line.
    settings.steps = {{-7,
                       QStringLiteral("续费提醒：{域名} 将于 {到期时间} 到期，请尽快办理续费，"
                                      "以免网站停止访问 — {店名}"),
                       QStringLiteral("{主机名} 您好：\n{服务列表}\n.\n联系：{联系方式}")}};
    // Five days left falls inside the step that starts seven days before expiry, so exactly one
    // message is due.
    add("alice@" + m_domain, 5, QStringLiteral("www.墨鸢.cn"));

    const ReminderSending::Summary summary = send(settings, TestSmtpServer::password());
    QVERIFY2(summary.allWent(), qPrintable(summary.stoppedBecause));
    QCOMPARE(summary.count(ReminderSending::Delivery::State::Sent), 1);

    const QList<TestSmtpServer::Received> received = TestSmtpServer::receivedFor(m_domain);
    QCOMPARE(received.size(), 1);
    const TestSmtpServer::Received& mail = received.first();
    // The recipients and the To header are compared separately, because SMTP delivers to the
    // recipients named in the dialogue, whatever the header says.
    QCOMPARE(mail.to, QStringList{"alice@" + m_domain});
    QCOMPARE(mail.from, QStringLiteral("shop@example.com"));
    const QString expiry = formatDateText(m_clock.now().date().addDays(5));
    QCOMPARE(mail.subject,
             QStringLiteral("续费提醒：www.墨鸢.cn 将于 %1 到期，请尽快办理续费，以免网站"
                            "停止访问 — 墨鸢主机")
                 .arg(expiry));
    QCOMPARE(mail.fromHeader, QStringLiteral("墨鸢主机 <shop@example.com>"));
    QCOMPARE(mail.toHeader, "alice@" + m_domain);
    // The line with a single dot is the delicate one: in SMTP it marks the end of the message, so
    // it arrives only if the sender escapes it. Had it not been escaped, the contact line after it
    // would be lost.
    QCOMPARE(
        mail.body.trimmed(),
        QStringLiteral("客户alice 您好：\nwww.墨鸢.cn  客户alice  虚拟主机  到期时间 %1（还有 5 "
                       "天）  续费价格 300 元\n.\n联系：QQ 10000")
            .arg(expiry));
    // Sorted because the order of headers does not matter here. The list is compared whole, so one
    // extra header, such as Bcc, fails the test.
    QStringList headers = mail.headers;
    headers.sort(Qt::CaseInsensitive);
    QCOMPARE(headers, (QStringList{"Content-Type", "Date", "From", "Message-ID", "Mime-Version",
                                   "Reply-To", "Subject", "To"}));

    const QList<SentLog::Entry> entries = log();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().outcome, SentLog::Outcome::Sent);
    QCOMPARE(entries.first().step, -7);
    QCOMPARE(entries.first().address, "alice@" + m_domain);
    // 250 is the SMTP code for an accepted command, so the log keeps the server's own answer and
    // not just the outcome.
    QVERIFY2(entries.first().reply.contains(QLatin1String("250")),
             qPrintable(entries.first().reply));
}

void TestMailSending::oneMessagePerAddressAndStepListingItsServices()
{
    const MailSettings settings = TestSmtpServer::settings();
    // Two services of one address in the 7-day step, one of it in the 30-day step, and one of
    // another address; an address written in capitals is the same address.
    add("bob@" + m_domain, 3, "a.cn");
    // The domain in capitals differs from m_domain only by case, so a grouping that compared
    // letters exactly would send bob a third message.
    add("BOB@" + m_domain.toUpper(), 6, "b.cn");
    add("bob@" + m_domain, 20, "c.cn");
    add("carol@" + m_domain, 4, "d.cn");
    add("nobody-due@" + m_domain, 60, "e.cn");

    const ReminderSending::Summary summary = send(settings, TestSmtpServer::password());
    QVERIFY2(summary.allWent(), qPrintable(summary.stoppedBecause));
    const QList<TestSmtpServer::Received> received = TestSmtpServer::receivedFor(m_domain);
    QCOMPARE(received.size(), 3);
    QStringList seen;
    for (const TestSmtpServer::Received& mail : received) {
        QCOMPARE(mail.to.size(), 1);
        QStringList domains;
        // Checks the domains in a fixed order, so the text built for each message does not depend
        // on how its services are listed. For bob's 7-day message it gives "a.cn,b.cn".
        for (const QString& d : {"a.cn", "b.cn", "c.cn", "d.cn", "e.cn"})
            if (mail.body.contains(d))
                domains << d;
        seen << mail.to.first().toLower() + " " + domains.join(',');
    }
    // The order in which the messages went out is not under test.
    seen.sort();
    QCOMPARE(seen, (QStringList{"bob@" + m_domain + " a.cn,b.cn", "bob@" + m_domain + " c.cn",
                                "carol@" + m_domain + " d.cn"}));
    // The log counts services, not messages: three messages went out, but a.cn, b.cn, c.cn and
    // d.cn each have an entry. e.cn, with 60 days left, has none.
    QCOMPARE(log().size(), 4);
}

void TestMailSending::aStepGoesOnceUntilARenewalMovesTheExpiry()
{
    const MailSettings settings = TestSmtpServer::settings();
    // Six days leave some room: if the hour added below crosses midnight, five days are left and
    // the service is still in the 7-day step.
    const qint64 dave = add("dave@" + m_domain, 6);
    QVERIFY(send(settings, TestSmtpServer::password()).allWent());
    // The next hour, the next day: the same step is not sent again.
    m_clock.time = m_clock.time.addSecs(3600);
    ReminderSending::Summary again = send(settings, TestSmtpServer::password());
    QCOMPARE(again.count(ReminderSending::Delivery::State::AlreadySent), 1);
    QCOMPARE(again.count(ReminderSending::Delivery::State::Sent), 0);
    QCOMPARE(TestSmtpServer::receivedFor(m_domain).size(), 1);
    // Five days later the 1-day step is due: a message of its own.
    m_clock.time = m_clock.time.addDays(5);
    QCOMPARE(
        send(settings, TestSmtpServer::password()).count(ReminderSending::Delivery::State::Sent),
        1);
    QCOMPARE(TestSmtpServer::receivedFor(m_domain).size(), 2);

    // Renewed by a year, then a year on the steps come again for the new expiry.
    CustomerRecord renewed;
    // Reads the stored row back and changes only the expiry, so the update writes the other fields
    // as they were.
    Recordset row = db().query(db().statements().selectCustomer(dave));
    renewed = Customers::record(row, Customers::Columns(row));
    renewed.expiry = renewed.expiry.addYears(1);
    QVERIFY(db().execute(db().statements().updateCustomer(renewed)));
    m_clock.time = m_clock.time.addYears(1);
    QCOMPARE(
        send(settings, TestSmtpServer::password()).count(ReminderSending::Delivery::State::Sent),
        1);
    QCOMPARE(TestSmtpServer::receivedFor(m_domain).size(), 3);
    // Two entries for the old expiry, steps -7 and -1, and one for the new expiry. The renewal
    // adds to the log and does not clear it.
    QCOMPARE(log().size(), 3);
}

// Works on the log directly, with no customer and no mail: record 7 need not exist for a claim.
// The two Database objects stand for two programs, and the result depends on the order of the
// calls, since each claim changes what the next one finds.
void TestMailSending::twoSeatsClaimAReminderOnce()
{
    QFETCH_GLOBAL(QString, engine);
    const QDate expiry(2027, 3, 1);
    const QDateTime now = QDateTime::currentDateTime();
    QCOMPARE(SentLog::claim(db(), 7, expiry, -7, "a@x.test", now), SentLog::Claim::Claimed);
    // Another seat on the same database: the table, not the program, refuses the second.
    Database other;
    // The same configuration and program folder, so that the second connection reaches the same
    // database as the fixture.
    Configuration configuration = TestDatabase::configuration(engine);
    QVERIFY(other.open(configuration, m_fixture->programFolder()));
    QCOMPARE(SentLog::claim(other, 7, expiry, -7, "a@x.test", now), SentLog::Claim::Taken);
    // Changing only the step, or only the expiry as in the next check, makes it a different
    // reminder that can be claimed afresh.
    QCOMPARE(SentLog::claim(other, 7, expiry, -1, "a@x.test", now), SentLog::Claim::Claimed);
    QCOMPARE(SentLog::claim(other, 7, expiry.addYears(1), -7, "a@x.test", now),
             SentLog::Claim::Claimed);
    // A failed send is taken again by one seat only.
    QVERIFY(SentLog::record(db(), 7, expiry, -7, now, SentLog::Outcome::Failed, "x", now));
    // The retry puts the entry back in flight at now + 1, so the other seat asking at that same
    // moment is refused.
    QCOMPARE(SentLog::claim(other, 7, expiry, -7, "a@x.test", now.addSecs(1)),
             SentLog::Claim::Retried);
    QCOMPARE(SentLog::claim(db(), 7, expiry, -7, "a@x.test", now.addSecs(1)),
             SentLog::Claim::Taken);
    // A send left 'sending' is someone's in flight, until it is clearly abandoned.
    QCOMPARE(SentLog::claim(db(), 7, expiry, -7, "a@x.test", now.addSecs(600)),
             SentLog::Claim::Taken);
    // The retry above was claimed at now + 1, so adding the limit plus 2 makes the entry one
    // second older than the limit.
    QCOMPARE(SentLog::claim(db(), 7, expiry, -7, "a@x.test",
                            now.addSecs(SentLog::abandonedAfterSeconds + 2)),
             SentLog::Claim::AfterInterruption);
    // Taking over an abandoned send starts its time again, so a second seat at the same moment
    // finds it in flight and not abandoned.
    QCOMPARE(SentLog::claim(other, 7, expiry, -7, "a@x.test",
                            now.addSecs(SentLog::abandonedAfterSeconds + 2)),
             SentLog::Claim::Taken);
}

void TestMailSending::databaseOfTheLedgersVersionGetsTheLogAsItOpens()
{
    QFETCH_GLOBAL(QString, engine);
    // Leaves an entry behind before the table is dropped. The same claim succeeds again at the
    // end, which shows that the table was made anew and holds nothing.
    QVERIFY(SentLog::claim(db(), 3, QDate(2027, 3, 1), -7, "a@x.test", m_clock.now())
            == SentLog::Claim::Claimed);
    QVERIFY(db().execute({QStringLiteral("drop table sent_reminders"), {}}));
    QVERIFY(db().execute({QStringLiteral("update schema_version set version = 2"), {}}));
    // Opening is what brings the schema up to date: it finds version 2 and has to create the
    // missing table on the way to the current version.
    QVERIFY(db().open(TestDatabase::configuration(engine), m_fixture->programFolder()));
    QCOMPARE(db().schemaVersion(), currentSchemaVersion());
    QCOMPARE(log().size(), 0);
    QCOMPARE(SentLog::claim(db(), 3, QDate(2027, 3, 1), -7, "a@x.test", m_clock.now()),
             SentLog::Claim::Claimed);
}

// %1 stands for the test's domain, so a message to either address in a row would show up in
// receivedFor(). The reasons are compared as whole texts.
void TestMailSending::addressesThatHideMoreAreNeverSent_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("reason");
    QTest::newRow("second address") << "eve@%1, mallory@%1"
                                    << "邮箱里不止一个地址";
    QTest::newRow("semicolon") << "eve@%1;mallory@%1"
                               << "邮箱里不止一个地址";
    QTest::newRow("header") << "eve@%1\r\nBcc: mallory@%1"
                            << "邮箱里有换行或控制字符";
    QTest::newRow("display name") << "Eve <mallory@%1>"
                                  << "不是一个有效的邮件地址";
    QTest::newRow("empty") << ""
                           << "没有填写邮箱";
}

void TestMailSending::addressesThatHideMoreAreNeverSent()
{
    QFETCH(QString, email);
    QFETCH(QString, reason);
    // One arg() call replaces both %1 marks of a row. The empty address has none, and arg() would
    // print a warning for it.
    add(email.contains("%1") ? email.arg(m_domain) : email, 5);
    // A valid address beside the bad one: the bad record must be set aside without holding up the
    // rest of the batch.
    add("frank@" + m_domain, 5);
    const ReminderSending::Summary summary =
        send(TestSmtpServer::settings(), TestSmtpServer::password());
    QCOMPARE(summary.unsendable.size(), 1);
    QCOMPARE(summary.unsendable.first().reason, reason);
    QVERIFY(ReminderSending::line(summary.unsendable.first()).startsWith("无法发送"));
    const QList<TestSmtpServer::Received> received = TestSmtpServer::receivedFor(m_domain);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().to, QStringList{"frank@" + m_domain});
    // The one entry is frank's. An address that cannot be sent to is reported in the summary but
    // never claimed in the log.
    QCOMPARE(log().size(), 1);
}

void TestMailSending::unknownPlaceholderStopsBeforeSending()
{
    MailSettings settings = TestSmtpServer::settings();
    // {域名} is a known placeholder between two unknown ones, so the message has to name just the
    // other two, in the order they appear.
    settings.steps[1].body = QStringLiteral("{客户姓名} 您好，{域名} 即将到期。{价钱}");
    const QString error = ReminderPlanner::templateError(settings);
    QVERIFY2(error.contains(QStringLiteral("“7 天前”的模板里有不认识的占位符：{客户姓名}、{价钱}")),
             qPrintable(error));
    // Known names are left out, the unknown one is returned with its braces, and an empty pair of
    // braces is not reported.
    QCOMPARE(MailTemplate::unknownPlaceholders(QStringLiteral("{主机名}{服务列表} {不存在} {}")),
             QStringList{"{不存在}"});
    // A value that looks like a placeholder stays as typed.
    CustomerRecord c;
    c.hostName = QStringLiteral("{价格}");
    c.price = QStringLiteral("9");
    // Values must go in during a single pass. Replacing one placeholder after another would turn
    // the host name "{价格}" into the price and give "9:9".
    QCOMPARE(
        MailTemplate::filledIn(QStringLiteral("{主机名}:{价格}"), {{c}, QDate(2027, 1, 1), {}, {}}),
        QStringLiteral("{价格}:9"));

    // The headless run refuses before anything goes.
    add("grace@" + m_domain, 5);
    settings.sendAutomatically = true;
    // No password is stored for this run: the template has to be refused before one is needed.
    QVERIFY(writeSettings(settings, false));
    QProcess sender;
    sender.start(QStringLiteral(SENDER_PROGRAM), {m_fixture->programFolder()});
    QVERIFY(sender.waitForFinished(30000));
    QCOMPARE(sender.exitCode(), 2);
    QVERIFY(QString::fromUtf8(sender.readAllStandardOutput()).contains("{客户姓名}"));
    QCOMPARE(TestSmtpServer::receivedFor(m_domain).size(), 0);
}

// The kind travels as an int, which a test column takes without registering the enum. The messages
// are fragments, so the timeout row leaves out the number of seconds that stands before it.
void TestMailSending::serverFaultsStopTheBatchAndAreLogged_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("server down") << "down" << int(SmtpTransport::Result::Kind::Unreachable)
                                 << "无法连接邮件服务器";
    QTest::newRow("login refused")
        << "login" << int(SmtpTransport::Result::Kind::LoginRefused) << "邮件服务器拒绝登录";
    QTest::newRow("no answer") << "silent" << int(SmtpTransport::Result::Kind::TimedOut)
                               << "秒内没有回应";
    QTest::newRow("unverified certificate")
        << "certificate" << int(SmtpTransport::Result::Kind::Certificate) << "证书无法验证";
}

// Tries each fault twice, first on the transport alone for the exact kind of result, then through
// a whole batch for what the summary and the log make of it. A last run with good settings shows
// that nothing was lost.
void TestMailSending::serverFaultsStopTheBatchAndAreLogged()
{
    QFETCH(QString, fault);
    QFETCH(int, kind);
    QFETCH(QString, message);
    MailSettings settings = TestSmtpServer::settings();
    QString password = TestSmtpServer::password();
    SilentPort silent;
    QVERIFY(silent.port() > 0);
    if (fault == "down") {
        settings.port = silent.port();
        // The number was just in use by this process and nothing listens there now, so the
        // connection is refused at once.
        silent.close();
    } else if (fault == "login") {
        password = "wrong";
    } else if (fault == "silent") {
        settings.port = silent.port();
        // The connection itself succeeds from the backlog; it is the wait for the server's
        // greeting that runs out. Two seconds keep the test short, as the wait happens once for
        // the single message and once for the batch.
        settings.timeoutSeconds = 2;
    } else if (fault == "certificate") {
        settings.certificateFile.clear();
    }
    add("henry@" + m_domain, 5);
    add("ivy@" + m_domain, 4);

    SmtpTransport transport(settings, password);
    // Sent past ReminderSending, so it leaves no log entry. That is why the log below holds one
    // entry and not two.
    const SmtpTransport::Result result = transport.send({"henry@" + m_domain, "s", "b"});
    QCOMPARE(int(result.kind), kind);
    QVERIFY2(result.message.contains(message), qPrintable(result.message));
    QVERIFY(result.endsBatch());

    const ReminderSending::Summary summary = send(settings, password);
    QVERIFY(!summary.allWent());
    QVERIFY2(summary.stoppedBecause.contains(message), qPrintable(summary.stoppedBecause));
    QCOMPARE(summary.count(ReminderSending::Delivery::State::Failed), 1);
    // A fault of this kind would hit the following messages too, so the second one is not
    // attempted and gets no log entry.
    QCOMPARE(summary.count(ReminderSending::Delivery::State::NotTried), 1);
    // The one tried is in the log as failed, with the reason; a retry takes it.
    const QList<SentLog::Entry> entries = log();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().outcome, SentLog::Outcome::Failed);
    QVERIFY2(entries.first().reply.contains(message), qPrintable(entries.first().reply));
    QCOMPARE(TestSmtpServer::receivedFor(m_domain).size(), 0);
    // Both the failed message and the one not tried are offered again: 1 + 1.
    QCOMPARE(summary.toRetry().size(), 2);
    // One reminder is taken again from its failed entry and the other is claimed for the first
    // time; both go.
    QVERIFY(send(TestSmtpServer::settings(), TestSmtpServer::password()).allWent());
    QCOMPARE(TestSmtpServer::receivedFor(m_domain).size(), 2);
}

void TestMailSending::oneRefusedRecipientAmongSeveral()
{
    add("jack@" + m_domain, 6);
    // The test server refuses recipients that start with "refuse-". Unlike the faults above, this
    // concerns one address only, so the batch goes on and stoppedBecause stays empty.
    add("refuse-kate@" + m_domain, 5);
    add("liam@" + m_domain, 4);
    const ReminderSending::Summary summary =
        send(TestSmtpServer::settings(), TestSmtpServer::password());
    QCOMPARE(summary.count(ReminderSending::Delivery::State::Sent), 2);
    QCOMPARE(summary.count(ReminderSending::Delivery::State::Failed), 1);
    QVERIFY(summary.stoppedBecause.isEmpty());
    QCOMPARE(TestSmtpServer::receivedFor(m_domain).size(), 2);
    for (const SentLog::Entry& entry : log()) {
        if (entry.address.startsWith("refuse-")) {
            QCOMPARE(entry.outcome, SentLog::Outcome::Failed);
            // The logged reply holds both the explanation for the user and the server's own code;
            // 550 is SMTP's permanent refusal of a mailbox.
            QVERIFY2(entry.reply.contains("拒收这个收件人") && entry.reply.contains("550"),
                     qPrintable(entry.reply));
        } else {
            QCOMPARE(entry.outcome, SentLog::Outcome::Sent);
        }
    }
}

void TestMailSending::droppedConnectionInTheMiddleOfABatch()
{
    add("mia@" + m_domain, 6);
    // The server breaks the connection on this address. The message after it can go only if the
    // transport connects again, so the two others arriving proves that it does.
    add("drop-noah@" + m_domain, 5);
    add("olivia@" + m_domain, 4);
    const ReminderSending::Summary summary =
        send(TestSmtpServer::settings(), TestSmtpServer::password());
    QCOMPARE(summary.count(ReminderSending::Delivery::State::Sent), 2);
    QCOMPARE(summary.count(ReminderSending::Delivery::State::Failed), 1);
    QStringList to;
    for (const TestSmtpServer::Received& mail : TestSmtpServer::receivedFor(m_domain))
        to << mail.to;
    to.sort();
    QCOMPARE(to, (QStringList{"mia@" + m_domain, "olivia@" + m_domain}));
    for (const SentLog::Entry& entry : log())
        if (entry.address.startsWith("drop-"))
            QVERIFY2(entry.outcome == SentLog::Outcome::Failed && entry.reply.contains("连接中断"),
                     qPrintable(entry.reply));
}

void TestMailSending::cancelledBatchStopsBeforeTheNextMessage()
{
    // Three addresses with the same expiry give three separate messages, so there is something
    // left to cancel after the first.
    for (const char* name : {"uma", "vic", "wes"})
        add(QString::fromLatin1(name) + "@" + m_domain, 5);
    const MailSettings settings = TestSmtpServer::settings();
    const QDate today = m_clock.now().date();
    SmtpTransport transport(settings, TestSmtpServer::password());
    // Calls run() directly because send() passes no progress callback. The callback is asked
    // before each message with the number already done: 0 lets the first go, 1 returns false and
    // ends the batch, leaving two not tried.
    const ReminderSending::Summary summary = ReminderSending::run(
        db(),
        ReminderPlanner::plan(*ReminderPlanner::candidates(db(), settings.steps, today), settings,
                              today, false),
        settings, [&](const SmtpTransport::Mail& mail) { return transport.send(mail); }, m_clock,
        [](int done, int, const PlannedReminder&) { return done < 1; });
    QVERIFY(summary.cancelled);
    // Nothing failed, yet a cancelled batch must not count as complete.
    QVERIFY(!summary.allWent());
    QCOMPARE(summary.count(ReminderSending::Delivery::State::Sent), 1);
    QCOMPARE(summary.count(ReminderSending::Delivery::State::NotTried), 2);
    QCOMPARE(summary.toRetry().size(), 2);
    QCOMPARE(TestSmtpServer::receivedFor(m_domain).size(), 1);
    QCOMPARE(log().size(), 1);
}

// A sender name is free text and has to go out whatever it contains, so those rows expect a
// message. An address with more in it than one address is refused, so those rows expect none.
void TestMailSending::senderNameAndAddressCannotAddAnAddress_data()
{
    QTest::addColumn<QString>("senderName");
    QTest::addColumn<QString>("senderAddress");
    QTest::addColumn<QString>("replyTo");
    QTest::addColumn<bool>("sent");
    QTest::newRow("comma in the name") << "Shop, Inc. <x@evil.test>"
                                       << "shop@example.com"
                                       << "" << true;
    QTest::newRow("quote in the name") << "Sh\"op\" <x@evil.test>,"
                                       << "shop@example.com"
                                       << "" << true;
    // Put between angle brackets as it stands, this text would close the first address and open a
    // second.
    QTest::newRow("second sender") << ""
                                   << "shop@example.com>, <x@evil.test"
                                   << "" << false;
    QTest::newRow("second reply-to") << ""
                                     << "shop@example.com"
                                     << "a@b.test, x@evil.test" << false;
}

void TestMailSending::senderNameAndAddressCannotAddAnAddress()
{
    QFETCH(QString, senderName);
    QFETCH(QString, senderAddress);
    QFETCH(QString, replyTo);
    QFETCH(bool, sent);
    MailSettings settings = TestSmtpServer::settings();
    settings.senderName = senderName;
    settings.senderAddress = senderAddress;
    settings.replyTo = replyTo;
    SmtpTransport transport(settings, TestSmtpServer::password());
    const SmtpTransport::Result result = transport.send({"xena@" + m_domain, "s", "b"});
    QCOMPARE(result.sent(), sent);
    const QList<TestSmtpServer::Received> received = TestSmtpServer::receivedFor(m_domain);
    QCOMPARE(received.size(), sent ? 1 : 0);
    if (sent) {
        // Read back from the header as the server got it: still one address, and on the next line
        // the name with its commas, quotes and brackets unchanged.
        QCOMPARE(received.first().fromAddresses, QStringList{"shop@example.com"});
        QCOMPARE(received.first().fromNames, QStringList{senderName});
    } else {
        QVERIFY2(result.message.contains("不是一个有效的邮件地址"), qPrintable(result.message));
        // The sender and reply address are the same for every message, so trying the next one
        // would be pointless.
        QVERIFY(result.endsBatch());
    }
}

// Writes what the separate sender program reads at its start. The first step that fails ends the
// chain and returns false, so the caller must check the result before starting the program.
bool TestMailSending::writeSettings(const MailSettings& settings, bool keyring)
{
    const QString folder = m_fixture->programFolder();
    const QString ini = Configuration::settingsFile(folder);
    const Configuration configuration = TestDatabase::configuration(m_engine);
    if (!settings.save(folder)
        || !IniFile::write(ini, QStringLiteral("数据库"), QStringLiteral("引擎"),
                           configuration.engine)
        || !IniFile::write(ini, QStringLiteral("数据库"), QStringLiteral("连接"),
                           configuration.connection))
        return false;
    if (!keyring)
        return true;
    SystemKeyStore keys;
    // The database password is stored under the full path of okdata.db in the program folder, so
    // each fixture folder has its own entry. A keyring that is not available counts as a failure
    // here, not as a skip.
    return keys.isAvailable()
           && keys.store(QDir(folder).filePath(QStringLiteral("okdata.db")), configuration.password)
           && mailPassword::store(keys, folder, settings, TestSmtpServer::password());
}

void TestMailSending::killedSenderLeavesOneInFlightAndTheLogSaysSo()
{
    // Has to come before the first use of the keyring. The sender program inherits the
    // environment, so it looks in the same test keyring as this process.
    qputenv("DBUS_SESSION_BUS_ADDRESS", qgetenv("MOYUAN_TEST_KEYRING_BUS"));
    if (qEnvironmentVariableIsEmpty("MOYUAN_TEST_KEYRING_BUS"))
        QSKIP("MOYUAN_TEST_KEYRING_BUS is not set: scripts/test starts the keyring");
    MailSettings settings = TestSmtpServer::settings();
    settings.sendAutomatically = true;
    // Longer than the 20 seconds allowed for the wait below, so the slow message is still in
    // flight when the process is killed and has not failed by timeout.
    settings.timeoutSeconds = 60;
    QVERIFY(writeSettings(settings, true));
    add("paul@" + m_domain, 6);
    add("slow-quinn@" + m_domain, 5); // the server takes its time over this one
    add("rose@" + m_domain, 4);

    QProcess sender;
    sender.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sender.start(QStringLiteral(SENDER_PROGRAM), {m_fixture->programFolder()});
    QVERIFY(sender.waitForStarted());
    // The log lists the newest entry first, so this waits until paul's message is done and quinn's
    // is claimed but unanswered. The size is checked first because first() must not be called on
    // an empty list.
    QTRY_VERIFY_WITH_TIMEOUT(
        log().size() == 2 && log().first().outcome == SentLog::Outcome::Sending, 20000);
    QThread::msleep(300); // the message is on its way to the server
    ::kill(pid_t(sender.processId()), SIGKILL);
    QVERIFY(sender.waitForFinished());

    QList<SentLog::Entry> entries = log();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[1].outcome, SentLog::Outcome::Sent);
    QCOMPARE(entries[0].address, "slow-quinn@" + m_domain);
    QCOMPARE(entries[0].outcome, SentLog::Outcome::Sending);
    // The killed process could not change its entry, which still says sending. Only its age tells
    // an interrupted send from one in progress, and this one is seconds old.
    QVERIFY(!entries[0].interrupted);
    // Once abandoned, the log tells it, and the next run sends it again and says so.
    const QDateTime later =
        QDateTime::currentDateTime().addSecs(SentLog::abandonedAfterSeconds + 60);
    // The same entry read with a later `now`: the flag comes from the time passed in, and nothing
    // in the table has changed.
    QVERIFY(log(later)[0].interrupted);
    QCOMPARE(SentLog::outcomeText(log(later)[0]), QStringLiteral("发送中断（可能已发出）"));
    // The batch takes its time from m_clock, so without this the entry would still look in flight
    // and quinn would not be sent again.
    m_clock.time = later;
    const ReminderSending::Summary summary = send(settings, TestSmtpServer::password());
    // Quinn's message is sent again and rose's for the first time; paul's is found in the log and
    // not repeated.
    QCOMPARE(summary.count(ReminderSending::Delivery::State::Sent), 2);
    QCOMPARE(summary.count(ReminderSending::Delivery::State::AlreadySent), 1);
    entries = log();
    // Taking over the interrupted send reuses its entry, so there is still one per customer.
    QCOMPARE(entries.size(), 3);
    for (const SentLog::Entry& entry : entries) {
        QCOMPARE(entry.outcome, SentLog::Outcome::Sent);
        // Compares two yes/no answers: the note about an interruption must be in quinn's reply and
        // must be absent from the others.
        QCOMPARE(entry.reply.contains("上次发送被打断"), entry.address.startsWith("slow-"));
    }
    QStringList to;
    for (const TestSmtpServer::Received& mail : TestSmtpServer::receivedFor(m_domain))
        to << mail.to;
    to.sort();
    // Quinn appears once, so the killed attempt left no message at the server. The log could not
    // know that, which is why its text says the message may have gone out.
    QCOMPARE(to, (QStringList{"paul@" + m_domain, "rose@" + m_domain, "slow-quinn@" + m_domain}));

    // A headless run with nothing left to send says so and ends well.
    QProcess again;
    again.start(QStringLiteral(SENDER_PROGRAM), {m_fixture->programFolder()});
    QVERIFY(again.waitForFinished(30000));
    // Nothing to send is a success, unlike the exit code 2 for a template that cannot be used.
    QCOMPARE(again.exitCode(), 0);
    QVERIFY(QString::fromUtf8(again.readAllStandardOutput()).contains("发送了 0 封"));
}

// Starts the tests with a QCoreApplication, which is enough for QProcess and needs no display.
QTEST_GUILESS_MAIN(TestMailSending)
#include "tst_mailsending.moc"
