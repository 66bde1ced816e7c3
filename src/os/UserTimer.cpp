/*
 * Switches the systemd user timer by running systemctl and returns an empty text on success or a
 * message for the user; on other platforms nothing is switched, and turning it on only returns
 * advice.
 */
#include "os/UserTimer.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

QString userTimer::switchTo(bool on)
{
#if defined(Q_OS_LINUX)
    const QString unit = QString::fromLatin1(unitName);
    const QString systemctl = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    // Turning off a timer that is not installed counts as done, so only turning it on gives a
    // message here.
    if (systemctl.isEmpty() || !QFileInfo::exists(QStringLiteral("/usr/lib/systemd/user/") + unit))
        return on ? QStringLiteral("这台电脑上没有找到 墨鸢 的系统定时器（安装包会装上它）。"
                                   "程序开着时仍会每小时发送一次；程序没开时，可以让系统的定时"
                                   "任务运行 moyuan --send-reminders。")
                  : QString();
    QProcess process;
    process.start(systemctl, {QStringLiteral("--user"),
                              on ? QStringLiteral("enable") : QStringLiteral("disable"),
                              QStringLiteral("--now"), unit});
    // Waits at most 15 seconds. A failed start, a timeout, a crash and a nonzero exit code all
    // count as failure.
    if (!process.waitForFinished(15000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QStringLiteral("无法%1系统定时器 %2：%3")
            .arg(on ? QStringLiteral("开启") : QStringLiteral("关闭"), unit,
                 QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
    return QString();
#else
    return on ? QStringLiteral(
               "程序开着时会每小时发送一次；程序没开时，请在 Windows 的任务计划"
               "程序里添加运行 moyuan.exe --send-reminders 的任务（见 WINDOWS.md）。")
              : QString();
#endif
}
