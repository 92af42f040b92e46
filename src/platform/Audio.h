#pragma once
// The audio output: one voice played on the audio subsystem's callback
// thread. A new sound stops the one playing; a caller may wait for the end.
// Sounds are decoded whole beforehand (see SoundDecoder.h) into the output's
// own format.

#include "SoundDecoder.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// Audio output devices; 0 when there is no way to play sound.
int AudioOutputDeviceCount();

class TAudioOutput {
public:
    // Opens the default output; raises EPlatformError when it cannot.
    TAudioOutput();
    ~TAudioOutput(); // stops any sound first

    int Rate() const { return FRate; }
    int Channels() const { return FChannels; }

    // Decodes a sound file or an in-memory file image; raises EFileError.
    std::shared_ptr<const TSoundData> DecodeFile(const QString& Path) const;
    std::shared_ptr<const TSoundData> DecodeMemory(const QByteArray& Image, const QString& Name) const;
    // The desktop's alert sound where a sound theme has one, else a tone.
    std::shared_ptr<const TSoundData> DefaultSound() const;

    // Starts Sound, cutting short whatever plays.
    void Play(std::shared_ptr<const TSoundData> Sound);
    void Stop();
    // Returns once nothing plays any more, or the program is asked to end.
    void WaitUntilDone();
    bool Playing() const;

    // Time from the last Play to the first of its samples handed to the
    // device (for the latency benchmark); zero until it has started.
    std::chrono::nanoseconds LastStartLatency() const;

private:
    std::uint32_t FDevice = 0;
    int FRate = 44100;
    int FChannels = 2;
    mutable std::mutex FLock;
    std::condition_variable FEnded;
    std::shared_ptr<const TSoundData> FCurrent;
    std::size_t FPosition = 0;
    std::chrono::steady_clock::time_point FPlayedAt;
    std::chrono::nanoseconds FStartLatency{0};
    bool FStarted = false;

    static void Callback(void* User, std::uint8_t* Stream, int Length);
    void Fill(std::int16_t* Out, std::size_t Count);
};

} // namespace platform
