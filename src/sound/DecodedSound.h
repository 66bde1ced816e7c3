#pragma once

#include <QVector>

// A sound decoded to 16-bit signed samples, channels interleaved frame by frame.
struct DecodedSound {
    int sampleRate = 0;
    int channels = 0;
    QVector<qint16> samples;

    qsizetype frameCount() const { return channels > 0 ? samples.size() / channels : 0; }
};
