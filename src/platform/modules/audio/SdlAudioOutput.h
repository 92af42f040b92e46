#pragma once
// The audio output on SDL2: one voice played on SDL's callback thread. The
// device is open only while there is something to play and a few seconds
// after: an open device wakes the machine about ninety times a second even
// in silence.

#include "platform/AudioOutput.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

// Audio output devices SDL can play on; 0 when there is no way to play sound.
int SdlOutputDeviceCount();

class TSdlAudioOutput : public TAudioOutput {
public:
    // How long the device stays open in silence.
    static constexpr std::chrono::milliseconds IdleClose{3000};

    // Opens the default output; raises EPlatformError when it cannot.
    TSdlAudioOutput();
    ~TSdlAudioOutput() override;

    int Rate() const override { return FRate; }
    int Channels() const override { return FChannels; }
    void Play(std::shared_ptr<const TSoundData> Sound) override;
    void Stop() override;
    bool WaitUntilDone(int Milliseconds) override;
    bool Playing() const override;
    std::chrono::nanoseconds LastStartLatency() const override;
    void QueueClipSound(const std::int16_t* Samples, std::size_t Count) override;
    void StopClipSound() override;
    std::size_t ClipSoundQueued() const override;
    std::int64_t ClipSoundPlayed() const override;
    bool DeviceOpen() const override;

private:
    std::uint32_t FDevice = 0;
    int FRate = 44100;
    int FChannels = 2;
    // FDeviceLock orders opening and closing the device (never taken by the
    // callback, so a close may wait for the callback while holding it);
    // FLock guards the rest and is the callback's.
    mutable std::mutex FDeviceLock;
    mutable std::mutex FLock;
    std::condition_variable FChanged;
    std::shared_ptr<const TSoundData> FCurrent;
    std::deque<std::int16_t> FClip;
    std::int64_t FClipPlayed = 0; // frames
    std::size_t FPosition = 0;
    std::chrono::steady_clock::time_point FPlayedAt, FSilentSince;
    std::chrono::nanoseconds FStartLatency{0};
    bool FStarted = false;
    bool FClosing = false;
    bool FOpenedBefore = false;
    std::thread FCloser;

    std::uint32_t OpenDevice(); // with FLock not held
    bool DeviceReady(std::unique_lock<std::mutex>& Guard);
    void CloseWhenIdle();
    static void Callback(void* User, std::uint8_t* Stream, int Length);
    void Fill(std::int16_t* Out, std::size_t Count);
    void MixClipSound(std::int16_t* Out, std::size_t Count);
};

} // namespace platform
