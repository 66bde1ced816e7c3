#include "sound/AudioSoundPlayer.h"
#include "sound/PcmConverter.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QRegularExpression>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <cstring>

// Resources compiled into the core library must be registered by name from outside it.
static void registerAssets() { Q_INIT_RESOURCE(assets); }

Q_DECLARE_METATYPE(Sound)

namespace {

QByteArray asset(Sound sound)
{
    QFile file(AudioSoundPlayer::resourcePath(sound));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A copy of a sound file with one little-endian header field overwritten.
template <typename T> QByteArray patched(QByteArray bytes, qsizetype offset, T value)
{
    qToLittleEndian(value, bytes.data() + offset);
    return bytes;
}

// One rendered sample brought back to the 16-bit scale it was made from.
double sampleAt(const QByteArray& bytes, const QAudioFormat& format, qsizetype index)
{
    const char* at = bytes.constData() + index * format.bytesPerSample();
    switch (format.sampleFormat()) {
    case QAudioFormat::UInt8:
        return (static_cast<quint8>(*at) - 128) * 256.0;
    case QAudioFormat::Int16:
        return qFromLittleEndian<qint16>(at);
    case QAudioFormat::Int32:
        return qFromLittleEndian<qint32>(at) / 65536.0;
    case QAudioFormat::Float: {
        float value;
        std::memcpy(&value, at, sizeof value);
        return value * 32768.0;
    }
    default:
        return NAN;
    }
}

QAudioFormat audioFormat(int sampleRate, int channels, QAudioFormat::SampleFormat sampleFormat)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(sampleFormat);
    return format;
}

} // namespace

class TestSoundPlayer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void decodesEverySound_data();
    void decodesEverySound();
    void refusesBrokenFiles_data();
    void refusesBrokenFiles();
    void convertsForAnotherOutput_data();
    void convertsForAnotherOutput();
    void playingWithoutDeviceReturnsAtOnceAndQuietly_data();
    void playingWithoutDeviceReturnsAtOnceAndQuietly();
};

void TestSoundPlayer::initTestCase()
{
    registerAssets();
    // Whatever the audio backend says about itself on start-up is not ours to judge; get it
    // said before the tests that forbid warnings.
    QMediaDevices::defaultAudioOutput();
}

void TestSoundPlayer::decodesEverySound_data()
{
    QTest::addColumn<Sound>("sound");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<qsizetype>("frames");

    // Each in a different encoding: MS ADPCM, 16-bit PCM, and 8-bit unsigned PCM whose file
    // lacks the pad byte after its odd-sized data.
    QTest::newRow("panel, ADPCM") << Sound::Panel << 22050 << qsizetype(17500);
    QTest::newRow("search, 16-bit") << Sound::Search << 8000 << qsizetype(8000);
    QTest::newRow("add, 8-bit unpadded") << Sound::Add << 11025 << qsizetype(7507);
    QTest::newRow("delete, 16-bit") << Sound::Delete << 22050 << qsizetype(11386);
}

void TestSoundPlayer::decodesEverySound()
{
    QFETCH(Sound, sound);
    QFETCH(int, sampleRate);
    QFETCH(qsizetype, frames);

    const QByteArray wav = asset(sound);
    QVERIFY2(!wav.isEmpty(), qPrintable(AudioSoundPlayer::resourcePath(sound)));
    const std::optional<DecodedSound> decoded = AudioSoundPlayer::decode(wav);
    QVERIFY(decoded);
    QCOMPARE(decoded->sampleRate, sampleRate);
    QCOMPARE(decoded->channels, 1);
    QCOMPARE(decoded->frameCount(), frames);
    QCOMPARE(decoded->samples.size(), frames);

    // Audible, and centred on zero: 8-bit samples are unsigned, and taking them as signed (or
    // forgetting to widen them) shows up as a huge offset or a whisper.
    int peak = 0;
    double sum = 0;
    for (qint16 sample : decoded->samples) {
        peak = std::max(peak, std::abs(int(sample)));
        sum += sample;
    }
    QVERIFY2(peak > 4096, qPrintable(QStringLiteral("peak %1").arg(peak)));
    const double mean = sum / decoded->samples.size();
    QVERIFY2(std::abs(mean) < 512, qPrintable(QStringLiteral("mean %1").arg(mean)));
}

void TestSoundPlayer::refusesBrokenFiles_data()
{
    QTest::addColumn<QByteArray>("wav");

    registerAssets();
    const QByteArray search = asset(Sound::Search); // 16-bit PCM, fmt at 12, data at 36
    const QByteArray panel = asset(Sound::Panel);   // MS ADPCM in 256-byte blocks
    QVERIFY(search.size() == 16044 && panel.size() == 9156);

    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("text") << QByteArray("这不是声音文件，只是一段文字。");
    QTest::newRow("RIFF header alone") << search.left(12);
    QTest::newRow("cut inside fmt") << search.left(30);
    QTest::newRow("header but no samples") << search.left(44);
    QTest::newRow("last samples missing") << search.chopped(100);
    QTest::newRow("ADPCM cut mid-block") << panel.left(5000);
    QTest::newRow("empty data chunk") << patched<quint32>(search.left(44), 40, 0);
    QTest::newRow("unknown encoding") << patched<quint16>(search, 20, 0x7777);
    QTest::newRow("no channels") << patched<quint16>(search, 22, 0);
    QTest::newRow("data chunk longer than the file") << patched<quint32>(search, 40, 0x7ffffff0);
    QTest::newRow("chunk length runs off the end") << patched<quint32>(search, 16, 0xfffffff0);
}

void TestSoundPlayer::refusesBrokenFiles()
{
    QFETCH(QByteArray, wav);

    QVERIFY(!AudioSoundPlayer::decode(wav));
}

void TestSoundPlayer::convertsForAnotherOutput_data()
{
    QTest::addColumn<QAudioFormat>("format");
    QTest::addColumn<QList<int>>("expected"); // one value a frame, in every channel
    QTest::addColumn<int>("tolerance");

    // From the source below, 8 kHz mono: 0, 8000, -8000, 32767, -32768. Between two source
    // samples the value is interpolated; past the last one it holds.
    QTest::newRow("same rate, float stereo") << audioFormat(8000, 2, QAudioFormat::Float)
                                             << QList<int>{0, 8000, -8000, 32767, -32768} << 1;
    QTest::newRow("twice the rate, 16-bit stereo")
        << audioFormat(16000, 2, QAudioFormat::Int16)
        << QList<int>{0, 4000, 8000, 0, -8000, 12384, 32767, 0, -32768, -32768} << 1;
    QTest::newRow("half the rate, 32-bit mono")
        << audioFormat(4000, 1, QAudioFormat::Int32) << QList<int>{0, -8000} << 1;
    QTest::newRow("three times the rate, 8-bit four channels")
        << audioFormat(24000, 4, QAudioFormat::UInt8)
        << QList<int>{0,     2667,  5333,  8000,   2667,   -2667,  -8000, 5589,
                      19178, 32767, 10922, -10923, -32768, -32768, -32768}
        << 256;
}

void TestSoundPlayer::convertsForAnotherOutput()
{
    QFETCH(QAudioFormat, format);
    QFETCH(QList<int>, expected);
    QFETCH(int, tolerance);

    const DecodedSound source{8000, 1, {0, 8000, -8000, 32767, -32768}};
    const QByteArray bytes = PcmConverter::convert(source, format);

    QCOMPARE(bytes.size(), expected.size() * format.bytesPerFrame());
    for (qsizetype frame = 0; frame < expected.size(); ++frame) {
        for (int channel = 0; channel < format.channelCount(); ++channel) {
            const double actual = sampleAt(bytes, format, frame * format.channelCount() + channel);
            QVERIFY2(std::abs(actual - expected[frame]) <= tolerance,
                     qPrintable(QStringLiteral("frame %1 channel %2: %3, expected %4")
                                    .arg(frame)
                                    .arg(channel)
                                    .arg(actual)
                                    .arg(expected[frame])));
        }
    }
}

void TestSoundPlayer::playingWithoutDeviceReturnsAtOnceAndQuietly_data()
{
    QTest::addColumn<Sound>("sound");

    QTest::newRow("panel") << Sound::Panel;
    QTest::newRow("search") << Sound::Search;
    QTest::newRow("add") << Sound::Add;
    QTest::newRow("delete") << Sound::Delete;
}

void TestSoundPlayer::playingWithoutDeviceReturnsAtOnceAndQuietly()
{
    QFETCH(Sound, sound);

    // A machine without speakers is normal; it must not fill the log.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

    AudioSoundPlayer player;
    QElapsedTimer clock;
    clock.start();
    // Twice: the second must cut off the first, not wait for it or play on top of it.
    player.play(sound);
    player.play(sound);
    player.play(Sound::Search);
    // The shortest sound lasts half a second; a caller held up until it ends would show here.
    QVERIFY2(clock.elapsed() < 250, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));

    // Whatever the player left queued must run harmlessly, before and after it is gone.
    QTest::qWait(50);
}

QTEST_MAIN(TestSoundPlayer)
#include "tst_soundplayer.moc"
