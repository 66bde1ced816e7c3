#include "mail/BackgroundSend.h"

#include <QEventLoop>
#include <QMetaObject>

#include <optional>
#include <thread>

SmtpTransport::Result sendInBackground(SmtpTransport& transport, const SmtpTransport::Mail& mail)
{
    QEventLoop loop;
    std::optional<SmtpTransport::Result> result;
    std::thread worker([&] {
        SmtpTransport::Result answer = transport.send(mail);
        // Queued: it runs inside loop.exec(), even when the answer came before the loop began.
        QMetaObject::invokeMethod(
            &loop,
            [&, answer] {
                result = answer;
                loop.quit();
            },
            Qt::QueuedConnection);
    });
    while (!result)
        loop.exec();
    worker.join();
    return *result;
}
