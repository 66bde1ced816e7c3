#pragma once

#include <QList>
#include <QString>

// What an import did with each row of its source, for the user to read and keep.
struct ImportReport {
    struct Line {
        qint64 position = 0; // the source's line or row number
        QString hostName;
        bool imported = false;
        QString reason; // why it was skipped, or what was noted about an imported row
    };

    QList<Line> lines;
    qint64 imported = 0;
    qint64 skipped = 0;
    QStringList createdCategories;

    // Writes the report as a CSV file (行号, 主机名, 结果, 说明); the reason in the program's
    // words when it could not be written, empty when it was.
    QString saveCsv(const QString& path) const;
    // "已导入 12 位客户，跳过 3 行。"
    QString summary() const;
};
