#include "platform/IniFile.h"

#include <QFile>
#include <QStringDecoder>

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace {

// Windows' ANSI code page for Simplified Chinese; a file without a BOM is in it.
constexpr const char* kAnsiCodePage = "GBK";

// Qt only knows GBK when it was built with ICU; glibc's iconv always does.
QString decodeWithIconv(const QByteArray& bytes) {
    iconv_t cd = iconv_open("UTF-16LE", kAnsiCodePage);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);

    QString result;
    QByteArray out(4096, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        char* outPtr = out.data();
        size_t outLeft = size_t(out.size());
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        result.append(QStringView(reinterpret_cast<const char16_t*>(out.constData()),
                                  (out.size() - qsizetype(outLeft)) / 2));
        // A byte that is not GBK, or a lead byte cut off at the end, becomes one replacement
        // character so the rest of the file still reads.
        if (rc == size_t(-1) && (errno == EILSEQ || errno == EINVAL)) {
            result.append(QChar::ReplacementCharacter);
            ++in;
            --inLeft;
        } else if (rc == size_t(-1) && errno != E2BIG) {
            break;
        }
    }
    iconv_close(cd);
    return result;
}

QString decode(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless)
            .decode(bytes.mid(2));
    QStringDecoder gbk(kAnsiCodePage);
    if (gbk.isValid())
        return gbk.decode(bytes);
    return decodeWithIconv(bytes);
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QStringView trimBlanks(QStringView text) {
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// Only ASCII letters fold, as in the profile functions; Chinese names have no case anyway.
bool sameName(QStringView a, QStringView b) {
    auto fold = [](QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](QChar x, QChar y) { return fold(x) == fold(y); });
}

QString unquote(QStringView value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.toString();
}

} // namespace

QString IniFile::read(const QString& path, const QString& section, const QString& key,
                      const QString& defaultValue) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return defaultValue;
    const QString text = decode(file.readAll());

    const QStringView wantedSection = trimBlanks(section);
    const QStringView wantedKey = trimBlanks(key);
    bool inSection = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        line = trimBlanks(line);
        if (line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.lastIndexOf(u']');
            if (close < 0)
                continue;
            // Only the first section of a name counts: a repeated one is not merged into it.
            if (inSection)
                return defaultValue;
            inSection = sameName(trimBlanks(line.mid(1, close - 1)), wantedSection);
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        if (sameName(trimBlanks(line.first(equals)), wantedKey))
            return unquote(trimBlanks(line.mid(equals + 1)));
    }
    return defaultValue;
}
