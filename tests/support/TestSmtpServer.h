#pragma once

#include "os/MailSettings.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUuid>

#include <algorithm>

// The throwaway SMTP server that scripts/test starts (scripts/throwaway-smtp), named by the
// MOYUAN_TEST_SMTP_* variables, and what it received. Test programs run side by side on the one
// server, so each test writes to addresses of a domain of its own and reads only those.
class TestSmtpServer {
public:
    struct Received {
        QStringList to; // the envelope's recipients
        QString from;
        QStringList headers;
        QString subject;
        QString fromHeader;
        // As the server's mail parser reads the From header: each address and its name.
        QStringList fromAddresses;
        QStringList fromNames;
        QString toHeader;
        QString body; // decoded, with the line breaks as \n
    };

    static bool isRunning() { return !qEnvironmentVariableIsEmpty("MOYUAN_TEST_SMTP_DIR"); }

    // A domain no other test writes to.
    static QString freshDomain()
    {
        return QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".test");
    }

    enum class Port { Tls, StartTls, Plain };
    static MailSettings settings(Port port = Port::Tls)
    {
        MailSettings s;
        s.server = QStringLiteral("127.0.0.1");
        const char* variable = port == Port::Tls        ? "MOYUAN_TEST_SMTP_TLS_PORT"
                               : port == Port::StartTls ? "MOYUAN_TEST_SMTP_STARTTLS_PORT"
                                                        : "MOYUAN_TEST_SMTP_PLAIN_PORT";
        s.port = qEnvironmentVariableIntValue(variable);
        s.encryption = port == Port::Tls        ? MailSettings::Encryption::Tls
                       : port == Port::StartTls ? MailSettings::Encryption::StartTls
                                                : MailSettings::Encryption::None;
        s.account = qEnvironmentVariable("MOYUAN_TEST_SMTP_USER");
        s.senderName = QStringLiteral("墨鸢主机");
        s.senderAddress = QStringLiteral("shop@example.com");
        s.shop.name = QStringLiteral("墨鸢主机");
        s.shop.contact = QStringLiteral("QQ 10000");
        s.certificateFile = qEnvironmentVariable("MOYUAN_TEST_SMTP_CA");
        s.timeoutSeconds = 10;
        s.steps = MailSettings::defaultSteps();
        return s;
    }
    static QString password() { return qEnvironmentVariable("MOYUAN_TEST_SMTP_PASSWORD"); }

    // Every message to an address of the domain, in the order the server got them.
    static QList<Received> receivedFor(const QString& domain)
    {
        QList<Received> found;
        QDir folder(qEnvironmentVariable("MOYUAN_TEST_SMTP_DIR") + QStringLiteral("/mail"));
        QFileInfoList files = folder.entryInfoList({QStringLiteral("*.json")}, QDir::Files);
        std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
            return a.baseName().toInt() < b.baseName().toInt();
        });
        for (const QFileInfo& info : files) {
            QFile file(info.filePath());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
            Received r;
            for (const QJsonValue& v : o.value(QStringLiteral("to")).toArray())
                r.to << v.toString();
            if (!std::any_of(r.to.begin(), r.to.end(),
                             [&](const QString& a) { return a.endsWith(u'@' + domain); }))
                continue;
            r.from = o.value(QStringLiteral("from")).toString();
            for (const QJsonValue& v : o.value(QStringLiteral("headers")).toArray())
                r.headers << v.toString();
            r.subject = o.value(QStringLiteral("subject")).toString();
            r.fromHeader = o.value(QStringLiteral("fromHeader")).toString();
            for (const QJsonValue& v : o.value(QStringLiteral("fromAddresses")).toArray())
                r.fromAddresses << v.toString();
            for (const QJsonValue& v : o.value(QStringLiteral("fromNames")).toArray())
                r.fromNames << v.toString();
            r.toHeader = o.value(QStringLiteral("toHeader")).toString();
            r.body = o.value(QStringLiteral("body")).toString();
            r.body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            found.append(r);
        }
        return found;
    }
};
