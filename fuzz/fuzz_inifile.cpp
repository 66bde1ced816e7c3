// set.ini is edited by hand in any editor, so the reader and the writer get arbitrary bytes.
// Properties: neither crashes; after writing a key, reading it gives the value back; every other
// line keeps its bytes and every other key reads as before; the file keeps its byte order mark.

#include "os/IniFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Few letters, so that the names the fuzzer puts in the file often meet the ones looked up;
// 'a' and 'A' are one name to the reader.
constexpr QStringView kNameLetters = u"aAb1_中";
// Everything a value may hold and still read back as written (no quotes at both ends, no
// blanks at either end, no line break).
constexpr QStringView kValueLetters = u"aZ9中=;[]#\" ";

QString pick(FuzzedDataProvider& input, QStringView letters, qsizetype maxLength)
{
    QString text;
    const qsizetype length = input.ConsumeIntegralInRange<qsizetype>(1, maxLength);
    for (qsizetype i = 0; i < length; ++i)
        text += letters[input.ConsumeIntegralInRange<qsizetype>(0, letters.size() - 1)];
    return text;
}

QString valueFrom(FuzzedDataProvider& input)
{
    QString value = pick(input, kValueLetters, 8).trimmed();
    if (value.startsWith(u'"'))
        value[0] = u'a'; // a value quoted at both ends reads back without its quotes
    return value;
}

QByteArray byteOrderMark(const QByteArray& file)
{
    for (const QByteArray& bom : {QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF\xFE")}) {
        if (file.startsWith(bom))
            return bom;
    }
    return {};
}

// Lines as stored, each with its LF; UTF-16 files are cut at LF code units.
QList<QByteArray> linesOf(const QByteArray& file)
{
    const qsizetype unit = byteOrderMark(file) == "\xFF\xFE" ? 2 : 1;
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = byteOrderMark(file).size(); i + unit <= file.size(); i += unit) {
        if (file[i] == '\n' && (unit == 1 || file[i + 1] == '\0')) {
            lines.append(file.mid(start, i + unit - start));
            start = i + unit;
        }
    }
    if (start < file.size())
        lines.append(file.mid(start));
    return lines;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Case {
    QString section, key, value, otherSection, otherKey;
    QByteArray before;
};

[[noreturn]] void fail(const char* what, const Case& c, const QByteArray& after = {})
{
    std::fprintf(
        stderr, "fuzz_inifile: %s\n  write [%s] %s=%s, other [%s] %s\n  before: %s\n  after:  %s\n",
        what, qPrintable(c.section), qPrintable(c.key), qPrintable(c.value),
        qPrintable(c.otherSection), qPrintable(c.otherKey),
        c.before.toPercentEncoding().constData(), after.toPercentEncoding().constData());
    std::abort();
}

bool sameName(const QString& a, const QString& b) { return a.toLower() == b.toLower(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // In memory where there is such a folder: every write is synced to disk before it counts.
    static QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                    ? QStringLiteral("/dev/shm/fuzz_inifile-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/fuzz_inifile-XXXXXX"));
    const QString path = folder.filePath(QStringLiteral("set.ini"));
    const QString missing = QStringLiteral("\x01missing");

    FuzzedDataProvider input(data, size);
    Case c;
    c.section = pick(input, kNameLetters, 3);
    c.key = pick(input, kNameLetters, 3);
    c.value = valueFrom(input);
    c.otherSection = pick(input, kNameLetters, 3);
    c.otherKey = pick(input, kNameLetters, 3);
    const bool exists = input.ConsumeBool();
    const std::string rest = input.ConsumeRemainingBytesAsString();
    if (exists)
        c.before = QByteArray(rest.data(), qsizetype(rest.size()));

    QFile::remove(path);
    if (exists) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(c.before) != c.before.size())
            fail("cannot write the input file", c);
    }

    const bool sameEntry = sameName(c.section, c.otherSection) && sameName(c.key, c.otherKey);
    const QString otherBefore = IniFile::read(path, c.otherSection, c.otherKey, missing);

    if (!IniFile::write(path, c.section, c.key, c.value))
        fail("write failed though every letter fits every encoding", c);
    const QByteArray after = contents(path);
    if (IniFile::read(path, c.section, c.key, missing) != c.value)
        fail("the written value does not read back", c, after);
    if (!sameEntry && IniFile::read(path, c.otherSection, c.otherKey, missing) != otherBefore)
        fail("another key changed", c, after);
    if (!after.startsWith(byteOrderMark(c.before)))
        fail("the byte order mark was lost", c, after);
    // At most one old line may change: the key's own, or the last one gaining a line break.
    QList<QByteArray> newLines = linesOf(after);
    int changed = 0;
    for (const QByteArray& line : linesOf(c.before)) {
        if (!newLines.removeOne(line))
            ++changed;
    }
    if (changed > 1)
        fail("lines other than the key's changed", c, after);
    return 0;
}
