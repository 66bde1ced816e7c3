#pragma once

#include "common/TextCodec.h"
#include "db/transfer/ImportSource.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <memory>

struct csv_parser;

// A CSV file as an import source, read in chunks and never held whole, so a file of any size
// reads in little memory. Its encoding and delimiter are found from the head of the file and
// can be changed by the user; the first row is the header. Cells come as they stand in the
// file: no spaces trimmed, the apostrophe a spreadsheet guard added left on (see unguarded()).
// Rows with more or fewer cells than the header are passed on as they are; a row or a cell
// beyond ImportLimits ends reading there, error() naming its line and column.
class CsvSource : public ImportSource {
public:
    struct EncodingName {
        TextEncoding encoding;
        QString name;
    };
    struct DelimiterName {
        QChar delimiter;
        QString name;
    };

    explicit CsvSource(const QString& path);
    ~CsvSource() override;
    CsvSource(const CsvSource&) = delete;
    CsvSource& operator=(const CsvSource&) = delete;

    // Opens the file, finds its encoding and delimiter (unless the user already chose them) and
    // reads the header and the rows of the first 64 KiB. False, with the reason in error(), when
    // the file cannot be read, is empty, is no text, holds only a header or is broken in those
    // first rows; a fault further on ends reading there, error() telling it.
    bool open();

    QString path() const { return m_file.fileName(); }
    TextEncoding encoding() const { return m_encoding; }
    // Read with this encoding from the next open() or rewind() on.
    void setEncoding(TextEncoding encoding);
    QChar delimiter() const { return m_delimiter; }
    // Split at this delimiter from the next open() or rewind() on.
    void setDelimiter(QChar delimiter);

    // What a user can pick from, with the names shown to them.
    static QList<EncodingName> encodings();
    static QList<DelimiterName> delimiters();
    static QString encodingName(TextEncoding encoding);

    // The cell as it was before an export wrote it: the apostrophe that CsvWriter::field() puts
    // before a text a spreadsheet would take for a formula is taken off, and only then, so
    // export then import gives back every text unchanged.
    static QString unguarded(const QString& cell);

    QStringList header() const override { return m_header; }
    bool rewind() override;
    std::optional<SourceRow> next() override;
    QString error() const override { return m_error; }
    int progressPermille() const override;

private:
    QByteArray readHead();
    // Guesses the encoding and the delimiter the user has not chosen.
    void detect();
    std::optional<SourceRow> readRow();
    // Hands libcsv the next piece of text: up to and including a line break, so that every row
    // is known to start and end on the line being fed. False at the end of the file or on an
    // error.
    bool feedPiece();
    bool readChunk();
    void finish();
    void fail(const QString& message);
    // Refuses the cell at this 0-based column of the row being read as too long.
    void failTooLong(int column);
    void onField(const char* data, size_t length);
    void onRowEnd();
    static void fieldCallback(void* data, size_t length, void* self);
    static void rowCallback(int terminator, void* self);

    QFile m_file;
    // Taken when reading starts: the progress is asked for after every row, and asking the file
    // each time costs a system call per row.
    qint64 m_size = 0;
    TextEncoding m_encoding = TextEncoding::Utf8;
    QChar m_delimiter = u',';
    bool m_encodingChosen = false;
    bool m_delimiterChosen = false;
    QString m_error;
    QStringList m_header;

    std::unique_ptr<TextDecoder> m_decoder;
    std::unique_ptr<csv_parser> m_parser;
    QByteArray m_text; // UTF-8 read but not yet fed to the parser, from m_textStart on
    qsizetype m_textStart = 0;
    bool m_fileDone = false;
    bool m_finished = false;
    qint64 m_line = 1;
    bool m_lastPieceEndedInCr = false;
    bool m_rowOpen = false;
    qint64 m_rowLine = 1;
    bool m_inQuotes = false;
    qint64 m_quoteLine = 1;
    int m_fieldsInPiece = 0;
    QStringList m_cells;
    QList<SourceRow> m_ready; // rows read and not yet handed out
};
