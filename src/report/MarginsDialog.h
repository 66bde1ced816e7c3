#pragma once

#include "report/PrintSettings.h"

#include <QDialog>

class QSpinBox;

// Edits the report's margins in tenths of a millimetre; 默认值 puts the usual ones back.
class MarginsDialog : public QDialog {
    Q_OBJECT

public:
    MarginsDialog(const ReportMargins& margins, QWidget* parent);

    ReportMargins margins() const;

private:
    void showMargins(const ReportMargins& margins);

    QSpinBox* m_top;
    QSpinBox* m_bottom;
    QSpinBox* m_left;
    QSpinBox* m_right;
    QSpinBox* m_header;
    QSpinBox* m_footer;
    QSpinBox* m_titleGap;
};
