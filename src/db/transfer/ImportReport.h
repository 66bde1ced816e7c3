#pragma once

#include <QList>
#include <QString>

// What an import did with its source's rows, for the user to read and keep. Only the rows that
// need a word have a line of their own, and only so many of them, their texts cut short: the
// rest are counted, so an import of millions of rows keeps a report of a few megabytes.
struct ImportReport {
    struct Line {
        qint64 position = 0; // the source's line or row number
        QString hostName;
        bool imported = false;
        QString reason; // why it was skipped, or what was noted about an imported row
    };

    // The most lines a report keeps; more than anyone reads, few enough to hold at any size.
    static constexpr int mostLines = 10000;

    // Why rows were skipped, one kind of reason each ("主机名为空"), with the skipped rows that
    // had it, in the order the kinds first came up. Counted for every row, listed or not.
    struct SkipReason {
        QString kind;
        qint64 rows = 0;
    };

    QList<Line> lines; // the skipped rows and the imported ones with a note, in source order
    qint64 imported = 0;
    qint64 skipped = 0;
    qint64 importedWithoutNote = 0; // imported rows without a line of their own
    qint64 unlisted = 0;            // rows that needed a line after the report had its mostLines
    QList<SkipReason> skipReasons;
    QStringList createdCategories;

    // Counts the row as imported or skipped, a skipped one under each kind of reason it had, and
    // keeps its line when it needs one.
    void add(Line line, const QStringList& skipKinds = {});
    // Writes the report as a CSV file (行号, 主机名, 结果, 说明), with a closing line for each
    // count of rows without a line of their own; the reason in the program's words when it
    // could not be written, empty when it was.
    QString saveCsv(const QString& path) const;
    // "已导入 12 位客户，跳过 3 行。"
    QString summary() const;
    // Why the skipped rows were skipped, one sentence a kind: "23 行与前面的行重复（主机名和域名
    // 相同）", and a last one when a row had more than one reason, so the counts add up to more.
    QStringList skipSummary() const;
    // What the lines leave out, one sentence each: the rows imported without a note and the
    // rows beyond mostLines. Empty when the lines tell everything.
    QStringList unlistedRows() const;
};
