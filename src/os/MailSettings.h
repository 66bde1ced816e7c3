#pragma once

#include "os/ShopSettings.h"

#include <QList>
#include <QString>

// How reminders go out by mail: the [邮件] section of set.ini. The password is never here: it
// lives in the system keyring (MailPassword). A missing or unusable value means its default.
struct MailSettings {
    enum class Encryption { Tls, StartTls, None };

    // One reminder: `days` relative to the expiry (-30 is thirty days before, 3 is three days
    // after), with its own subject and body.
    struct Step {
        int days = 0;
        QString subject;
        QString body;
        bool operator==(const Step& other) const = default;
    };

    QString server;
    int port = 465;
    Encryption encryption = Encryption::Tls;
    QString account;
    QString senderName;
    QString senderAddress;
    QString replyTo;
    // What the templates' {店名} and {联系方式} stand for: the shop of the receipts and notices,
    // kept once in set.ini's [店铺] section, whichever window edits it.
    ShopSettings shop;
    // A server whose certificate no authority vouches for (one of the shop's own) is accepted
    // only when the user chose so, warned.
    bool acceptUnverifiedCertificate = false;
    // A certificate file to trust beside the system's authorities, for a server of one's own.
    QString certificateFile;
    // How long one answer of the server may take.
    int timeoutSeconds = 30;
    // Whether the program sends what is due by itself: hourly while it runs, and from the
    // user's timer when it does not.
    bool sendAutomatically = false;
    QList<Step> steps;

    // Whether a server, an account and a sender are there to send with.
    bool isComplete() const;

    static MailSettings load(const QString& programFolder);
    // Writes every value; every other line of set.ini keeps its bytes. False when the file
    // could not be written.
    bool save(const QString& programFolder) const;

    static QList<Step> defaultSteps();
    // A step of that day with the default texts: those before the expiry up to its day, those
    // after it after.
    static Step defaultStep(int days);
    // "30 天前", "到期当天", "3 天后"
    static QString stepName(int days);
};
