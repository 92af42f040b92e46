#pragma once
// The sound player: one sound at a time; a new one stops the one playing.
// Sounds is nil when the machine has no audio output; every caller tests it
// first and stays silent then.

#include "platform/AudioOutput.h"

#include <QByteArray>
#include <QString>

#include <memory>

class TSounds {
public:
    // Reads "Click.WAV" into memory; one that cannot be read leaves clicks
    // silent and everything else working.
    TSounds();
    // Stops any sound before the click's data goes.
    ~TSounds();

    // Plays SoundsPath + FileName and returns when it has ended. A file that
    // is missing or cannot be decoded plays the system's default sound.
    void PlaySync(const QString& FileName);
    // Starts SoundsPath + FileName and returns at once.
    void PlayAsync(const QString& FileName);
    // Starts the click held in memory.
    void PlayClick();

    platform::TAudioOutput& Output() { return *FOutput; }

private:
    std::unique_ptr<platform::TAudioOutput> FOutput;
    QByteArray FClickSound;
    std::shared_ptr<const platform::TSoundData> FClick;

    std::shared_ptr<const platform::TSoundData> Load(const QString& FileName) const;
};

extern TSounds* Sounds;

// Creates Sounds when there is an audio output to play on.
void CreateSounds();
