#pragma once

#include "sound/DecodedSound.h"

#include <QAudioFormat>
#include <QByteArray>

// Fits a decoded sound to an output that cannot take it as it is. Our sounds are short clicks
// and chimes, so plain linear interpolation is good enough and no filter is worth its code.
class PcmConverter {
public:
    // The sound as raw bytes in `format`: resampled linearly to its rate, mono duplicated into
    // every output channel (a source with more channels gives up the extra ones), and each
    // sample written in its sample type. An invalid format or an empty sound gives no bytes.
    static QByteArray convert(const DecodedSound& sound, const QAudioFormat& format);
};
