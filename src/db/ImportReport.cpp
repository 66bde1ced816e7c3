#include "db/ImportReport.h"

#include "db/CsvWriter.h"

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
