#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The encodings text files reach us in. Qt here is built without ICU and knows only UTF-8,
// UTF-16 and Latin-1, so the Chinese code pages go through the C library's iconv.
enum class TextEncoding {
    Utf8,
    // A superset of GBK, byte for byte the same for every GBK character, that also holds every
    // Unicode character (emoji included). Users know it as GBK.
    Gb18030,
    Utf16Le,
    Utf16Be,
    // Windows' ANSI code page for Simplified Chinese exactly, for files that other Windows
    // programs read with it: a character GBK lacks cannot be written.
    Gbk,
};

namespace TextCodec {

// The byte-order mark a file in the encoding starts with; empty for the code pages.
QByteArray byteOrderMark(TextEncoding encoding);
// Text from bytes; a byte that is no character becomes U+FFFD and the rest still decodes.
QString decode(QByteArrayView bytes, TextEncoding encoding);
// Bytes from text, without a byte-order mark; nullopt when the encoding cannot hold a character
// of it: a '?' in its place would change the text behind the user's back.
std::optional<QByteArray> encode(const QString& text, TextEncoding encoding);

} // namespace TextCodec

// Turns text into bytes of an encoding, row after row, without setting up the conversion for
// each piece.
class TextEncoder {
public:
    explicit TextEncoder(TextEncoding encoding);
    ~TextEncoder();
    TextEncoder(const TextEncoder&) = delete;
    TextEncoder& operator=(const TextEncoder&) = delete;

    // Appends the bytes of `text` to `out`; false when the encoding cannot hold a character of
    // it, `out` then holding the bytes up to that character.
    bool encode(const QString& text, QByteArray& out);

private:
    TextEncoding m_encoding;
    void* m_handle = nullptr;
};

// Turns bytes in an encoding into UTF-8 piece by piece, for files read in chunks: a character
// cut at the end of one chunk is finished by the next.
class TextDecoder {
public:
    explicit TextDecoder(TextEncoding encoding);
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    // Appends the UTF-8 of `bytes` to `out`. False at the first byte sequence that is no
    // character in the encoding: `out` then ends where that sequence starts.
    bool toUtf8(QByteArrayView bytes, QByteArray& out);
    // After a failed toUtf8(), how many bytes of its input came before the bad sequence.
    qsizetype consumedBeforeError() const { return m_consumed; }
    // Whether the input so far ended on a whole character; at the end of a file, false means
    // the last character was cut short.
    bool atCharacterBoundary() const { return m_pending.isEmpty(); }
    // Forgets a cut character and any state, to start on new input.
    void reset();

private:
    void* m_handle;
    QByteArray m_pending;
    qsizetype m_consumed = 0;
};
