#pragma once

#include <QDialog>

class QSpinBox;

// Asks for the number of the page to show, between 1 and the last page.
class PageJumpDialog : public QDialog {
    Q_OBJECT

public:
    PageJumpDialog(int currentPage, int pageCount, QWidget* parent);

    int page() const;

private:
    QSpinBox* m_page;
};
