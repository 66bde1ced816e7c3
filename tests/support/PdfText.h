#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The pages of a PDF as pdftotext lays them out, on a grid fine enough to keep narrow columns
// apart: what a search in a PDF reader finds. Empty when the file cannot be read.
inline QStringList pdfPages(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), QStringLiteral("-fixed"), QStringLiteral("3"), path,
                     QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return {};
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}
