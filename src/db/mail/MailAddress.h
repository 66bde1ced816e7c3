#pragma once

#include <QString>

// Whether a customer's e-mail is one plain address that a message can go to as it is: nothing a
// mail server or program would read as a second address, a display name or a header.
class MailAddress {
public:
    // Empty when the text (trimmed) is one plain address; otherwise why not, in the user's words.
    static QString whyNotPlain(const QString& email);
    static bool isPlain(const QString& email) { return whyNotPlain(email).isEmpty(); }
};
