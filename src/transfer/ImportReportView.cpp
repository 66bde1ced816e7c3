#include "transfer/ImportReportView.h"

#include "common/Dialogs.h"
#include "os/UserFolders.h"
#include "widgets/PlainText.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

ImportReportView::ImportReportView(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_summary = plainLabel(this);
    m_summary->setObjectName(QStringLiteral("导入报告标签"));
    m_summary->setWordWrap(true);
    m_lines = new QTableWidget(0, 4, this);
    m_lines->setObjectName(QStringLiteral("导入报告表格"));
    m_lines->setHorizontalHeaderLabels({QStringLiteral("行号"), QStringLiteral("主机名"),
                                        QStringLiteral("结果"), QStringLiteral("说明")});
    m_lines->verticalHeader()->hide();
    m_lines->horizontalHeader()->setStretchLastSection(true);
    m_lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* save = new QPushButton(QStringLiteral("保存报告…"), this);
    save->setObjectName(QStringLiteral("保存导入报告按钮"));
    layout->addWidget(m_summary);
    layout->addWidget(m_lines, 1);
    layout->addWidget(save, 0, Qt::AlignRight);
    connect(save, &QPushButton::clicked, this, &ImportReportView::saveReport);
}

void ImportReportView::showReport(const ImportReport& report)
{
    m_report = report;
    // Rows that went in without a remark have no line; the summary counts them. Why rows were
    // skipped is told from the report's counts, which take in every row, not from the lines,
    // which stop at the report's most.
    QStringList summary = {report.summary()};
    summary += report.skipSummary();
    if (report.lines.size() > shownLines || report.unlisted > 0)
        summary << QStringLiteral("下表列出前 %1 行，完整报告请保存。").arg(shownLines);
    m_summary->setText(summary.join(QLatin1Char('\n')));
    const int rows = int(qMin<qsizetype>(report.lines.size(), shownLines));
    m_lines->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const ImportReport::Line& line = report.lines[r];
        const QStringList cells = {
            QString::number(line.position), line.hostName,
            line.imported ? QStringLiteral("已导入") : QStringLiteral("跳过"), line.reason};
        for (int c = 0; c < cells.size(); ++c)
            m_lines->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    m_lines->resizeColumnsToContents();
}

void ImportReportView::saveReport()
{
    const QString folder = documentsFolder();
    const std::optional<Dialogs::SavePlace> place = m_dialogs.chooseSaveFile(
        QStringLiteral("保存报告"), QDir(folder).filePath(QStringLiteral("导入报告.csv")),
        {QStringLiteral("CSV 文件 (*.csv)")});
    if (!place)
        return;
    const QString failure = m_report.saveCsv(place->path);
    if (!failure.isEmpty())
        m_dialogs.error(failure);
    else
        m_dialogs.information(
            QStringLiteral("保存报告"),
            QStringLiteral("报告已保存到：%1").arg(QDir::toNativeSeparators(place->path)));
}
