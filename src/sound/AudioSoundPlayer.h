#pragma once

#include "sound/DecodedSound.h"
#include "sound/SoundPlayer.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <map>
#include <optional>

class QAudioSink;

// Plays the sounds compiled into the program on the default output device. Each sound is
// decoded the first time it is asked for and kept; a new sound cuts off the one still playing.
// Without an output device, or with a sound that will not decode, it stays quiet: a machine
// without speakers is normal and the user has nothing to fix.
class AudioSoundPlayer : public QObject, public SoundPlayer {
    Q_OBJECT

public:
    explicit AudioSoundPlayer(QObject* parent = nullptr);
    ~AudioSoundPlayer() override;

    // Starts the sound and returns at once.
    void play(Sound sound) override;

    // A WAV file as 16-bit samples; nullopt when it is not a WAV libsndfile can read, is cut
    // short, or holds no samples at all.
    static std::optional<DecodedSound> decode(const QByteArray& wav);
    static QString resourcePath(Sound sound);

private:
    const DecodedSound* decoded(Sound sound);
    void stop();

    // A failed decode is kept too, so a broken sound is not read again on every click.
    std::map<Sound, std::optional<DecodedSound>> m_decoded;
    QAudioSink* m_sink = nullptr;
    // Lets go of the sink, and with it the output stream, after the sound has played out.
    QTimer m_release;
};
