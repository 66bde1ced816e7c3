#pragma once

#include "os/MailSettings.h"

#include <QString>

#include <atomic>
#include <memory>

// Hands messages to the shop's SMTP server through libcurl, one connection kept open for a whole
// batch. The server's certificate is verified unless the user accepted an unverified one. The
// message is composed with libcurl's MIME API: a UTF-8 text body in base64, the subject and the
// sender's name as encoded words, every header value one line. Not for two threads at once;
// cancel() alone may come from another thread.
class SmtpTransport {
public:
    struct Mail {
        QString to;
        QString subject;
        QString body;
    };

    struct Result {
        enum class Kind {
            Sent,
            RecipientRefused, // this message only; the next ones may go
            ConnectionLost,   // the connection broke; the next message opens another
            Unreachable,
            LoginRefused,
            TimedOut,
            Certificate,
            Encryption,
            Cancelled,
            Refused, // the server refused the sender or the message
        };
        Kind kind = Kind::Sent;
        // In the program's words, with what the server answered when it answered.
        QString message;
        // The server's last answer as it gave it, for the log.
        QString reply;
        // The message went out whole and only the server's answer is missing: it may have
        // been delivered.
        bool mayHaveGone = false;

        bool sent() const { return kind == Kind::Sent; }
        // Whether the next messages of the batch cannot fare better with this server.
        bool endsBatch() const;
    };

    SmtpTransport(const MailSettings& settings, const QString& password);
    ~SmtpTransport();
    SmtpTransport(const SmtpTransport&) = delete;
    SmtpTransport& operator=(const SmtpTransport&) = delete;

    Result send(const Mail& mail);
    // Ends the message in flight as soon as libcurl looks, and every later one at once.
    void cancel() { m_cancelled = true; }

    // The text as a header value: one line (control characters become spaces), ASCII as it
    // is, anything else as RFC 2047 encoded words folded onto continuation lines.
    static QByteArray headerText(const QString& text);

private:
    struct Session;
    std::unique_ptr<Session> m_session;
    MailSettings m_settings;
    QString m_password;
    std::atomic<bool> m_cancelled = false;
};
