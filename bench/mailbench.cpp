// Composing and handing reminders to an SMTP server on loopback: the time per message and the
// peak memory of the sending process, for several batch sizes, each in a process of its own so
// that its peak is its own:
//     moyuan_mail_bench [N ...]          (default: 250 1000 4000)
// The server is the test command's (scripts/throwaway-smtp), started and stopped here; the
// database an embedded file of N customers, each due with an address of its own.
#include "db/Database.h"
#include "db/mail/ReminderSending.h"
#include "os/Clock.h"
#include "os/Configuration.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

#include "Stopwatch.h"

#include <sys/resource.h>

namespace {

long peakKiB()
{
    // On Linux ru_maxrss is in KiB and is the highest value since the process began, so it never
    // falls again after a large batch.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The child's side: fills a database, sends its reminders and prints one line of count, wall ms,
// processor ms and peak KiB, separated by spaces, which main() splits by position. Returns 1 on
// any failure, without printing that line.
int measure(int count)
{
    QTemporaryDir folder;
    Configuration configuration;
    configuration.engine = Configuration::sqlCipherEngine();
    configuration.password = Configuration::defaultPassword();
    Database database;
    if (!database.open(configuration, folder.path()))
        return 1;
    const QDate today = QDate::currentDate();
    // One transaction for all the rows spares a commit per customer; a failed insert ends the
    // filling and the run.
    const bool added = database.inTransaction([&] {
        for (int i = 0; i < count; ++i) {
            CustomerRecord c;
            c.hostName = QStringLiteral("客户%1").arg(i);
            c.email = QStringLiteral("bench-%1@bench.test").arg(i);
            c.domain = QStringLiteral("www.bench%1.cn").arg(i);
            c.category = QStringLiteral("虚拟主机");
            c.purchaseDate = today.addYears(-1);
            c.expiry = today.addDays(5);
            c.price = QStringLiteral("300");
            if (!database.execute(database.statements().insertCustomer(c)))
                return false;
        }
        return true;
    });
    if (!added)
        return 1;
    MailSettings settings;
    settings.server = QStringLiteral("127.0.0.1");
    // The port, account, certificate and password come from the environment that main() builds out
    // of the server script's output, so a --measure run started by hand needs them set.
    settings.port = qEnvironmentVariableIntValue("SMTP_TLS_PORT");
    settings.account = qEnvironmentVariable("SMTP_USER");
    settings.senderAddress = QStringLiteral("shop@example.com");
    settings.senderName = QStringLiteral("墨鸢主机");
    settings.certificateFile = qEnvironmentVariable("SMTP_CA");
    settings.steps = MailSettings::defaultSteps();
    SystemClock clock;
    // Both clocks start after the database is filled, so they cover finding the candidates,
    // planning and sending. The peak memory is that of the whole process, filling included.
    const double cpuBefore = usedProcessorMs(RUSAGE_SELF);
    QElapsedTimer wall;
    wall.start();
    const std::optional<QList<CustomerRecord>> customers =
        ReminderPlanner::candidates(database, settings.steps, today);
    if (!customers)
        return 1;
    SmtpTransport transport(settings, qEnvironmentVariable("SMTP_PASSWORD"));
    const ReminderSending::Summary summary = ReminderSending::run(
        database, ReminderPlanner::plan(*customers, settings, today, false), settings,
        [&](const SmtpTransport::Mail& mail) { return transport.send(mail); }, clock);
    const double wallMs = double(wall.nsecsElapsed()) / 1e6;
    const double cpuMs = usedProcessorMs(RUSAGE_SELF) - cpuBefore;
    const int sent = summary.count(ReminderSending::Delivery::State::Sent);
    // A batch sent only in part would give a wrong time per message, so it counts as a failure and
    // prints no figures.
    if (sent != count) {
        std::fprintf(stderr, "sent %d of %d: %s\n", sent, count,
                     qPrintable(summary.stoppedBecause));
        return 1;
    }
    std::printf("%d %.1f %.1f %ld\n", count, wallMs, cpuMs, peakKiB());
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    // Tested before the server is started: a child uses the one its parent runs and must not start
    // another.
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--measure"))
        return measure(arguments[1].toInt());
    if (arguments.isEmpty())
        arguments = {QStringLiteral("250"), QStringLiteral("1000"), QStringLiteral("4000")};

    const QString script = QStringLiteral(MOYUAN_SOURCE_DIR "/scripts/throwaway-smtp");
    QProcess start;
    start.start(script, {QStringLiteral("start")});
    if (!start.waitForFinished(30000) || start.exitCode() != 0) {
        std::fprintf(stderr, "moyuan_mail_bench: the SMTP server did not start\n");
        return 1;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString folder;
    for (const QString& line : QString::fromUtf8(start.readAllStandardOutput()).split(u'\n')) {
        // Splits at the first equals sign, so a value may contain more of them; lines without a
        // name before it are passed over.
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            environment.insert(line.left(equals), line.mid(equals + 1));
        if (line.startsWith(QLatin1String("SMTP_DIR=")))
            folder = line.mid(9);
    }
    int status = 0;
    std::printf(
        "| messages | wall ms | ms per message | processor ms per message | peak RSS MiB |\n"
        "|---:|---:|---:|---:|---:|\n");
    for (const QString& count : arguments) {
        QProcess run;
        run.setProcessEnvironment(environment);
        // Errors go straight to the terminal, leaving only the line of figures in the output read
        // below.
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure"), count});
        if (!run.waitForFinished(-1) || run.exitCode() != 0) {
            // A failed size gets no row but lets the others run, and the loop still reaches the
            // stop command; the exit status reports it.
            status = 1;
            continue;
        }
        // For example "1000 2500.0 800.0 51200" becomes 2.50 ms and 0.80 processor ms per message,
        // and a peak of 50 MiB.
        const QStringList f = QString::fromUtf8(run.readAllStandardOutput()).split(u' ');
        const double n = f.value(0).toDouble();
        std::printf("| %s | %.0f | %.2f | %.2f | %.0f |\n", qPrintable(f.value(0)),
                    f.value(1).toDouble(), f.value(1).toDouble() / n, f.value(2).toDouble() / n,
                    f.value(3).toDouble() / 1024.0);
        // Shows each row as soon as its size is done, even when the output goes to a pipe or a
        // file.
        std::fflush(stdout);
    }
    QProcess::execute(script, {QStringLiteral("stop"), folder});
    return status;
}
