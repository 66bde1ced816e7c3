#include "sound/AudioSoundPlayer.h"

#include "sound/PcmConverter.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>
#include <QtEndian>

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// Longer than any sound server keeps queued ahead of the speakers.
constexpr std::chrono::milliseconds kReleaseMargin{1500};

// libsndfile reads the resource straight from memory through these callbacks; positions past
// the end are allowed, as with a file, and simply read nothing.
struct MemoryFile {
    const QByteArray& bytes;
    sf_count_t position = 0;
};

sf_count_t memoryLength(void* file) { return static_cast<MemoryFile*>(file)->bytes.size(); }

sf_count_t memorySeek(sf_count_t offset, int whence, void* file)
{
    auto* memory = static_cast<MemoryFile*>(file);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = memory->position;
    else if (whence == SEEK_END)
        base = memory->bytes.size();
    if (base + offset < 0)
        return -1;
    memory->position = base + offset;
    return memory->position;
}

sf_count_t memoryRead(void* destination, sf_count_t count, void* file)
{
    auto* memory = static_cast<MemoryFile*>(file);
    const sf_count_t left = std::max<sf_count_t>(0, memory->bytes.size() - memory->position);
    const sf_count_t taken = std::min(count, left);
    if (taken > 0)
        std::memcpy(destination, memory->bytes.constData() + memory->position, taken);
    memory->position += taken;
    return taken;
}

sf_count_t memoryTell(void* file) { return static_cast<MemoryFile*>(file)->position; }

// libsndfile quietly plays whatever is left of a data chunk that was cut short. A cut-off sound
// in our resources means a broken build, so the chunk must be all there; only the pad byte
// after an odd-sized chunk may be missing, as some writers leave it out.
bool hasCompleteDataChunk(const QByteArray& wav)
{
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return false;
    qsizetype position = 12;
    while (position + 8 <= wav.size()) {
        const quint32 length = qFromLittleEndian<quint32>(wav.constData() + position + 4);
        if (wav.mid(position, 4) == "data")
            return length <= wav.size() - position - 8;
        position += 8 + qsizetype(length) + (length & 1);
    }
    return false;
}

} // namespace

AudioSoundPlayer::AudioSoundPlayer(QObject* parent) : QObject(parent)
{
    m_release.setSingleShot(true);
    connect(&m_release, &QTimer::timeout, this, &AudioSoundPlayer::stop);
}

AudioSoundPlayer::~AudioSoundPlayer() { stop(); }

QString AudioSoundPlayer::resourcePath(Sound sound)
{
    switch (sound) {
    case Sound::Panel:
        return QStringLiteral(":/sounds/panel.wav");
    case Sound::Search:
        return QStringLiteral(":/sounds/search.wav");
    case Sound::Add:
        return QStringLiteral(":/sounds/add.wav");
    case Sound::Delete:
        return QStringLiteral(":/sounds/delete.wav");
    }
    return {};
}

std::optional<DecodedSound> AudioSoundPlayer::decode(const QByteArray& wav)
{
    if (!hasCompleteDataChunk(wav))
        return std::nullopt;

    MemoryFile memory{wav};
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, nullptr, memoryTell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!file)
        return std::nullopt;

    std::optional<DecodedSound> result;
    if (info.samplerate > 0 && info.channels > 0 && info.frames > 0) {
        DecodedSound sound;
        sound.sampleRate = info.samplerate;
        sound.channels = info.channels;
        sound.samples.resize(info.frames * info.channels);
        // Reading as short makes libsndfile do the work for every encoding: 8-bit unsigned is
        // re-centred and widened, ADPCM is expanded.
        if (sf_readf_short(file, sound.samples.data(), info.frames) == info.frames)
            result = std::move(sound);
    }
    sf_close(file);
    return result;
}

const DecodedSound* AudioSoundPlayer::decoded(Sound sound)
{
    auto found = m_decoded.find(sound);
    if (found == m_decoded.end()) {
        QFile resource(resourcePath(sound));
        std::optional<DecodedSound> decodedSound;
        if (resource.open(QIODevice::ReadOnly))
            decodedSound = decode(resource.readAll());
        found = m_decoded.emplace(sound, std::move(decodedSound)).first;
    }
    return found->second ? &*found->second : nullptr;
}

void AudioSoundPlayer::play(Sound sound)
{
    stop();

    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    const DecodedSound* decodedSound = decoded(sound);
    if (!decodedSound)
        return;

    QAudioFormat format;
    format.setSampleRate(decodedSound->sampleRate);
    format.setChannelCount(decodedSound->channels);
    format.setSampleFormat(QAudioFormat::Int16);
    QByteArray pcm;
    if (device.isFormatSupported(format)) {
        pcm = QByteArray(reinterpret_cast<const char*>(decodedSound->samples.constData()),
                         decodedSound->samples.size() * qsizetype(sizeof(qint16)));
    } else {
        format = device.preferredFormat();
        pcm = PcmConverter::convert(*decodedSound, format);
        if (pcm.isEmpty())
            return;
    }

    m_sink = new QAudioSink(device, format, this);
    // The buffer belongs to the sink, so it lives exactly as long as something reads from it.
    auto* buffer = new QBuffer(m_sink);
    buffer->setData(pcm);
    buffer->open(QIODevice::ReadOnly);
    connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        // The device went away or refused the stream: nothing more will come of this sink.
        if (state == QAudio::StoppedState && m_sink && m_sink->error() != QAudio::NoError)
            stop();
    });
    m_sink->start(buffer);

    // The sink goes idle as soon as the last bytes are handed over, while the sound server may
    // still hold most of the sound in its own buffer; stopping then would cut the sound off.
    // So the sink is let go only once the sound has certainly been heard to its end.
    const qint64 lengthMs = decodedSound->frameCount() * 1000 / decodedSound->sampleRate;
    m_release.start(std::chrono::milliseconds(lengthMs) + kReleaseMargin);
}

void AudioSoundPlayer::stop()
{
    if (!m_sink)
        return;
    m_release.stop();
    QAudioSink* sink = m_sink;
    m_sink = nullptr;
    sink->disconnect(this);
    sink->stop();
    // This may run inside the sink's own signal, so it must not be deleted under its feet.
    sink->deleteLater();
}
