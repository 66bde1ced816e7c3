/*
 * Sends one plain-text message at a time through libcurl and turns the outcome into a result kind
 * with a message for the user. The first send creates a session whose handle is reused, and each
 * send sets its options again, builds recipient, headers and body, performs the transfer and
 * detaches them. Meanwhile the trace callback notes the last command, the last reply and whether
 * message data went out. Where libcurl's code alone says too little, send() decides from those
 * notes, so they must be reset before each transfer.
 */
#include "db/mail/SmtpTransport.h"

#include "db/mail/MailAddress.h"

#include <QDateTime>
#include <QUuid>

#include <curl/curl.h>

#include <mutex>

namespace {

// libcurl's global set-up must be done before a handle is made. call_once also makes a second
// thread wait until it is complete.
void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A line break inside a header value would end the header there, so control characters and the
// Unicode line and paragraph separators become spaces.
QString oneLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    for (const QChar c : text)
        line += c.category() == QChar::Other_Control || c == u'\u2028' || c == u'\u2029'
                    ? QChar(u' ')
                    : c;
    return line;
}

bool isPlainAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() >= 0x7f)
            return false;
    // A text that looks like an encoded word is encoded, so that it reads back as typed.
    return !text.contains(QLatin1String("=?"));
}

// libcurl owns nothing of ours: each list and MIME tree is freed with the handle's transfer.
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
using Mime = std::unique_ptr<curl_mime, MimeDeleter>;

// Takes over the list and returns its head. curl_slist_append() copies the line, so a temporary
// will do. It gives null on failure and leaves the old list intact, which is then returned. On
// success the old pointer is released, because the new list contains it and it would be freed
// twice.
Slist append(Slist list, const QByteArray& line)
{
    curl_slist* longer = curl_slist_append(list.get(), line.constData());
    if (!longer)
        return list;
    (void)list.release();
    return Slist(longer);
}

// A display name goes as it is only when it is made of letters, digits and spaces: a comma, a
// quote or an angle bracket in it would start a second address or end the name early.
QByteArray displayName(const QString& name)
{
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u' ')
            return "=?UTF-8?B?" + name.toUtf8().toBase64() + "?=";
    return name.toLatin1();
}

// Gives the right-hand part of the Message-ID: what follows the last @, or localhost without one.
QString senderDomain(const QString& address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    return at < 0 ? QStringLiteral("localhost") : address.mid(at + 1);
}

} // namespace

// One easy handle for the batch: libcurl keeps its connection to the server open between
// messages, and opens another when the server closed it.
struct SmtpTransport::Session {
    // Null until send() creates it, and still null when libcurl could not.
    CURL* curl = nullptr;
    // What the server said last and what was asked of it, read from libcurl's trace.
    QByteArray lastCommand;
    QByteArray lastReply;
    // Set once bytes of the message have left; from then on a broken transfer may still have
    // delivered it.
    bool dataSent = false;
    bool quitting = false;
    // Points to the transport's own flag, which must outlive the session.
    std::atomic<bool>* cancelled = nullptr;

    // Closing the handle can still talk to the server and call trace(), so it happens in the
    // destructor's body, while the members are alive.
    ~Session()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }

    // The data is not null-terminated, hence the explicit size.
    static int trace(CURL*, curl_infotype type, char* data, size_t size, void* self)
    {
        auto* session = static_cast<Session*>(self);
        const QByteArray text = QByteArray(data, qsizetype(size)).trimmed();
        // The goodbye after a failure would hide the answer that failed.
        if (type == CURLINFO_HEADER_OUT && !text.toUpper().startsWith("QUIT")) {
            // The login's arguments are secrets and never kept.
            const qsizetype space = text.indexOf(' ');
            session->lastCommand = text.left(space < 0 ? text.size() : space).toUpper();
            // If the connection breaks before the new command is answered, the previous answer
            // must not be taken for the reason.
            session->lastReply.clear();
            session->quitting = false;
        } else if (type == CURLINFO_HEADER_OUT) {
            session->quitting = true;
        } else if (type == CURLINFO_HEADER_IN && !session->quitting) {
            session->lastReply = text;
        } else if (type == CURLINFO_DATA_OUT) {
            // The server's 354 asked for the message; what it says next is about the message.
            session->dataSent = true;
            session->lastReply.clear();
        }
        return 0;
    }

    // Anything but 0 makes libcurl abort the transfer, which send() reports as cancelled.
    static int progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<Session*>(self)->cancelled->load() ? 1 : 0;
    }
};

// A refused recipient or a lost connection concerns one message, and the next may succeed. Other
// failures, such as a refused login, would likely repeat for each message. A kind added later ends
// the batch unless it is listed here.
bool SmtpTransport::Result::endsBatch() const
{
    switch (kind) {
    case Kind::Sent:
    case Kind::RecipientRefused:
    case Kind::ConnectionLost:
        return false;
    default:
        return true;
    }
}

SmtpTransport::SmtpTransport(const MailSettings& settings, const QString& password)
    : m_settings(settings), m_password(password)
{
    initialiseCurlOnce();
}

// Defined here because deleting the session needs its complete type, which exists only in this
// source.
SmtpTransport::~SmtpTransport() = default;

// Returns the text unchanged when it is plain ASCII. Otherwise the whole line is encoded: 20
// Chinese characters of 3 bytes each make a word of 15 (45 bytes, 60 of base64, 72 with the
// markers) and a second word of 5, joined by a folded line break.
QByteArray SmtpTransport::headerText(const QString& text)
{
    const QString line = oneLine(text).trimmed();
    if (isPlainAscii(line))
        return line.toLatin1();
    // Encoded words of at most 75 characters: 45 bytes of UTF-8 make 60 of base64, and no
    // character is cut in two.
    QByteArray result;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!result.isEmpty())
            result += "\r\n ";
        result += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A surrogate pair is one character in two units and is converted together; half of it
        // alone has no valid UTF-8.
        qsizetype length = line[i].isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QByteArray character = line.mid(i, length).toUtf8();
        // Closes the word before the character that would take it past 45 bytes, so a character
        // never spans two words.
        if (chunk.size() + character.size() > 45)
            flush();
        chunk += character;
        i += length - 1;
    }
    flush();
    return result;
}

SmtpTransport::Result SmtpTransport::send(const Mail& mail)
{
    using Kind = Result::Kind;
    if (m_cancelled)
        return {Kind::Cancelled, QStringLiteral("已取消"), QString(), false};
    // Made at the first send and kept for the following ones, so that they can use the same
    // connection.
    if (!m_session) {
        m_session = std::make_unique<Session>();
        m_session->cancelled = &m_cancelled;
        m_session->curl = curl_easy_init();
    }
    // The customer's address is checked whoever composed the message; the sender's and the
    // reply-to, set by hand in set.ini, could hold a second address too.
    auto notPlain = [](const QString& address) {
        return QStringLiteral("“%1”不是一个有效的邮件地址：%2")
            .arg(address.simplified(), MailAddress::whyNotPlain(address));
    };
    // Reported as a refused recipient, so that the batch goes on; an unusable sender or reply-to
    // below would spoil every message and ends it.
    if (!MailAddress::isPlain(mail.to))
        return {Kind::RecipientRefused, notPlain(mail.to), QString(), false};
    // Trimmed first, so that a reply-to of spaces counts as none and gets no header.
    const QString replyTo = m_settings.replyTo.trimmed();
    for (const QString& address : {m_settings.senderAddress, replyTo})
        if (address != replyTo || !replyTo.isEmpty())
            if (!MailAddress::isPlain(address))
                return {Kind::Refused, notPlain(address), QString(), false};
    Session& s = *m_session;
    CURL* curl = s.curl;
    if (!curl)
        return {Kind::Unreachable, QStringLiteral("无法准备邮件连接。"), QString(), false};
    // With smtps the connection is encrypted from its first byte; with smtp it starts in the clear
    // and is upgraded if the settings ask for encryption.
    const bool tls = m_settings.encryption == MailSettings::Encryption::Tls;
    const QByteArray url = QStringLiteral("%1://%2:%3")
                               .arg(tls ? QStringLiteral("smtps") : QStringLiteral("smtp"),
                                    m_settings.server.trimmed())
                               .arg(m_settings.port)
                               .toUtf8();
    const QByteArray user = m_settings.account.trimmed().toUtf8();
    const QByteArray password = m_password.toUtf8();
    const QByteArray from = "<" + m_settings.senderAddress.trimmed().toUtf8() + ">";
    const QByteArray certificate = m_settings.certificateFile.trimmed().toLocal8Bit();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    // CURLUSESSL_ALL fails the transfer when the server offers no encryption, rather than sending
    // the login in the clear.
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     m_settings.encryption == MailSettings::Encryption::None ? CURLUSESSL_NONE
                                                                             : CURLUSESSL_ALL);
    const long verify = m_settings.acceptUnverifiedCertificate ? 0L : 1L;
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, verify);
    // The host name check is switched on by 2, not 1, hence the doubling.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, verify * 2);
    // Set only when given, since it replaces libcurl's default certificate authorities.
    if (!certificate.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, certificate.constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(m_settings.timeoutSeconds));
    // Limits the wait for each answer of the server, not the length of the whole transfer.
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_settings.timeoutSeconds));
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // libcurl calls the trace function only in verbose mode. Without it no command or reply would
    // be noted, and the default branch below would take refusals for lost connections.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Session::trace);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &s);
    // The progress callback, and with it cancelling during a transfer, works only while this is 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Session::progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &s);

    const QByteArray to = mail.to.trimmed().toUtf8();
    // Unlike the string options above, lists and MIME trees are not copied by libcurl. This list,
    // the headers and the body must live until the transfer is over and be detached before they
    // are freed.
    Slist recipients = append(nullptr, "<" + to + ">");
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients.get());

    const QString senderName = m_settings.senderName.trimmed();
    QByteArray fromHeader = "From: ";
    fromHeader += senderName.isEmpty() ? from : displayName(senderName) + " " + from;
    Slist headers = append(
        nullptr, "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    headers = append(std::move(headers), fromHeader);
    headers = append(std::move(headers), "To: <" + to + ">");
    if (!replyTo.isEmpty())
        headers = append(std::move(headers), "Reply-To: <" + replyTo.toUtf8() + ">");
    headers = append(std::move(headers), "Subject: " + headerText(mail.subject));
    headers = append(std::move(headers),
                     "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1()
                         + "@" + senderDomain(m_settings.senderAddress.trimmed()).toUtf8() + ">");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());

    Mime mime(curl_mime_init(curl));
    curl_mimepart* part = curl_mime_addpart(mime.get());
    QString body = mail.body;
    // Line ends are first reduced to \n and then all made \r\n, as mail requires. Without the
    // first step an existing \r\n would become \r\r\n.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray bodyBytes = body.toUtf8();
    curl_mime_data(part, bodyBytes.constData(), size_t(bodyBytes.size()));
    curl_mime_type(part, "text/plain; charset=UTF-8");
    // Base64 carries any UTF-8 text as short ASCII lines, so long lines and servers limited to 7
    // bits do no harm.
    curl_mime_encoder(part, "base64");
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime.get());

    // The session still holds the notes of the previous message, whose reply would otherwise be
    // blamed for this one.
    s.lastCommand.clear();
    s.lastReply.clear();
    s.dataSent = false;
    s.quitting = false;
    const CURLcode code = curl_easy_perform(curl);
    // Nothing of this message may stay behind in the handle for the next one.
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);

    Result result;
    result.reply = QString::fromUtf8(s.lastReply);
    const QString server =
        QStringLiteral("%1:%2").arg(m_settings.server.trimmed()).arg(m_settings.port);
    // Adds the server's own words when there are any.
    auto answered = [&](const QString& text) {
        return result.reply.isEmpty()
                   ? text
                   : QStringLiteral("%1（服务器回答：%2）").arg(text, result.reply);
    };
    switch (code) {
    case CURLE_OK:
        result.kind = Kind::Sent;
        result.message = QStringLiteral("已发送");
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        result.kind = Kind::Unreachable;
        result.message = QStringLiteral("找不到邮件服务器 %1，请检查服务器地址和网络。")
                             .arg(m_settings.server.trimmed());
        break;
    case CURLE_COULDNT_CONNECT:
        result.kind = Kind::Unreachable;
        result.message =
            QStringLiteral("无法连接邮件服务器 %1：服务器没有响应，请检查服务器地址、端口和网络。")
                .arg(server);
        break;
    case CURLE_LOGIN_DENIED:
        result.kind = Kind::LoginRefused;
        result.message = answered(QStringLiteral(
            "邮件服务器拒绝登录：账号或密码不对。QQ 邮箱、163 邮箱要填写授权码，而不是登录密码。"));
        break;
    case CURLE_OPERATION_TIMEDOUT:
        result.kind = Kind::TimedOut;
        result.message = QStringLiteral("邮件服务器 %1 在 %2 秒内没有回应。")
                             .arg(server)
                             .arg(m_settings.timeoutSeconds);
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        result.kind = Kind::Certificate;
        result.message =
            QStringLiteral(
                "邮件服务器 %1 的证书无法验证，连接可能被人冒充。如果这是您自己的服务器，"
                "可以在邮件设置里指定它的证书文件。")
                .arg(server);
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
        result.kind = Kind::Encryption;
        result.message =
            QStringLiteral("无法与邮件服务器 %1 建立加密连接，请检查端口和加密方式（QQ 邮箱为 465 "
                           "端口 SSL）。")
                .arg(server);
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        result.kind = Kind::Cancelled;
        result.message = QStringLiteral("已取消");
        // A cancel during the message data cannot tell whether the server accepted it, so this is
        // passed on to the caller.
        result.mayHaveGone = s.dataSent;
        break;
    default:
        // Several libcurl codes end up here, so the trace decides. A 550 after RCPT refuses this
        // recipient for good and the batch goes on; a 451 at the same point falls to the next
        // branch and ends it.
        if (s.lastCommand == "RCPT" && s.lastReply.startsWith('5')) {
            result.kind = Kind::RecipientRefused;
            result.message = answered(QStringLiteral("邮件服务器拒收这个收件人"));
        } else if (s.lastReply.startsWith('4') || s.lastReply.startsWith('5')) {
            result.kind = Kind::Refused;
            result.message = answered(QStringLiteral("邮件服务器拒绝了这封邮件"));
        } else {
            // No refusal was noted. If message data had gone out, trace() cleared the earlier
            // reply, so the lack of an answer leaves open whether the mail arrived.
            result.kind = Kind::ConnectionLost;
            result.mayHaveGone = s.dataSent;
            result.message = s.dataSent ? QStringLiteral("邮件发出后连接中断，服务器没有确认收到，"
                                                         "邮件可能已经送达。")
                                        : QStringLiteral("与邮件服务器的连接中断。");
        }
        break;
    }
    return result;
}
