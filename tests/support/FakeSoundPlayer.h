#pragma once

#include "sound/SoundPlayer.h"

#include <QList>

// Stands in for the speakers: remembers every sound asked for, in order, and plays nothing.
class FakeSoundPlayer : public SoundPlayer {
public:
    void play(Sound sound) override;

    QList<Sound> played() const { return m_played; }
    void clear();

private:
    QList<Sound> m_played;
};

// Names the sound in QCOMPARE failures, which would otherwise show only its number.
char* toString(Sound sound);
