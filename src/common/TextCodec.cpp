#include "common/TextCodec.h"

#include <QStringDecoder>

#include <iconv.h>

#include <utility>

#include <cerrno>

namespace {

const char* iconvName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Gb18030:
        return "GB18030";
    case TextEncoding::Utf16Le:
        return "UTF-16LE";
    case TextEncoding::Utf16Be:
        return "UTF-16BE";
    case TextEncoding::Gbk:
        break;
    }
    return "GBK";
}

iconv_t handle(void* raw) { return static_cast<iconv_t>(raw); }
bool failedToOpen(void* raw) { return raw == reinterpret_cast<void*>(-1); }

} // namespace

QByteArray TextCodec::byteOrderMark(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QByteArrayLiteral("\xEF\xBB\xBF");
    case TextEncoding::Utf16Le:
        return QByteArrayLiteral("\xFF\xFE");
    case TextEncoding::Utf16Be:
        return QByteArrayLiteral("\xFE\xFF");
    case TextEncoding::Gb18030:
    case TextEncoding::Gbk:
        break;
    }
    return QByteArray();
}

QString TextCodec::decode(QByteArrayView bytes, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QString::fromUtf8(bytes);
    case TextEncoding::Utf16Le:
        return QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless)
            .decode(bytes);
    case TextEncoding::Utf16Be:
        return QStringDecoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless)
            .decode(bytes);
    case TextEncoding::Gb18030:
    case TextEncoding::Gbk:
        break;
    }
    TextDecoder decoder(encoding);
    QByteArray utf8;
    utf8.reserve(bytes.size() * 3 / 2);
    // Each byte that does not decode becomes a replacement, and decoding goes on after it.
    while (!decoder.toUtf8(bytes, utf8)) {
        const qsizetype consumed = decoder.consumedBeforeError();
        utf8.append("\xEF\xBF\xBD");
        bytes = bytes.sliced(consumed + 1);
        decoder.reset();
    }
    if (!decoder.atCharacterBoundary())
        utf8.append("\xEF\xBF\xBD");
    return QString::fromUtf8(utf8);
}

std::optional<QByteArray> TextCodec::encode(const QString& text, TextEncoding encoding)
{
    QByteArray bytes;
    if (!TextEncoder(encoding).encode(text, bytes))
        return std::nullopt;
    return bytes;
}

TextEncoder::TextEncoder(TextEncoding encoding) : m_encoding(encoding)
{
    if (encoding == TextEncoding::Gb18030 || encoding == TextEncoding::Gbk)
        m_handle = iconv_open(iconvName(encoding), "UTF-8");
}

TextEncoder::~TextEncoder()
{
    if (m_handle && !failedToOpen(m_handle))
        iconv_close(handle(m_handle));
}

bool TextEncoder::encode(const QString& text, QByteArray& out)
{
    switch (m_encoding) {
    case TextEncoding::Utf8:
        out += text.toUtf8();
        return true;
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: {
        const qsizetype start = out.size();
        out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        if (m_encoding == TextEncoding::Utf16Be)
            for (qsizetype i = start; i + 1 < out.size(); i += 2)
                std::swap(out[i], out[i + 1]);
        return true;
    }
    case TextEncoding::Gb18030:
    case TextEncoding::Gbk:
        break;
    }
    if (failedToOpen(m_handle))
        return false;
    const QByteArray utf8 = text.toUtf8();
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    while (inLeft > 0) {
        // Two bytes a character at most in GBK, four in GB18030: never more than the UTF-8.
        const qsizetype start = out.size();
        const qsizetype room = qsizetype(inLeft) + 16;
        out.resize(start + room);
        char* outPtr = out.data() + start;
        size_t outLeft = size_t(room);
        const size_t rc = iconv(handle(m_handle), &in, &inLeft, &outPtr, &outLeft);
        out.resize(start + room - qsizetype(outLeft));
        if (rc == size_t(-1) && errno != E2BIG) {
            iconv(handle(m_handle), nullptr, nullptr, nullptr, nullptr);
            return false;
        }
    }
    return true;
}

TextDecoder::TextDecoder(TextEncoding encoding) : m_handle(iconv_open("UTF-8", iconvName(encoding)))
{
}

TextDecoder::~TextDecoder()
{
    if (!failedToOpen(m_handle))
        iconv_close(handle(m_handle));
}

void TextDecoder::reset()
{
    m_pending.clear();
    m_consumed = 0;
    if (!failedToOpen(m_handle))
        iconv(handle(m_handle), nullptr, nullptr, nullptr, nullptr);
}

bool TextDecoder::toUtf8(QByteArrayView bytes, QByteArray& out)
{
    m_consumed = 0;
    if (failedToOpen(m_handle))
        return false;
    // The cut character left over from the last call goes first.
    QByteArray joined;
    if (!m_pending.isEmpty()) {
        joined = m_pending;
        joined.append(bytes);
        bytes = joined;
    }
    const qsizetype pendingBefore = m_pending.size();
    m_pending.clear();
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        const qsizetype start = out.size();
        // UTF-8 takes at most 4 bytes for any one input byte pair; 2 per byte plus a margin
        // covers the code pages and UTF-16 alike.
        const qsizetype room = qsizetype(inLeft) * 2 + 16;
        out.resize(start + room);
        char* outPtr = out.data() + start;
        size_t outLeft = size_t(room);
        const size_t rc = iconv(handle(m_handle), &in, &inLeft, &outPtr, &outLeft);
        out.resize(start + room - qsizetype(outLeft));
        if (rc != size_t(-1) || errno == E2BIG)
            continue;
        if (errno == EINVAL) {
            // Only a character cut at the end of the input: kept for the next call.
            m_pending = QByteArray(in, qsizetype(inLeft));
            break;
        }
        m_consumed = qMax<qsizetype>(0, (in - bytes.data()) - pendingBefore);
        return false;
    }
    m_consumed = bytes.size() - pendingBefore - m_pending.size();
    return true;
}
