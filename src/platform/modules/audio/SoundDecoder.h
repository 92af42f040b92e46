#pragma once
// Sound files decoded whole into the output's format: WAV with PCM (8 to 32
// bits, float), MS and IMA ADPCM, A-law, mu-law, GSM, and whatever else
// libsndfile reads; any rate and channel count, resampled and mixed to the
// output's; within the limits of AudioOutput.h, checked before decoding.

#include "platform/AudioOutput.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace platform {

// Raises EFileError naming the sound when its header asks for more than the
// limits allow.
void CheckSoundFormat(std::int64_t Rate, std::int64_t Channels, std::int64_t Frames, const QString& Name);

// Decodes a whole sound file image; raises EFileError naming the sound when
// it cannot be decoded (out of memory included).
std::shared_ptr<const TSoundData> DecodeSound(const QByteArray& Image, const QString& Name, int Rate, int Channels);
// A quarter of a second of a soft two-note chime.
std::shared_ptr<const TSoundData> Chime(int Rate, int Channels);

} // namespace platform
