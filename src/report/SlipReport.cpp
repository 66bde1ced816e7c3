#include "report/SlipReport.h"

#include "report/SlipPainter.h"

#include <QRegularExpression>

SlipReport::SlipReport(Dialogs& dialogs, PrinterChooser& chooser)
    : m_job(dialogs, chooser, QStringLiteral("打印出错,请检查打印设置或稍候重试!"))
{
}

ReportJob::PagePainter SlipReport::pages(const PrintedSlip& slip)
{
    return [&slip](QPainter& painter, QPagedPaintDevice& device, const ReportMargins& margins,
                   int copies) {
        return SlipPainter(slip, margins).paintPages(painter, device, copies);
    };
}

void SlipReport::print(const PrintedSlip& slip) { m_job.print(true, slip.title, pages(slip)); }

void SlipReport::preview(const PrintedSlip& slip, QWidget* parent)
{
    m_job.preview(parent, true, slip.title, pages(slip));
}

bool SlipReport::saveAsPdf(const PrintedSlip& slip, const QString& suggestedName)
{
    return m_job.saveAsPdf(suggestedName, slip.title, pages(slip));
}

QString SlipReport::fileName(const QStringList& parts)
{
    // Characters that Windows or Linux allow in no file name: a host name may hold any.
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QStringList cleaned;
    for (QString part : parts) {
        part = part.replace(forbidden, QStringLiteral("_")).trimmed();
        if (!part.isEmpty())
            cleaned << part;
    }
    return cleaned.join(QLatin1Char('-')) + QStringLiteral(".pdf");
}
