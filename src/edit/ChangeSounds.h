#pragma once

#include <QObject>

class SoundPlayer;

// The sound that tells the user a customer was added or deleted.
class ChangeSounds : public QObject {
    Q_OBJECT

public:
    explicit ChangeSounds(SoundPlayer& sounds);

    void playAdded();
    void playDeleted();

private:
    SoundPlayer& m_sounds;
};
