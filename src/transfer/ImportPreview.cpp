#include "transfer/ImportPreview.h"

#include "db/transfer/DuplicateRule.h"
#include "db/transfer/ImportSource.h"
#include "widgets/PlainText.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

const QColor refusedTint(255, 200, 200);
// Where a cell keeps the problems found in it, one per line, as they were written.
constexpr int kProblemsRole = Qt::UserRole + 1;
const QColor noticeTint(255, 242, 179);
// A preview cell shows the start of a long text; the whole text goes in.
constexpr int longestShown = 200;

void mark(QTableWidgetItem* item, const RowProblem& problem)
{
    if (!item)
        return;
    // A refusal outranks a note in the same cell.
    if (problem.refuses || item->background().color() != refusedTint)
        item->setBackground(problem.refuses ? refusedTint : noticeTint);
    // The problems are kept apart from the tooltip, which shows them converted: they quote the
    // file's cells.
    const QString before = item->data(kProblemsRole).toString();
    const QString problems =
        before.isEmpty() ? problem.text : before + QLatin1Char('\n') + problem.text;
    item->setData(kProblemsRole, problems);
    item->setToolTip(plainTooltip(problems));
}

} // namespace

ImportPreview::Rows ImportPreview::read(ImportSource& source, const ImportRowCheck& check,
                                        const QSet<QString>& existingKeys, bool importDuplicates)
{
    Rows read;
    read.header = source.header();
    if (!source.rewind()) {
        read.error = source.error();
        return read;
    }
    DuplicateRule duplicates(existingKeys, importDuplicates);
    while (read.rows.size() < previewRows) {
        const std::optional<SourceRow> row = source.next();
        if (!row)
            break;
        CheckedRow checked = check.check(*row);
        duplicates.apply(checked, row->position);
        const bool refused = checked.refused();
        Rows::Row shown{row->position, {}, std::move(checked.problems), refused};
        for (const QString& cell : row->cells)
            shown.cells << cell.left(longestShown);
        read.rows.append(std::move(shown));
    }
    read.error = source.error();
    return read;
}

QString ImportPreview::show(const Rows& read)
{
    m_table->clear();
    m_table->setRowCount(0);
    m_table->setColumnCount(int(read.header.size()));
    m_table->setHorizontalHeaderLabels(read.header);
    if (read.rows.isEmpty() && !read.error.isEmpty())
        return read.error;
    int refused = 0;
    int notes = 0;
    QStringList rowNumbers;
    for (const Rows::Row& row : read.rows) {
        const int r = m_table->rowCount();
        m_table->insertRow(r);
        rowNumbers << QString::number(row.position);
        const int columns = qMax(int(row.cells.size()), m_table->columnCount());
        if (columns > m_table->columnCount())
            m_table->setColumnCount(columns);
        for (int c = 0; c < columns; ++c) {
            auto* item = new QTableWidgetItem(row.cells.value(c));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            m_table->setItem(r, c, item);
        }
        for (const RowProblem& problem : row.problems) {
            if (problem.column >= 0) {
                mark(m_table->item(r, problem.column), problem);
            } else {
                for (int c = 0; c < columns; ++c)
                    mark(m_table->item(r, c), problem);
            }
        }
        if (row.refused)
            ++refused;
        else if (!row.problems.isEmpty())
            ++notes;
    }
    m_table->setVerticalHeaderLabels(rowNumbers);
    if (!read.error.isEmpty())
        return read.error;
    const int shown = m_table->rowCount();
    if (shown == 0)
        return QStringLiteral("文件中没有客户行。");
    if (refused == 0 && notes == 0)
        return QStringLiteral("预览前 %1 行：没有发现问题。").arg(shown);
    return QStringLiteral("预览前 %1 行：%2 行将被跳过（红色），%3 行有提示（黄色）。"
                          "把鼠标停在标色的格子上可看原因。")
        .arg(shown)
        .arg(refused)
        .arg(notes);
}
