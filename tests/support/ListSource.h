#pragma once

#include "db/transfer/ImportSource.h"

#include <QList>

// An import source held in memory: a header and rows, numbered from line 2 as in a file whose
// first line is the header. With failAfter set, reading fails after that many rows, the way a
// file that turns unreadable halfway does.
class ListSource : public ImportSource {
public:
    ListSource(QStringList header, QList<QStringList> rows)
        : m_header(std::move(header)), m_rows(std::move(rows))
    {
    }

    QStringList header() const override { return m_header; }
    QStringList extraCategories() const override { return extra; }
    bool rewind() override
    {
        m_next = 0;
        m_error.clear();
        return true;
    }
    std::optional<SourceRow> next() override
    {
        if (failAfter >= 0 && m_next >= failAfter) {
            m_error = QStringLiteral("文件读到一半出错");
            return std::nullopt;
        }
        if (m_next >= m_rows.size())
            return std::nullopt;
        const int row = m_next++;
        return SourceRow{row + 2, m_rows[row]};
    }
    QString error() const override { return m_error; }
    int progressPermille() const override
    {
        return m_rows.isEmpty() ? 1000 : int(m_next * 1000 / m_rows.size());
    }

    QStringList extra;
    int failAfter = -1;

private:
    QStringList m_header;
    QList<QStringList> m_rows;
    int m_next = 0;
    QString m_error;
};
