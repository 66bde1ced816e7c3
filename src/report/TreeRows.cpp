#include "report/TreeRows.h"

#include <QTreeWidget>

QStringList TreeRows::header()
{
    QStringList texts;
    for (int column = 0; column < m_list.columnCount(); ++column)
        texts.append(m_list.headerItem()->text(column));
    return texts;
}

qint64 TreeRows::count() { return m_list.topLevelItemCount(); }

bool TreeRows::next(QStringList& cells)
{
    // Looked up by place on every turn: the list may be read again while the export runs.
    const QTreeWidgetItem* item = m_list.topLevelItem(m_row);
    if (!item)
        return false;
    ++m_row;
    cells.clear();
    for (int column = 0; column < m_list.columnCount(); ++column)
        cells.append(item->text(column));
    return true;
}
