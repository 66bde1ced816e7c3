/*
 * Plays the add and delete sounds through a player it references but does not own.
 */
#include "edit/ChangeSounds.h"

#include "sound/SoundPlayer.h"

ChangeSounds::ChangeSounds(SoundPlayer& sounds) : m_sounds(sounds) {}

void ChangeSounds::playAdded() { m_sounds.play(Sound::Add); }

void ChangeSounds::playDeleted() { m_sounds.play(Sound::Delete); }
