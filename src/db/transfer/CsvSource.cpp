#include "db/transfer/CsvSource.h"

#include "db/transfer/CsvWriter.h"
#include "db/transfer/ImportLimits.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <csv.h>
#include <uchardet/uchardet.h>

#include <cstring>

namespace {

constexpr qint64 kChunkSize = 64 * 1024;
// How much of the file the encoding and the delimiter are judged from.
constexpr qint64 kHeadSize = 64 * 1024;
// Lines whose cells are counted to judge the delimiter.
constexpr int kSampleRows = 20;

// libcsv's parser states (csv_parser::pstate), for telling whether a quoted field is open.
constexpr int kFieldBegun = 2;
// A UTF-8 text takes at most three bytes for each of its UTF-16 units: a cell libcsv holds more
// bytes of than this is too long whatever it says.
constexpr size_t kLongestCellBytes = 3 * size_t(ImportLimits::longestCell);

int noSpace(unsigned char) { return 0; }

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

constexpr unsigned char kParserOptions = CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL;

void initParser(csv_parser* parser, QChar delimiter)
{
    csv_init(parser, kParserOptions);
    csv_set_delim(parser, static_cast<unsigned char>(delimiter.toLatin1()));
    // Spaces around a cell are the user's text: the import decides what to trim.
    csv_set_space_func(parser, noSpace);
}

using FieldCallback = void (*)(void*, size_t, void*);
using RowCallback = void (*)(int, void*);

// csv_parse() in strict mode, except that a quote inside a cell that does not start with one
// (37°36'37.8"N) is an ordinary character, as spreadsheet programs read it: the strict mode
// refuses it, so that quote alone is handed over without the strict mode, which keeps it as
// text, and the rest goes on strictly, still refusing text after a closing quote ("x"y).
size_t parseText(csv_parser* parser, const char* text, size_t length, FieldCallback onField,
                 RowCallback onRow, void* data)
{
    size_t done = 0;
    for (;;) {
        done += csv_parse(parser, text + done, length - done, onField, onRow, data);
        if (done == length || csv_error(parser) != CSV_EPARSE || parser->pstate != kFieldBegun
            || parser->quoted || text[done] != '"')
            return done;
        parser->status = CSV_SUCCESS;
        csv_set_opts(parser, static_cast<unsigned char>(kParserOptions & ~CSV_STRICT));
        done += csv_parse(parser, text + done, 1, onField, onRow, data);
        csv_set_opts(parser, kParserOptions);
    }
}

QString fileName(const QFile& file) { return QDir::toNativeSeparators(file.fileName()); }

std::optional<TextEncoding> byteOrderMarkEncoding(QByteArrayView head)
{
    for (TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf16Le, TextEncoding::Utf16Be})
        if (head.startsWith(TextCodec::byteOrderMark(encoding)))
            return encoding;
    return std::nullopt;
}

bool isUtf8(QByteArrayView head)
{
    // Stateful, so a character cut at the end of the head is no error.
    QStringDecoder decoder(QStringDecoder::Utf8);
    [[maybe_unused]] const QString text = decoder.decode(head);
    return !decoder.hasError();
}

TextEncoding guessedEncoding(QByteArrayView head)
{
    if (isUtf8(head))
        return TextEncoding::Utf8;
    uchardet_t detector = uchardet_new();
    uchardet_handle_data(detector, head.data(), size_t(head.size()));
    uchardet_data_end(detector);
    const QByteArray answer = QByteArray(uchardet_get_charset(detector)).toUpper();
    uchardet_delete(detector);
    if (answer == "UTF-16LE")
        return TextEncoding::Utf16Le;
    if (answer == "UTF-16BE")
        return TextEncoding::Utf16Be;
    // Whatever else it says (GB18030, or a guess at a code page on a short text), a file that
    // is not UTF-8 on a Chinese desktop is most likely in its code page; the user can change it.
    return TextEncoding::Gb18030;
}

// Text files hold no NUL byte and few control characters besides tab and line breaks.
bool looksBinary(QByteArrayView utf8)
{
    qsizetype controls = 0;
    for (const char c : utf8) {
        if (c == '\0')
            return true;
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && !isLineBreak(c))
            ++controls;
    }
    return controls > utf8.size() / 20;
}

// Cells per row of the head when split at `delimiter`, outside quotes.
QList<int> cellCounts(QByteArrayView utf8, char delimiter)
{
    struct Counts {
        QList<int> rows;
        int cells = 0;
    } counts;
    csv_parser parser;
    initParser(&parser, QChar::fromLatin1(delimiter));
    csv_set_opts(&parser, CSV_APPEND_NULL); // the head may end inside a quoted cell
    auto onField = [](void*, size_t, void* data) { ++static_cast<Counts*>(data)->cells; };
    auto onRow = [](int, void* data) {
        auto* counts = static_cast<Counts*>(data);
        counts->rows << counts->cells;
        counts->cells = 0;
    };
    qsizetype done = 0;
    while (done < utf8.size() && counts.rows.size() < kSampleRows) {
        const char* start = utf8.data() + done;
        const void* lf = std::memchr(start, '\n', size_t(utf8.size() - done));
        const qsizetype length = lf ? static_cast<const char*>(lf) - start + 1 : utf8.size() - done;
        csv_parse(&parser, start, size_t(length), onField, onRow, &counts);
        done += length;
    }
    csv_free(&parser);
    return counts.rows;
}

} // namespace

CsvSource::CsvSource(const QString& path) : m_file(path) {}

CsvSource::~CsvSource()
{
    if (m_parser)
        csv_free(m_parser.get());
}

void CsvSource::setEncoding(TextEncoding encoding)
{
    m_encoding = encoding;
    m_encodingChosen = true;
}

void CsvSource::setDelimiter(QChar delimiter)
{
    m_delimiter = delimiter;
    m_delimiterChosen = true;
}

QList<CsvSource::EncodingName> CsvSource::encodings()
{
    return {{TextEncoding::Utf8, encodingName(TextEncoding::Utf8)},
            {TextEncoding::Gb18030, encodingName(TextEncoding::Gb18030)},
            {TextEncoding::Utf16Le, encodingName(TextEncoding::Utf16Le)},
            {TextEncoding::Utf16Be, encodingName(TextEncoding::Utf16Be)}};
}

QList<CsvSource::DelimiterName> CsvSource::delimiters()
{
    return {{u',', QStringLiteral("逗号")},
            {u';', QStringLiteral("分号")},
            {u'\t', QStringLiteral("制表符")}};
}

QString CsvSource::encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::Gb18030:
    case TextEncoding::Gbk:
        return QStringLiteral("GBK（简体中文）");
    case TextEncoding::Utf16Le:
        return QStringLiteral("UTF-16");
    case TextEncoding::Utf16Be:
        return QStringLiteral("UTF-16（大端）");
    }
    return QString();
}

QString CsvSource::unguarded(const QString& cell)
{
    if (!cell.startsWith(u'\''))
        return cell;
    const QString rest = cell.mid(1);
    return CsvWriter::looksLikeFormula(rest) ? rest : cell;
}

bool CsvSource::open()
{
    m_error.clear();
    m_file.close();
    if (!m_file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("无法打开文件“%1”，请检查文件是否存在、是否有读取权限。")
                 .arg(fileName(m_file)));
        return false;
    }
    detect();
    return rewind();
}

QByteArray CsvSource::readHead()
{
    m_file.seek(0);
    QByteArray head = m_file.read(kHeadSize);
    m_file.seek(0);
    return head;
}

void CsvSource::detect()
{
    const QByteArray head = readHead();
    const std::optional<TextEncoding> marked = byteOrderMarkEncoding(head);
    if (!m_encodingChosen)
        m_encoding = marked ? *marked : guessedEncoding(head);
    if (!m_delimiterChosen) {
        TextDecoder decoder(m_encoding);
        QByteArray utf8;
        decoder.toUtf8(head, utf8); // what decodes is enough to judge by
        // The delimiter that splits the lines into the same number of cells as the header,
        // for the most lines; a tie goes to the one giving more cells, then to the comma.
        int bestScore = -1;
        int bestCells = 0;
        for (const DelimiterName& candidate : delimiters()) {
            const QList<int> counts = cellCounts(utf8, char(candidate.delimiter.unicode()));
            if (counts.isEmpty() || counts.first() < 2)
                continue;
            const int score = int(counts.count(counts.first()));
            if (score > bestScore || (score == bestScore && counts.first() > bestCells)) {
                bestScore = score;
                bestCells = counts.first();
                m_delimiter = candidate.delimiter;
            }
        }
        if (bestScore < 0)
            m_delimiter = u',';
    }
}

bool CsvSource::rewind()
{
    m_error.clear();
    m_header.clear();
    m_ready.clear();
    m_cells.clear();
    if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("无法打开文件“%1”，请检查文件是否存在、是否有读取权限。")
                 .arg(fileName(m_file)));
        return false;
    }
    m_size = m_file.size();
    // The same verdict on every reading, whether it follows open() or not.
    const QByteArray head = readHead();
    const QByteArray mark = TextCodec::byteOrderMark(m_encoding);
    if (head.size() == (head.startsWith(mark) ? mark.size() : 0)) {
        fail(QStringLiteral("文件“%1”是空的，里面没有可以导入的内容。").arg(fileName(m_file)));
        return false;
    }
    // NUL bytes are text only in UTF-16.
    const bool utf16 = m_encoding == TextEncoding::Utf16Le || m_encoding == TextEncoding::Utf16Be;
    if (!utf16 && looksBinary(head)) {
        fail(QStringLiteral("文件“%1”不是文本文件，无法导入。请选择一个以 CSV 格式保存的文件。")
                 .arg(fileName(m_file)));
        return false;
    }
    m_decoder = std::make_unique<TextDecoder>(m_encoding);
    if (m_parser)
        csv_free(m_parser.get());
    else
        m_parser = std::make_unique<csv_parser>();
    initParser(m_parser.get(), m_delimiter);
    m_text.clear();
    m_textStart = 0;
    m_fileDone = m_finished = false;
    m_line = m_rowLine = m_quoteLine = 1;
    m_lastPieceEndedInCr = m_rowOpen = m_inQuotes = false;

    // The byte-order mark is no part of the first cell.
    if (!mark.isEmpty() && head.startsWith(mark))
        m_file.seek(mark.size());

    const std::optional<SourceRow> header = readRow();
    if (!header) {
        if (m_error.isEmpty())
            fail(QStringLiteral("文件“%1”是空的，里面没有可以导入的内容。").arg(fileName(m_file)));
        return false;
    }
    m_header = header->cells;
    // The rows of the first chunk are read now, so that a small broken file is refused before
    // the user sees any of it; a large one shows the rest of its faults as it is read.
    while (m_error.isEmpty() && !m_finished && m_file.pos() <= kChunkSize && feedPiece()) {
    }
    if (m_error.isEmpty() && m_ready.isEmpty()) {
        std::optional<SourceRow> first = readRow();
        if (first)
            m_ready.append(std::move(*first));
        else if (m_error.isEmpty())
            fail(QStringLiteral("文件“%1”只有标题行，没有可以导入的客户。").arg(fileName(m_file)));
    }
    return m_error.isEmpty();
}

std::optional<SourceRow> CsvSource::next() { return readRow(); }

int CsvSource::progressPermille() const
{
    if (m_size <= 0 || m_finished)
        return 1000;
    return int(qMin<qint64>(1000, m_file.pos() * 1000 / m_size));
}

std::optional<SourceRow> CsvSource::readRow()
{
    while (m_ready.isEmpty() && m_error.isEmpty() && feedPiece()) {
    }
    if (!m_error.isEmpty() || m_ready.isEmpty())
        return std::nullopt;
    return m_ready.takeFirst();
}

bool CsvSource::feedPiece()
{
    if (m_finished)
        return false;
    // A piece ends after a line break; a long stretch without one is fed as it is, so that one
    // huge line never has to be held twice.
    const char* start = nullptr;
    qsizetype length = 0;
    for (;;) {
        start = m_text.constData() + m_textStart;
        const qsizetype available = m_text.size() - m_textStart;
        const char* end = start;
        const char* const last = start + available;
        while (end < last && !isLineBreak(*end))
            ++end;
        if (end < last) {
            length = end - start + 1;
            break;
        }
        if (available >= kChunkSize || (m_fileDone && available > 0)) {
            length = available;
            break;
        }
        if (m_fileDone) {
            finish();
            return m_error.isEmpty();
        }
        if (!readChunk())
            return false;
    }

    if (!m_rowOpen && !(length == 1 && isLineBreak(*start))) {
        m_rowOpen = true;
        m_rowLine = m_line;
    }
    m_fieldsInPiece = 0;
    if (parseText(m_parser.get(), start, size_t(length), fieldCallback, rowCallback, this)
        != size_t(length)) {
        if (csv_error(m_parser.get()) == CSV_EPARSE)
            fail(QStringLiteral("文件“%1”第 %2 行的引号用法不对：用引号括起的内容后面应当紧跟"
                                "分隔符或换行，内容中的引号要写成两个。")
                     .arg(fileName(m_file))
                     .arg(m_line));
        else
            fail(QStringLiteral("文件“%1”第 %2 行的内容太大，无法读取。")
                     .arg(fileName(m_file))
                     .arg(m_line));
        return false;
    }
    if (!m_error.isEmpty())
        return false;
    // libcsv gathers a cell in its own buffer until the cell ends, which in a file made to hurt
    // may be never: a piece is at most a chunk, so the buffer is looked at after every one.
    if (m_parser->entry_pos > kLongestCellBytes) {
        failTooLong(int(m_cells.size()));
        return false;
    }
    const bool inQuotes = m_parser->pstate == kFieldBegun && m_parser->quoted;
    if (inQuotes && (!m_inQuotes || m_fieldsInPiece > 0))
        m_quoteLine = m_line;
    m_inQuotes = inQuotes;

    const char lastByte = start[length - 1];
    if (lastByte == '\r' || (lastByte == '\n' && !(length == 1 && m_lastPieceEndedInCr)))
        ++m_line;
    m_lastPieceEndedInCr = lastByte == '\r';
    m_textStart += length;
    return true;
}

bool CsvSource::readChunk()
{
    m_text.remove(0, m_textStart);
    m_textStart = 0;
    const QByteArray bytes = m_file.read(kChunkSize);
    if (bytes.isEmpty()) {
        if (m_file.error() != QFileDevice::NoError) {
            fail(QStringLiteral("读取文件“%1”时出错：%2")
                     .arg(fileName(m_file), m_file.errorString()));
            return false;
        }
        m_fileDone = true;
        if (!m_decoder->atCharacterBoundary()) {
            const qint64 line = m_line + m_text.count('\n');
            fail(QStringLiteral("文件“%1”第 %2 行末尾少了半个字符：文件可能不完整，或者不是用 %3 "
                                "保存的。请换一种文件编码再试。")
                     .arg(fileName(m_file))
                     .arg(line)
                     .arg(encodingName(m_encoding)));
            return false;
        }
        return true;
    }
    const qsizetype before = m_text.size();
    const bool decoded = m_decoder->toUtf8(bytes, m_text);
    const QByteArrayView added = QByteArrayView(m_text).sliced(before);
    if (!decoded) {
        const qint64 line = m_line + QByteArrayView(m_text).count('\n');
        fail(QStringLiteral("文件“%1”第 %2 行有按 %3 无法识别的字符。这个文件可能是用别的编码"
                            "保存的，请换一种文件编码再试。")
                 .arg(fileName(m_file))
                 .arg(line)
                 .arg(encodingName(m_encoding)));
        return false;
    }
    if (added.contains('\0')) {
        const qsizetype at = m_text.indexOf('\0', before);
        const qint64 line = m_line + QByteArrayView(m_text).first(at).count('\n');
        fail(QStringLiteral("文件“%1”第 %2 行有不属于文本的数据，这可能不是文本文件。请选择一个"
                            "以 CSV 格式保存的文件。")
                 .arg(fileName(m_file))
                 .arg(line));
        return false;
    }
    return true;
}

void CsvSource::finish()
{
    m_finished = true;
    if (csv_fini(m_parser.get(), fieldCallback, rowCallback, this) != 0)
        fail(QStringLiteral("文件“%1”第 %2 行开始的引号直到文件末尾都没有结束，请检查这一行的"
                            "双引号是否成对。")
                 .arg(fileName(m_file))
                 .arg(m_quoteLine));
}

void CsvSource::fail(const QString& message)
{
    m_error = message;
    m_ready.clear();
}

void CsvSource::failTooLong(int column)
{
    const QString name = m_header.value(column);
    // In one pass: a header may hold a % sign and a digit.
    fail(QStringLiteral("文件“%1”第 %2 行第 %3 列%4的内容超过 %5 个字符，比客户资料的任何一栏能放下"
                        "的都长。请检查这个文件的分隔符和引号，或者把这一格改短后再导入。")
             .arg(fileName(m_file), QString::number(m_rowLine), QString::number(column + 1),
                  name.isEmpty() ? QString() : QStringLiteral("（“%1”）").arg(name.left(40)),
                  QString::number(ImportLimits::longestCell)));
}

void CsvSource::onField(const char* data, size_t length)
{
    if (!m_error.isEmpty())
        return;
    if (m_cells.size() >= ImportLimits::mostColumns) {
        fail(QStringLiteral("文件“%1”第 %2 行超过 %3 列，不像是客户资料。请检查这个文件的分隔符，"
                            "或者删去多余的列后再导入。")
                 .arg(fileName(m_file))
                 .arg(m_rowLine)
                 .arg(ImportLimits::mostColumns));
        return;
    }
    const QByteArrayView utf8(data, qsizetype(length));
    // QString::fromUtf8 skips a byte-order mark at the start of what it decodes, as if each cell
    // were a file of its own. The file's mark was passed over before the first row; a cell that
    // starts with U+FEFF keeps it.
    QString cell =
        utf8.startsWith("\xEF\xBB\xBF")
            ? QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless
                                                       | QStringDecoder::Flag::ConvertInitialBom)
                  .decode(utf8)
            : QString::fromUtf8(utf8);
    if (cell.size() > ImportLimits::longestCell) {
        failTooLong(int(m_cells.size()));
        return;
    }
    m_cells << std::move(cell);
    ++m_fieldsInPiece;
}

void CsvSource::onRowEnd()
{
    if (!m_error.isEmpty())
        return;
    m_ready.append(SourceRow{m_rowLine, std::move(m_cells)});
    m_cells = QStringList();
    m_rowOpen = false;
}

void CsvSource::fieldCallback(void* data, size_t length, void* self)
{
    static_cast<CsvSource*>(self)->onField(static_cast<const char*>(data), length);
}

void CsvSource::rowCallback(int, void* self) { static_cast<CsvSource*>(self)->onRowEnd(); }
