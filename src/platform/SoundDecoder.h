#pragma once
// Sound files decoded whole into the output's format: WAV with PCM (8 to 32
// bits, float), MS and IMA ADPCM, A-law, mu-law, GSM, and whatever else
// libsndfile reads; any rate and channel count, resampled and mixed to the
// output's. A disc's sounds are short: anything beyond the limits below is
// refused before it is decoded, so a damaged or hostile file costs neither
// minutes nor gigabytes.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// Interleaved 16-bit samples in the output's rate and channel count.
struct TSoundData {
    std::vector<std::int16_t> Samples;
};

// Five minutes of playing time is far beyond any menu sound; rates under
// 1 kHz are no sound anyone recorded for a disc (and would make a tiny file
// decode into an enormous one).
inline constexpr std::int64_t MaxSoundSeconds = 300;
inline constexpr std::int64_t MinSoundRate = 1000;
inline constexpr std::int64_t MaxSoundRate = 384000;
inline constexpr std::int64_t MaxSoundChannels = 8;
// Five minutes of 48 kHz 16-bit stereo is 55 MB.
inline constexpr qint64 MaxSoundFileBytes = 64ll * 1024 * 1024;

// Raises EFileError naming the sound when its header asks for more than the
// limits allow.
void CheckSoundFormat(std::int64_t Rate, std::int64_t Channels, std::int64_t Frames, const QString& Name);

// Decodes a whole sound file image; raises EFileError naming the sound when
// it cannot be decoded (out of memory included).
std::shared_ptr<const TSoundData> DecodeSound(const QByteArray& Image, const QString& Name, int Rate, int Channels);
// Reads a sound file (a regular file of at most MaxSoundFileBytes, found
// through the resolver) and decodes it.
std::shared_ptr<const TSoundData> ReadSoundFile(const QString& Path, int Rate, int Channels);
// The desktop's alert sound where a sound theme has one, else a soft chime.
std::shared_ptr<const TSoundData> DefaultSound(int Rate, int Channels);

} // namespace platform
