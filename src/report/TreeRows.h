#pragma once

#include "report/ExportRows.h"

class QTreeWidget;

// The rows of a flat list shown in a tree widget, every column as its header names it.
class TreeRows : public ExportRows {
public:
    explicit TreeRows(const QTreeWidget& list) : m_list(list) {}

    QStringList header() override;
    qint64 count() override;
    void rewind() override { m_row = 0; }
    bool next(QStringList& cells) override;

private:
    const QTreeWidget& m_list;
    int m_row = 0;
};
