#pragma once

#include <QDialog>
#include <QPageLayout>

class QComboBox;
class QRadioButton;

// Chooses the paper a report prints on: its size and whether it lies portrait or landscape.
// It asks no printer, so it serves printing to a PDF file as well as to paper.
class PaperDialog : public QDialog {
    Q_OBJECT

public:
    PaperDialog(const QPageLayout& layout, QWidget* parent);

    QPageSize pageSize() const;
    QPageLayout::Orientation orientation() const;

private:
    QComboBox* m_size;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
};
