#pragma once

#include "common/TextCodec.h"

#include <QSaveFile>
#include <QString>
#include <QStringList>

// Writes a table as a CSV file the way spreadsheet programs read it: UTF-8 with a byte-order
// mark by default (without it they take the file for the ANSI code page), or GBK for programs
// that only read the code page (written as GB18030, which is GBK for every character GBK has and
// keeps the rest, emoji included, instead of losing them), every line ended by CRLF, a
// field quoted when it holds a comma, a quote or a line break. The file is written under a
// temporary name beside the target and takes its place only once it is complete, so a full
// disk or a crash never leaves half a file where the user expects the whole one. The file is
// its owner's alone, and a symbolic link at the name is refused rather than written through.
class CsvWriter {
public:
    explicit CsvWriter(const QString& path, TextEncoding encoding = TextEncoding::Utf8);

    // False, with the reason in error(), when no file can be made beside the target or the
    // target is a symbolic link.
    bool open();
    void writeRow(const QStringList& cells);
    // Puts the finished file in place; false, with the reason in error(), when it could not be
    // written whole. The target is then as it was before.
    bool commit();
    // What went wrong, in the program's words, naming the file.
    QString error() const { return m_error; }

    // A cell as it is written. A text that a spreadsheet would take for a formula (it starts
    // with a tab or a line break, or with =, +, -, @ or their full-width forms, also after
    // leading white space) gets a leading apostrophe, which the spreadsheet shows as text; a
    // plain number such as -12.5 stays a number.
    static QString field(const QString& cell);
    // Whether field() puts the apostrophe before the text.
    static bool looksLikeFormula(const QString& cell);

private:
    static void appendField(QString& out, const QString& cell);

    QSaveFile m_file;
    TextEncoding m_encoding;
    TextEncoder m_encoder;
    QString m_text;
    QByteArray m_line;
    QString m_error;
};
