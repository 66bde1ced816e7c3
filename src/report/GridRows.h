#pragma once

#include "report/ExportRows.h"

class GridControl;

// The rows of a grid that show a record (column 0 not empty) under its header row.
class GridRows : public ExportRows {
public:
    explicit GridRows(const GridControl& grid) : m_grid(grid) {}

    QStringList header() override;
    qint64 count() override;
    void rewind() override { m_row = 0; }
    bool next(QStringList& cells) override;

private:
    const GridControl& m_grid;
    int m_row = 0;
};
