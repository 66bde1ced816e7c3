#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A file's exact bytes, for tests that prepare a file as another program would have saved it
// and check what is left of it afterwards.
inline bool writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(bytes) == bytes.size();
}

// Null when the file does not exist or cannot be read.
inline QByteArray readFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
