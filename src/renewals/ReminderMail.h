#pragma once

#include <QString>
#include <QUrl>

#include <optional>

struct CustomerRecord;
struct RenewalSettings;

// The reminder mail to one customer, as a mailto: address that the user's mail program opens
// with the recipient, the subject and the body filled in from the templates of set.ini.
class ReminderMail {
public:
    // nullopt when the customer's e-mail is not one plain address. Every value is
    // percent-encoded, so a host name or a domain holding &, ?, % or a line break stays text
    // inside the subject or the body and can never add a header or a recipient. The subject is
    // one line: its line breaks and other control characters become spaces; only the body keeps
    // them.
    static std::optional<QUrl> address(const CustomerRecord& customer,
                                       const RenewalSettings& settings);
    // The same mail as text to paste into a web mail page or any other mail program, when the
    // system has none to open the address with: "收件人：…", "标题：…", a blank line, the body.
    static QString text(const CustomerRecord& customer, const RenewalSettings& settings);
    // The template with the customer's values in place of {主机名}, {域名}, {到期时间}, {价格}.
    static QString filledIn(const QString& mailTemplate, const CustomerRecord& customer);
    // One address, nothing that a mail program would read as a second one or as a header.
    static bool isPlainAddress(const QString& email);
};
