#pragma once

#include "db/transfer/ImportReport.h"

#include <QWidget>

class Dialogs;
class QLabel;
class QTableWidget;

// The last page of an import: how many customers came in, which rows were skipped and why,
// and 保存报告… to keep the whole report as a CSV file.
class ImportReportView : public QWidget {
    Q_OBJECT

public:
    // The table lists at most this many rows; the saved report holds every line the report kept.
    static constexpr int shownLines = 1000;

    ImportReportView(Dialogs& dialogs, QWidget* parent);

    void showReport(const ImportReport& report);
    void saveReport();

private:
    Dialogs& m_dialogs;
    ImportReport m_report;
    QLabel* m_summary;
    QTableWidget* m_lines;
};
