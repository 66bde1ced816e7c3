#include "db/transfer/CsvWriter.h"

#include "common/TextHelpers.h"
#include "db/transfer/SavedFileMessages.h"

#include <QFileInfo>

namespace {

// What a spreadsheet passes over before it looks for a formula sign: white space of any kind
// (the ideographic space of a Chinese input method among it) and the invisible marks a pasted
// text may start with.
bool isSkippedBeforeSign(QChar c) { return c.isSpace() || c == u'\u200B' || c == u'\uFEFF'; }

// The signs that start a formula, also in the full-width forms a Chinese input method types and
// the small forms: spreadsheets in East Asian locales read them as the plain ones.
bool isFormulaSign(QChar c)
{
    switch (c.unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\uFF1D': // ＝
    case u'\uFF0B': // ＋
    case u'\uFF0D': // －
    case u'\uFF20': // ＠
    case u'\uFE66': // ﹦
    case u'\uFE62': // ﹢
    case u'\uFE63': // ﹣
    case u'\uFE6B': // ﹫
        return true;
    default:
        return false;
    }
}

} // namespace

bool CsvWriter::looksLikeFormula(const QString& cell)
{
    // Apostrophes before a formula get one more, so that a reader can always take exactly one
    // off: '=1 is written ''=1 and comes back as '=1, not as =1.
    QStringView text(cell);
    while (text.startsWith(u'\''))
        text = text.mid(1);
    if (text.isEmpty())
        return false;
    // A tab or a line break at the start is guarded whatever follows it, as spreadsheet guards
    // commonly do: a spreadsheet may drop it while it reads the cell.
    const QChar first = text.front();
    if (first == u'\t' || first == u'\r' || first == u'\n')
        return true;
    // Spreadsheets trim the cell before they look at its first character: " =1+1" is a formula
    // too.
    while (!text.isEmpty() && isSkippedBeforeSign(text.front()))
        text = text.mid(1);
    return !text.isEmpty() && isFormulaSign(text.front()) && !isPlainDecimal(text.toString());
}

CsvWriter::CsvWriter(const QString& path, TextEncoding encoding)
    : m_file(path), m_encoding(encoding), m_encoder(encoding)
{
}

bool CsvWriter::open()
{
    // A symbolic link is refused, not written through: the question before replacing a file
    // named the link, and the file it points to lies elsewhere, perhaps not the user's to
    // replace at all; naming another file is simple and replaces nothing unasked.
    if (QFileInfo(m_file.fileName()).isSymbolicLink()) {
        m_error = savedFileMessages::isLink(m_file.fileName());
        return false;
    }
    // Owner-only like every other file of the program: the list holds every customer's
    // details. A file being replaced does not pass its permissions on either: whatever it
    // held before, others may have been allowed to read, and the list is not for them.
    if (!m_file.open(QIODevice::WriteOnly)
        || !m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        m_file.cancelWriting();
        m_error = savedFileMessages::cannotSaveHere(m_file.fileName());
        return false;
    }
    m_file.write(TextCodec::byteOrderMark(m_encoding));
    return true;
}

void CsvWriter::writeRow(const QStringList& cells)
{
    // One text per row, reused, and one conversion of it: a list of 100,000 customers is
    // written in about the time the database takes to read it.
    m_text.clear();
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            m_text += QLatin1Char(',');
        appendField(m_text, cells[i]);
    }
    m_text += QLatin1String("\r\n");
    m_line.clear();
    // GB18030 holds every character, so the encoder cannot refuse one here.
    m_encoder.encode(m_text, m_line);
    // A failed write is remembered by the file and reported by commit().
    m_file.write(m_line);
}

bool CsvWriter::commit()
{
    if (m_file.commit())
        return true;
    m_error = savedFileMessages::notWhole(m_file.fileName());
    return false;
}

QString CsvWriter::field(const QString& cell)
{
    QString text;
    appendField(text, cell);
    return text;
}

void CsvWriter::appendField(QString& out, const QString& cell)
{
    bool quoted = false;
    for (const QChar c : cell) {
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r') {
            quoted = true;
            break;
        }
    }
    if (quoted)
        out += QLatin1Char('"');
    if (looksLikeFormula(cell))
        out += QLatin1Char('\'');
    if (!quoted) {
        out += cell;
        return;
    }
    for (const QChar c : cell) {
        if (c == u'"')
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
}
