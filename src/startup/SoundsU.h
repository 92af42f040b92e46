#pragma once
// The sound player. Sounds is nil when the machine has no audio output;
// every caller tests it first and stays silent then.

#include <QString>

class TSounds {
public:
    void PlaySync(const QString& FileName);
    void PlayAsync(const QString& FileName);
    void PlayClick();
};

extern TSounds* Sounds;

// Creates Sounds when there is an audio output to play on.
void CreateSounds();
