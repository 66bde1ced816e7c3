/*
 * Tallies the rows of an import and turns the tally into sentences and a CSV file. add() takes one
 * row at a time: its counts grow with every row, while the list of lines stops at mostLines. The
 * sentences are built from the counts, so they hold for unlisted rows too, and saveCsv() writes
 * them below the lines.
 */
#include "db/transfer/ImportReport.h"

#include "db/transfer/CsvWriter.h"

#include <algorithm>

namespace {

// A line quotes the row's host name and, in its reason, the cells at fault: a cell can hold tens
// of thousands of characters, which no one reads in a report.
constexpr qsizetype longestHostName = 100;
constexpr qsizetype longestReason = 300;

QString shortened(QString text, qsizetype longest)
{
    if (text.size() <= longest)
        return text;
    text.truncate(longest);
    // The mark comes on top of the limit: a host name of 150 units keeps 100 and ends up with 101.
    return text + QStringLiteral("…");
}

} // namespace

void ImportReport::add(Line line, const QStringList& skipKinds)
{
    if (line.imported)
        ++imported;
    else
        ++skipped;
    // Counted before the returns below, so a row without a line still counts towards its reasons.
    // A new kind goes to the end, which keeps the order of first appearance.
    for (const QString& kind : skipKinds) {
        const auto counted =
            std::find_if(skipReasons.begin(), skipReasons.end(),
                         [&](const SkipReason& reason) { return reason.kind == kind; });
        if (counted != skipReasons.end())
            ++counted->rows;
        else
            skipReasons.append({kind, 1});
    }
    // A skipped row passes this test even with an empty reason, so it gets a line as long as there
    // is room.
    if (line.imported && line.reason.isEmpty()) {
        ++importedWithoutNote;
        return;
    }
    if (lines.size() >= mostLines) {
        ++unlisted;
        return;
    }
    line.hostName = shortened(std::move(line.hostName), longestHostName);
    line.reason = shortened(std::move(line.reason), longestReason);
    lines.append(std::move(line));
}

QString ImportReport::saveCsv(const QString& path) const
{
    CsvWriter writer(path);
    if (!writer.open())
        return writer.error();
    writer.writeRow({QStringLiteral("行号"), QStringLiteral("主机名"), QStringLiteral("结果"),
                     QStringLiteral("说明")});
    for (const Line& line : lines)
        writer.writeRow({QString::number(line.position), line.hostName,
                         line.imported ? QStringLiteral("已导入") : QStringLiteral("跳过"),
                         line.reason});
    // Under the rows, what the window says above them: the counts and why rows were skipped.
    for (const QString& sentence : QStringList{summary()} + skipSummary() + unlistedRows())
        writer.writeRow({QString(), QString(), QString(), sentence});
    // An empty string means success, so the writer's error is returned only when the commit fails.
    return writer.commit() ? QString() : writer.error();
}

QString ImportReport::summary() const
{
    QString text = QStringLiteral("已导入 %1 位客户，跳过 %2 行。").arg(imported).arg(skipped);
    if (!createdCategories.isEmpty())
        text +=
            QStringLiteral("新建空间类型：%1。").arg(createdCategories.join(QStringLiteral("、")));
    return text;
}

QStringList ImportReport::skipSummary() const
{
    QStringList sentences;
    qint64 counted = 0;
    for (const SkipReason& reason : skipReasons) {
        sentences << QStringLiteral("%1 行%2").arg(reason.rows).arg(reason.kind);
        counted += reason.rows;
    }
    // A row with two reasons is counted under both: 3 skipped rows, one of them with two reasons,
    // add up to 4, and the extra sentence explains the difference.
    if (counted > skipped)
        sentences << QStringLiteral(
                         "（有的行不止一个原因，所以上面的行数加起来多于跳过的 %1 行。）")
                         .arg(skipped);
    return sentences;
}

QStringList ImportReport::unlistedRows() const
{
    QStringList sentences;
    if (importedWithoutNote > 0)
        sentences << QStringLiteral("另有 %1 行已导入，没有需要说明的，不逐行列出。")
                         .arg(importedWithoutNote);
    if (unlisted > 0)
        sentences << QStringLiteral("另有 %1 行跳过或有提示，报告只列出前 %2 行。")
                         .arg(unlisted)
                         .arg(mostLines);
    return sentences;
}
