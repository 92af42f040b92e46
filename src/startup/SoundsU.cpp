#include "SoundsU.h"

#include <stdexcept>

TSounds* Sounds = nullptr;

// No audio output is opened yet: Sounds stays nil and the program runs
// silently, as on a machine without a sound device.
void CreateSounds() {}

void TSounds::PlaySync(const QString&) { throw std::logic_error("no audio output"); }
void TSounds::PlayAsync(const QString&) { throw std::logic_error("no audio output"); }
void TSounds::PlayClick() { throw std::logic_error("no audio output"); }
