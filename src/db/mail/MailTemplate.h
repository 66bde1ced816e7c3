#pragma once

#include "db/Customers.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The subject and body templates of a reminder. A placeholder in braces stands for a value of
// the message: the first service's for the customer's fields, every service's one line each for
// {服务列表}. A placeholder the program does not know is an error, never sent as it stands.
class MailTemplate {
public:
    // What the placeholders stand for in one message.
    struct Values {
        QList<CustomerRecord> services; // soonest first; at least one
        QDate today;
        QString shopName;
        QString contact;
    };

    static QStringList placeholders();
    // The placeholders of the text that the program does not know, each once, in braces.
    static QStringList unknownPlaceholders(const QString& text);
    // The text with every known placeholder filled in.
    static QString filledIn(const QString& text, const Values& values);
    // One line of {服务列表}.
    static QString serviceLine(const CustomerRecord& service, const QDate& today);
};
