#pragma once

#include <QDir>
#include <QString>

// What a writer of a list (CsvWriter, XlsxWriter) tells the user when the file could not be
// saved, naming it: the writers fail alike and say it alike.
namespace savedFileMessages {

inline QString isLink(const QString& path)
{
    return QStringLiteral("这个名字是一个指向别处文件的链接，为了不覆盖它所指向的文件，"
                          "没有保存。请换一个文件名：%1")
        .arg(QDir::toNativeSeparators(path));
}

inline QString cannotSaveHere(const QString& path)
{
    return QStringLiteral("无法在这个文件夹中保存文件，请检查是否有写入权限：%1")
        .arg(QDir::toNativeSeparators(path));
}

inline QString notWhole(const QString& path)
{
    return QStringLiteral("文件没有保存完整，可能是磁盘空间不足或没有写入权限：%1")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace savedFileMessages
