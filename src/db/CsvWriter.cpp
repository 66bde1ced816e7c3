#include "db/CsvWriter.h"

#include <QDir>
#include <QRegularExpression>

namespace {

bool isPlainNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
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
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return !isPlainNumber(text.toString());
    default:
        return false;
    }
}

CsvWriter::CsvWriter(const QString& path, TextEncoding encoding)
    : m_file(path), m_encoding(encoding), m_encoder(encoding)
{
}

bool CsvWriter::open()
{
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("无法在这个文件夹中保存文件，请检查是否有写入权限：%1")
                      .arg(QDir::toNativeSeparators(m_file.fileName()));
        return false;
    }
    m_file.write(TextCodec::byteOrderMark(m_encoding));
    return true;
}

void CsvWriter::writeRow(const QStringList& cells)
{
    QStringList fields;
    fields.reserve(cells.size());
    for (const QString& cell : cells)
        fields << field(cell);
    m_line.clear();
    // GB18030 holds every character, so the encoder cannot refuse one here.
    m_encoder.encode(fields.join(QLatin1Char(',')) + QStringLiteral("\r\n"), m_line);
    // A failed write is remembered by the file and reported by commit().
    m_file.write(m_line);
}

bool CsvWriter::commit()
{
    if (m_file.commit())
        return true;
    m_error = QStringLiteral("文件没有保存完整，可能是磁盘空间不足或没有写入权限：%1")
                  .arg(QDir::toNativeSeparators(m_file.fileName()));
    return false;
}

QString CsvWriter::field(const QString& cell)
{
    QString text = looksLikeFormula(cell) ? QLatin1Char('\'') + cell : cell;
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\""))
           + QLatin1Char('"');
}
