#include "FakeSoundPlayer.h"

#include <QByteArray>

void FakeSoundPlayer::play(Sound sound) { m_played.append(sound); }

void FakeSoundPlayer::clear() { m_played.clear(); }

char* toString(Sound sound)
{
    switch (sound) {
    case Sound::Panel:
        return qstrdup("Sound::Panel");
    case Sound::Search:
        return qstrdup("Sound::Search");
    case Sound::Add:
        return qstrdup("Sound::Add");
    case Sound::Delete:
        return qstrdup("Sound::Delete");
    }
    return qstrdup("Sound(?)");
}
