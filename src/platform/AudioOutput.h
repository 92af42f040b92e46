#pragma once
// What the program sees of sound: one audio output with one voice (a new
// sound stops the one playing), sounds decoded whole beforehand into the
// output's own format. The output and the decoders live in the audio module,
// a shared library loaded after the main window's first paint (SDL2 and
// libsndfile bring dozens of libraries that nothing needs before then); a
// module that is missing or cannot load is no audio output at all.

#include <QByteArray>
#include <QtGlobal>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// A disc's sounds are short: anything beyond these limits is refused before
// it is decoded, so a damaged or hostile file costs neither minutes nor
// gigabytes.
// Five minutes of playing time is far beyond any menu sound; rates under
// 1 kHz are no sound anyone recorded for a disc (and would make a tiny file
// decode into an enormous one).
inline constexpr std::int64_t MaxSoundSeconds = 300;
inline constexpr std::int64_t MinSoundRate = 1000;
inline constexpr std::int64_t MaxSoundRate = 384000;
inline constexpr std::int64_t MaxSoundChannels = 8;
// Five minutes of 48 kHz 16-bit stereo is 55 MB.
inline constexpr qint64 MaxSoundFileBytes = 64ll * 1024 * 1024;

// Interleaved 16-bit samples in the output's rate and channel count.
struct TSoundData {
    std::vector<std::int16_t> Samples;
};

class TAudioOutput {
public:
    virtual ~TAudioOutput() = default; // stops any sound first

    virtual int Rate() const = 0;
    virtual int Channels() const = 0;

    // Starts Sound, cutting short whatever plays.
    virtual void Play(std::shared_ptr<const TSoundData> Sound) = 0;
    virtual void Stop() = 0;
    // True once nothing plays any more; false when Milliseconds passed first.
    virtual bool WaitUntilDone(int Milliseconds) = 0;
    virtual bool Playing() const = 0;
    // The device is opened for a sound and closed after a few seconds of
    // silence (an open one costs wake-ups even in silence); whether it is
    // open now.
    virtual bool DeviceOpen() const = 0;

    // Time from the last Play to the first of its samples leaving the
    // output's buffer (for the latency benchmark); zero until then.
    virtual std::chrono::nanoseconds LastStartLatency() const = 0;

    // A second voice, for a clip's sound: samples (interleaved, in the
    // output's rate and channels) are queued as the clip is decoded and
    // mixed with the sounds of Play, neither cutting the other.
    virtual void QueueClipSound(const std::int16_t* Samples, std::size_t Count) = 0;
    // Drops what is queued and starts counting anew.
    virtual void StopClipSound() = 0;
    // Samples queued and not yet handed to the device.
    virtual std::size_t ClipSoundQueued() const = 0;
    // Frames of the clip's sound handed to the device since the last stop.
    virtual std::int64_t ClipSoundPlayed() const = 0;
};

class TAudioModule {
public:
    virtual ~TAudioModule() = default;
    // Audio output devices; 0 when there is no way to play sound.
    virtual int OutputDeviceCount() = 0;
    // Opens the default output; raises EPlatformError when it cannot.
    virtual std::unique_ptr<TAudioOutput> OpenOutput() = 0;
    // Decodes a whole sound file image; raises EFileError naming the sound.
    virtual std::shared_ptr<const TSoundData> DecodeSound(const QByteArray& Image, const QString& Name, int Rate, int Channels) = 0;
    // A short, soft chime, for when no sound theme offers an alert.
    virtual std::shared_ptr<const TSoundData> Chime(int Rate, int Channels) = 0;
};

// The audio module, loaded on the first call; nullptr when it cannot be had
// (said once on standard error).
TAudioModule* AudioModule();

// Audio output devices; 0 when there is no module or no device.
int AudioOutputDeviceCount();
// Opens the default output through the module (which must be there); raises
// EPlatformError when it cannot.
std::unique_ptr<TAudioOutput> OpenAudioOutput();

// Reads a sound file (a regular file within the size limit, found through
// the resolver) and decodes it for an output of Rate and Channels; raises
// EFileError naming the file.
std::shared_ptr<const TSoundData> ReadSoundFile(const QString& Path, int Rate, int Channels);
// The desktop's alert sound where a sound theme has one, else the chime.
std::shared_ptr<const TSoundData> DefaultSound(int Rate, int Channels);

// Waits until Output has played what it plays, or the program is asked to
// end.
void WaitUntilDone(TAudioOutput& Output);

} // namespace platform
