#include "os/IniFile.h"

#include "common/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSaveFile>

#include <algorithm>
#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// A file without a BOM is in Windows' ANSI code page for Simplified Chinese.
enum class Encoding { Ansi, Utf8, Utf16Le };

const QByteArray kUtf8Bom = TextCodec::byteOrderMark(TextEncoding::Utf8);
const QByteArray kUtf16LeBom = TextCodec::byteOrderMark(TextEncoding::Utf16Le);

TextEncoding textEncoding(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return TextEncoding::Utf8;
    case Encoding::Utf16Le:
        return TextEncoding::Utf16Le;
    case Encoding::Ansi:
        break;
    }
    return TextEncoding::Gbk;
}

QString decode(QByteArrayView bytes, Encoding encoding)
{
    return TextCodec::decode(bytes, textEncoding(encoding));
}

std::optional<QByteArray> encode(const QString& text, Encoding encoding)
{
    return TextCodec::encode(text, textEncoding(encoding));
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QStringView trimBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// Only ASCII letters fold, as in the profile functions; Chinese names have no case anyway.
bool sameName(QStringView a, QStringView b)
{
    auto fold = [](QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](QChar x, QChar y) {
               return fold(x) == fold(y);
           });
}

QString unquote(QStringView value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.toString();
}

// One line of the file: its bytes as stored, line break included, and its text without the
// break.
struct Line {
    QByteArray bytes;
    QString text;
    QString lineBreak; // "\r\n", "\n" or, on a last line without an LF, "\r" or empty

    enum class Kind { Other, Section, Key };
    Kind kind() const { return kindAndName().first; }
    // The section's name for a section line, the key's name for a key line.
    QStringView name() const { return kindAndName().second; }
    QStringView value() const { return trimBlanks(content().mid(content().indexOf(u'=') + 1)); }

private:
    QStringView content() const { return trimBlanks(text); }
    std::pair<Kind, QStringView> kindAndName() const
    {
        const QStringView line = content();
        if (line.startsWith(u';'))
            return {Kind::Other, {}};
        if (line.startsWith(u'[')) {
            // A '[' without its ']' makes a line that counts as nothing.
            const qsizetype close = line.lastIndexOf(u']');
            if (close < 0)
                return {Kind::Other, {}};
            return {Kind::Section, trimBlanks(line.mid(1, close - 1))};
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            return {Kind::Other, {}};
        return {Kind::Key, trimBlanks(line.first(equals))};
    }
};

// The file as lines, in the encoding it came in.
class Document {
public:
    explicit Document(const QByteArray& bytes)
    {
        if (bytes.startsWith(kUtf8Bom)) {
            m_encoding = Encoding::Utf8;
            m_bom = kUtf8Bom;
        } else if (bytes.startsWith(kUtf16LeBom)) {
            m_encoding = Encoding::Utf16Le;
            m_bom = kUtf16LeBom;
        }
        split(QByteArrayView(bytes).sliced(m_bom.size()));
    }

    const QList<Line>& lines() const { return m_lines; }

    // Where `key` of the first `[section]` stands. Only the first section of a name counts:
    // a repeated one is not merged into it.
    struct Place {
        qsizetype section = -1;  // its header line, -1 when there is none
        qsizetype key = -1;      // its line, -1 when the section lacks it
        qsizetype lastUsed = -1; // the section's last line that is not blank
    };
    Place find(QStringView section, QStringView key) const
    {
        Place place;
        const QStringView wantedSection = trimBlanks(section);
        const QStringView wantedKey = trimBlanks(key);
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            const Line& line = m_lines[i];
            if (line.kind() == Line::Kind::Section) {
                if (place.section >= 0)
                    break;
                if (sameName(line.name(), wantedSection))
                    place.section = place.lastUsed = i;
                continue;
            }
            if (place.section < 0)
                continue;
            if (!trimBlanks(line.text).isEmpty())
                place.lastUsed = i;
            if (place.key < 0 && line.kind() == Line::Kind::Key && sameName(line.name(), wantedKey))
                place.key = i;
        }
        return place;
    }

    // New lines end the way the file's first line does, CR LF in a new file.
    QString lineBreak() const
    {
        if (m_lines.isEmpty() || !m_lines.first().lineBreak.endsWith(u'\n'))
            return QStringLiteral("\r\n");
        return m_lines.first().lineBreak;
    }

    bool replace(qsizetype index, const QString& text)
    {
        const std::optional<Line> line = makeLine(text, m_lines[index].lineBreak);
        if (!line)
            return false;
        m_lines[index] = *line;
        return true;
    }

    // Inserts after the line at `index` (-1: at the start), giving that line a break first
    // when it is the last line and lacks one. Only LF ends a line, so a last line ending in a
    // lone CR gets the LF that makes it CR LF.
    bool insertAfter(qsizetype index, const QString& text)
    {
        const QString lineBreak = this->lineBreak();
        if (index >= 0 && !m_lines[index].lineBreak.endsWith(u'\n')) {
            Line& last = m_lines[index];
            const QString missing = last.lineBreak.isEmpty() ? lineBreak : QStringLiteral("\n");
            const std::optional<QByteArray> ending = encode(missing, m_encoding);
            if (!ending)
                return false;
            // A UTF-16 file cut off inside a code unit ends in a byte that is no character;
            // left in place, it would shift every line written after it by one byte.
            if (m_encoding == Encoding::Utf16Le && last.bytes.size() % 2 != 0)
                last.bytes.chop(1);
            last.bytes += *ending;
            last.lineBreak += missing;
        }
        const std::optional<Line> line = makeLine(text, lineBreak);
        if (!line)
            return false;
        m_lines.insert(index + 1, *line);
        return true;
    }

    // Removes every line of `key` in every `[section]` of that name, so that no copy of it is
    // left anywhere in the file. Whether there was one.
    bool removeKey(QStringView section, QStringView key)
    {
        const QStringView wantedSection = trimBlanks(section);
        const QStringView wantedKey = trimBlanks(key);
        bool inSection = false;
        bool removed = false;
        for (qsizetype i = 0; i < m_lines.size();) {
            const Line& line = m_lines[i];
            if (line.kind() == Line::Kind::Section)
                inSection = sameName(line.name(), wantedSection);
            else if (inSection && line.kind() == Line::Kind::Key
                     && sameName(line.name(), wantedKey)) {
                m_lines.removeAt(i);
                removed = true;
                continue;
            }
            ++i;
        }
        return removed;
    }

    QByteArray bytes() const
    {
        QByteArray result = m_bom;
        for (const Line& line : m_lines)
            result += line.bytes;
        return result;
    }

private:
    std::optional<Line> makeLine(const QString& text, const QString& lineBreak) const
    {
        const std::optional<QByteArray> bytes = encode(text + lineBreak, m_encoding);
        if (!bytes)
            return std::nullopt;
        return Line{*bytes, text, lineBreak};
    }

    // A line ends after each LF. In UTF-16 that is an LF unit; in GBK and UTF-8 an LF byte never
    // occurs inside a character, so the lines are cut from the bytes without decoding first.
    void split(QByteArrayView body)
    {
        const qsizetype unit = m_encoding == Encoding::Utf16Le ? 2 : 1;
        qsizetype start = 0;
        for (qsizetype i = 0; i + unit <= body.size(); i += unit) {
            if (body[i] == '\n' && (unit == 1 || body[i + 1] == '\0')) {
                append(body.sliced(start, i + unit - start));
                start = i + unit;
            }
        }
        if (start < body.size())
            append(body.sliced(start));
    }

    // The break is cut off before decoding, so a line reads the same whether or not a break
    // follows it: a character cut short at the end of the file decodes as a replacement either
    // way instead of eating the break written after it later.
    void append(QByteArrayView bytes)
    {
        const qsizetype unit = m_encoding == Encoding::Utf16Le ? 2 : 1;
        Line line{bytes.toByteArray(), QString(), QString()};
        QByteArrayView content = bytes;
        for (const char end : {'\n', '\r'}) {
            // A UTF-16 line cut off inside a code unit ends in its stray byte, not a break.
            if (content.size() >= unit && content.size() % unit == 0
                && content[content.size() - unit] == end && (unit == 1 || content.back() == '\0')) {
                content.chop(unit);
                line.lineBreak.prepend(QChar::fromLatin1(end));
            }
        }
        line.text = decode(content, m_encoding);
        m_lines.append(line);
    }

    Encoding m_encoding = Encoding::Ansi;
    QByteArray m_bom;
    QList<Line> m_lines;
};

// A settings file is a few hundred bytes. One far larger is no settings file: read whole and
// parsed, 20 MB of line breaks took half a minute and gigabytes of memory.
constexpr qint64 kLargestFile = 1024 * 1024;

bool oversized(const QFileInfo& info) { return info.size() > kLargestFile; }

// The file parsed once for the readers inside an IniFile::SharedReads of it, and afresh for
// every other read.
class SharedDocuments {
public:
    // An empty document when the file is missing, unreadable or too large to be a settings
    // file.
    std::shared_ptr<const Document> document(const QString& path)
    {
        const QMutexLocker lock(&m_mutex);
        const auto shared = m_shared.find(path);
        if (shared != m_shared.end() && shared->document)
            return shared->document;
        QFile file(path);
        const bool readable = !oversized(QFileInfo(path)) && file.open(QIODevice::ReadOnly);
        auto document = std::make_shared<const Document>(readable ? file.readAll() : QByteArray());
        if (shared != m_shared.end())
            shared->document = document;
        return document;
    }

    void share(const QString& path)
    {
        const QMutexLocker lock(&m_mutex);
        ++m_shared[path].readers;
    }

    void unshare(const QString& path)
    {
        const QMutexLocker lock(&m_mutex);
        const auto shared = m_shared.find(path);
        if (shared != m_shared.end() && --shared->readers == 0)
            m_shared.erase(shared);
    }

    // The program's own write: the readers sharing the file see it from now on.
    void forget(const QString& path)
    {
        const QMutexLocker lock(&m_mutex);
        const auto shared = m_shared.find(path);
        if (shared != m_shared.end())
            shared->document.reset();
    }

private:
    struct Shared {
        int readers = 0;
        std::shared_ptr<const Document> document;
    };
    QMutex m_mutex;
    QHash<QString, Shared> m_shared;
};

SharedDocuments& sharedDocuments()
{
    static SharedDocuments documents;
    return documents;
}

// The file as it stands, to be changed; an absent file is an empty one. Nullopt when it exists
// but cannot be read: it would be replaced by one that lost everything else it held.
std::optional<Document> loadForChange(const QString& path)
{
    QFile existing(path);
    if (!existing.exists())
        return Document(QByteArray());
    if (!existing.open(QIODevice::ReadOnly))
        return std::nullopt;
    return Document(existing.readAll());
}

// A new file is made readable by its owner alone before anything is written to it: it may come
// to hold a password or a connection string. The save below keeps the mode of the file it
// replaces.
bool createPrivately(const QString& path)
{
    if (QFileInfo::exists(path))
        return true;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Replaces the file with the document once it is completely written.
bool save(const QString& path, const Document& document)
{
    sharedDocuments().forget(path);
    if (!createPrivately(path))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // commit() does not see a failure of the final flush of its buffer and would then put a
    // short or empty file in place of the old one: every failed write cancels here.
    const QByteArray bytes = document.bytes();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

IniFile::SharedReads::SharedReads(const QString& path) : m_path(path)
{
    sharedDocuments().share(m_path);
}

IniFile::SharedReads::~SharedReads() { sharedDocuments().unshare(m_path); }

bool IniFile::contains(const QString& path, const QString& section, const QString& key)
{
    return sharedDocuments().document(path)->find(section, key).key >= 0;
}

QString IniFile::read(const QString& path, const QString& section, const QString& key,
                      const QString& defaultValue)
{
    const std::shared_ptr<const Document> document = sharedDocuments().document(path);
    const Document::Place place = document->find(section, key);
    if (place.key < 0)
        return defaultValue;
    return unquote(document->lines()[place.key].value());
}

bool IniFile::tooLarge(const QString& path) { return oversized(QFileInfo(path)); }

QString IniFile::refusal(const QString& path)
{
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    // Written through, a link would have the program rewrite whatever file it points to.
    if (info.isSymLink())
        return QStringLiteral("设置文件 %1 是一个链接，墨鸢不会通过它写入。").arg(shown);
#ifdef Q_OS_UNIX
    if (info.exists() && info.ownerId() != ::getuid())
        return QStringLiteral("设置文件 %1 属于另一个用户，墨鸢不会改写它。").arg(shown);
#endif
    if (oversized(info))
        return QStringLiteral("设置文件 %1 大于 1 MB，不是墨鸢的设置文件，墨鸢没有读取它，"
                              "各项设置按默认值。")
            .arg(shown);
    return QString();
}

bool IniFile::write(const QString& path, const QString& section, const QString& key,
                    const QString& value)
{
    if (!refusal(path).isEmpty())
        return false;
    std::optional<Document> loaded = loadForChange(path);
    if (!loaded)
        return false;
    Document& document = *loaded;
    const Document::Place place = document.find(section, key);
    const QString entry = trimBlanks(key).toString() + u'=' + value;
    bool changed = false;
    if (place.key >= 0)
        changed = document.replace(place.key, entry);
    else if (place.section >= 0)
        changed = document.insertAfter(place.lastUsed, entry);
    else
        changed = document.insertAfter(document.lines().size() - 1,
                                       u'[' + trimBlanks(section).toString() + u']')
                  && document.insertAfter(document.lines().size() - 1, entry);
    return changed && save(path, document);
}

bool IniFile::remove(const QString& path, const QString& section, const QString& key)
{
    if (!QFile::exists(path))
        return true;
    if (!refusal(path).isEmpty())
        return false;
    std::optional<Document> document = loadForChange(path);
    if (!document)
        return false;
    return !document->removeKey(section, key) || save(path, *document);
}

int IniFile::readNumber(const QString& path, const QString& section, const QString& key, int lowest,
                        int highest, int defaultValue)
{
    bool ok = false;
    const int value = read(path, section, key, QString()).trimmed().toInt(&ok, 10);
    return ok && value >= lowest && value <= highest ? value : defaultValue;
}
