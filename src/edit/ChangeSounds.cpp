#include "edit/ChangeSounds.h"

#include "sound/SoundPlayer.h"

ChangeSounds::ChangeSounds(SoundPlayer& sounds) : m_sounds(sounds) {}

void ChangeSounds::customerAdded() { m_sounds.play(Sound::Add); }

void ChangeSounds::customerDeleted() { m_sounds.play(Sound::Delete); }
