#pragma once

// The four sounds of the program: opening a panel, searching, adding and deleting a customer.
enum class Sound { Panel, Search, Add, Delete };

// Every behaviour plays its sound through this, so tests can hand in a recorder instead of the
// speakers. Playing never blocks and never fails loudly: a sound is a nicety, not a result.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(Sound sound) = 0;
};
