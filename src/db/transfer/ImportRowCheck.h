#pragma once

#include "db/Customers.h"
#include "db/transfer/ImportMapping.h"
#include "db/transfer/ImportSource.h"

#include <QDate>
#include <QSet>

// What the user chose once for the whole import.
struct ImportChoices {
    // Customers already in the list (or earlier in the same source) are imported anyway.
    bool importDuplicates = false;
    // Where customers of a space type the list does not know go: empty creates the type as a
    // new category, a name puts them into that existing category.
    QString unknownTypeTarget;
    // What the source's own writer added to a cell, taken off before the cell is read (the
    // apostrophe a CSV export puts before a text that looks like a formula); none by default.
    QString (*cleanCell)(const QString& cell) = nullptr;
};

// One thing wrong with a row, at a cell (column) or with the whole row (column -1). A refusing
// problem keeps the row out of the import; the others are told and the row goes in.
struct RowProblem {
    int column = -1;
    QString text;
    bool refuses = true;
    // What is wrong, in the same words for every row where it is ("主机名为空", "到期时间不是
    // 日期"), without the row's own values: the report counts the skipped rows by it.
    QString kind;
};

struct CheckedRow {
    CustomerRecord customer;
    QList<RowProblem> problems;
    bool refused() const;
    // A skipped row needs no notes on how it would have gone in: only its reasons stay.
    void keepOnlyReasonsWhenRefused();
    // The problems' texts, in one line for the report.
    QString reasons() const;
    // The kinds of the problems that keep a refused row out, each once; none for a row that
    // goes in.
    QStringList skipKinds() const;
};

// Turns a source row into a customer as the add page would save it and finds what is wrong
// with it. The duplicate rule is not checked here: it needs the rows before this one.
class ImportRowCheck {
public:
    ImportRowCheck(const ImportMapping& mapping, int headerSize, const QSet<QString>& categories,
                   const ImportChoices& choices, const QDate& today);

    CheckedRow check(const SourceRow& row) const;

private:
    ImportMapping m_mapping;
    int m_headerSize;
    QSet<QString> m_categories;
    ImportChoices m_choices;
    QDate m_today;
};
