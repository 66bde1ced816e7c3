/*
 * Starts a PostgreSQL server through a script, learns its folder and port from the script's
 * output, and has the script stop it again on destruction.
 */
#include "ThrowawayServer.h"

#include <QProcess>
#include <QStringList>

namespace {

QString script() { return QStringLiteral(MOYUAN_SOURCE_DIR "/scripts/throwaway-postgres"); }

} // namespace

ThrowawayServer::ThrowawayServer()
{
    QProcess start;
    start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    start.start(script(), {QStringLiteral("start")});
    if (!start.waitForFinished(-1) || start.exitStatus() != QProcess::NormalExit
        || start.exitCode() != 0) {
        m_error = QStringLiteral("%1 start failed").arg(script());
        return;
    }
    // The script reports on lines of their own, PG_DIR=<folder> and PG_PORT=<port>; 7 and 8 are
    // the lengths of those prefixes. Other lines are ignored.
    for (const QString& line : QString::fromUtf8(start.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(QLatin1String("PG_DIR=")))
            m_folder = line.mid(7);
        else if (line.startsWith(QLatin1String("PG_PORT=")))
            m_port = line.mid(8);
    }
    if (m_folder.isEmpty() || m_port.isEmpty())
        m_error = QStringLiteral("%1 start named no server").arg(script());
}

ThrowawayServer::~ThrowawayServer()
{
    // Tests the folder, not the port, so a server that named only its folder is stopped too.
    if (m_folder.isEmpty())
        return;
    QProcess stop;
    stop.setProcessChannelMode(QProcess::ForwardedChannels);
    stop.start(script(), {QStringLiteral("stop"), m_folder});
    stop.waitForFinished(-1);
}

QString ThrowawayServer::connection(const QString& database) const
{
    return QStringLiteral("Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=%1;Database=%2;"
                          "Uid=postgres;Pwd=;")
        .arg(m_port, database);
}
