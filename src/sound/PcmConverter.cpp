#include "sound/PcmConverter.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

// Linear interpolation between the two source frames around `position` (in source frames).
qint16 sampleAt(const DecodedSound& sound, int channel, double position)
{
    const qsizetype last = sound.frameCount() - 1;
    const qsizetype before = std::min(static_cast<qsizetype>(position), last);
    const qsizetype after = std::min(before + 1, last);
    const double weight = position - static_cast<double>(before);
    const double a = sound.samples[before * sound.channels + channel];
    const double b = sound.samples[after * sound.channels + channel];
    return static_cast<qint16>(std::lround(a + (b - a) * weight));
}

void writeSample(char* out, QAudioFormat::SampleFormat sampleFormat, qint16 value)
{
    switch (sampleFormat) {
    case QAudioFormat::UInt8:
        *reinterpret_cast<quint8*>(out) = static_cast<quint8>((value >> 8) + 128);
        break;
    case QAudioFormat::Int16:
        std::memcpy(out, &value, sizeof value);
        break;
    case QAudioFormat::Int32: {
        const qint32 wide = static_cast<qint32>(value) * 65536;
        std::memcpy(out, &wide, sizeof wide);
        break;
    }
    case QAudioFormat::Float: {
        const float real = static_cast<float>(value) / 32768.0f;
        std::memcpy(out, &real, sizeof real);
        break;
    }
    default:
        break;
    }
}

} // namespace

QByteArray PcmConverter::convert(const DecodedSound& sound, const QAudioFormat& format)
{
    if (!format.isValid() || format.sampleFormat() == QAudioFormat::Unknown || sound.sampleRate <= 0
        || sound.frameCount() == 0)
        return {};

    const qint64 outFrames =
        std::max<qint64>(1, sound.frameCount() * qint64(format.sampleRate()) / sound.sampleRate);
    const double step = double(sound.sampleRate) / format.sampleRate();
    const int outChannels = format.channelCount();
    const int sampleBytes = format.bytesPerSample();

    QByteArray bytes(outFrames * format.bytesPerFrame(), Qt::Uninitialized);
    char* out = bytes.data();
    for (qint64 frame = 0; frame < outFrames; ++frame) {
        const double position = frame * step;
        for (int channel = 0; channel < outChannels; ++channel) {
            const int source = std::min(channel, sound.channels - 1);
            writeSample(out, format.sampleFormat(), sampleAt(sound, source, position));
            out += sampleBytes;
        }
    }
    return bytes;
}
