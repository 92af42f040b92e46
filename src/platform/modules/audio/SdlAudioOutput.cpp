#include "SdlAudioOutput.h"

#include "platform/Errors.h"

#include <QtGlobal>

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr int BufferFrames = 512; // about 12 ms at 44.1 kHz

// Starts SDL's audio subsystem (SDL counts the starts) for us alone: the
// program's own signal handling stays in charge of SIGINT and SIGTERM.
bool StartSdlAudio()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

} // namespace

int SdlOutputDeviceCount()
{
    if (!StartSdlAudio())
        return 0;
    const int Count = SDL_GetNumAudioDevices(0);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Count < 0 ? 1 : Count; // a driver that cannot list still has its default
}

TSdlAudioOutput::TSdlAudioOutput()
{
    if (!StartSdlAudio())
        throw EPlatformError(std::string("No audio output: ") + SDL_GetError());
    try {
        FDevice = OpenDevice();
    } catch (...) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw;
    }
    FSilentSince = std::chrono::steady_clock::now();
    FCloser = std::thread([this] { CloseWhenIdle(); });
}

TSdlAudioOutput::~TSdlAudioOutput()
{
    {
        std::lock_guard Guard(FLock);
        FCurrent.reset();
        FClosing = true;
    }
    FChanged.notify_all();
    FCloser.join();
    if (FDevice)
        SDL_CloseAudioDevice(FDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::uint32_t TSdlAudioOutput::OpenDevice()
{
    SDL_AudioSpec Wanted{}, Got{};
    Wanted.freq = FRate;
    Wanted.format = AUDIO_S16SYS;
    Wanted.channels = std::uint8_t(FChannels);
    Wanted.samples = BufferFrames;
    Wanted.callback = &TSdlAudioOutput::Callback;
    Wanted.userdata = this;
    // The first opening settles rate and channels; a reopening asks for the
    // same, so sounds already decoded stay right.
    const int Changes = FOpenedBefore ? 0 : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE;
    const SDL_AudioDeviceID Device = SDL_OpenAudioDevice(nullptr, 0, &Wanted, &Got, Changes);
    if (Device == 0)
        throw EPlatformError(std::string("Cannot open the audio output: ") + SDL_GetError());
    if (!FOpenedBefore) {
        FRate = Got.freq;
        FChannels = Got.channels;
        FOpenedBefore = true;
    }
    SDL_PauseAudioDevice(Device, 0);
    return Device;
}

// Runs on a thread of its own: closing the device from SDL's callback would
// wait for that very callback.
void TSdlAudioOutput::CloseWhenIdle()
{
    std::unique_lock Guard(FLock);
    while (!FClosing) {
        if (!FDevice || FCurrent || !FClip.empty()) {
            FChanged.wait(Guard);
            continue;
        }
        const auto Due = FSilentSince + IdleClose;
        if (std::chrono::steady_clock::now() < Due) {
            FChanged.wait_until(Guard, Due);
            continue;
        }
        // Taken in the same order as Play takes them; the silence is checked
        // again, since a sound may have come while neither was held.
        Guard.unlock();
        std::lock_guard Device(FDeviceLock);
        Guard.lock();
        if (FClosing || !FDevice || FCurrent || !FClip.empty() || std::chrono::steady_clock::now() < FSilentSince + IdleClose)
            continue;
        const SDL_AudioDeviceID Closed = FDevice;
        FDevice = 0;
        Guard.unlock();
        SDL_CloseAudioDevice(Closed); // waits for a callback that is running
        Guard.lock();
    }
}

void TSdlAudioOutput::Callback(void* User, std::uint8_t* Stream, int Length)
{
    static_cast<TSdlAudioOutput*>(User)->Fill(reinterpret_cast<std::int16_t*>(Stream), std::size_t(Length) / sizeof(std::int16_t));
}

void TSdlAudioOutput::Fill(std::int16_t* Out, std::size_t Count)
{
    std::lock_guard Guard(FLock);
    std::size_t Copied = 0;
    if (FCurrent) {
        if (!FStarted) {
            // The first samples leave SDL's buffer once this buffer has played.
            FStarted = true;
            FStartLatency = std::chrono::steady_clock::now() - FPlayedAt +
                            std::chrono::nanoseconds(std::int64_t(Count / std::size_t(FChannels)) * 1000000000 / FRate);
        }
        Copied = std::min(Count, FCurrent->Samples.size() - FPosition);
        std::memcpy(Out, FCurrent->Samples.data() + FPosition, Copied * sizeof(std::int16_t));
        FPosition += Copied;
        if (FPosition >= FCurrent->Samples.size()) {
            FCurrent.reset();
            FSilentSince = std::chrono::steady_clock::now();
            FChanged.notify_all();
        }
    }
    std::memset(Out + Copied, 0, (Count - Copied) * sizeof(std::int16_t));
    MixClipSound(Out, Count);
}

// Adds the clip's queued sound to what the voice put in the buffer.
void TSdlAudioOutput::MixClipSound(std::int16_t* Out, std::size_t Count)
{
    if (FClip.empty())
        return;
    const std::size_t Mixed = std::min(Count, FClip.size());
    for (std::size_t i = 0; i < Mixed; ++i)
        Out[i] = std::int16_t(std::clamp(int(Out[i]) + int(FClip[i]), -32768, 32767));
    FClip.erase(FClip.begin(), FClip.begin() + std::ptrdiff_t(Mixed));
    FClipPlayed += std::int64_t(Mixed / std::size_t(FChannels));
    if (FClip.empty()) {
        FSilentSince = std::chrono::steady_clock::now();
        FChanged.notify_all();
    }
}

void TSdlAudioOutput::QueueClipSound(const std::int16_t* Samples, std::size_t Count)
{
    if (Count == 0)
        return;
    std::lock_guard DeviceGuard(FDeviceLock);
    std::unique_lock Guard(FLock);
    if (!DeviceReady(Guard))
        return;
    FClip.insert(FClip.end(), Samples, Samples + Count);
    FChanged.notify_all();
}

void TSdlAudioOutput::StopClipSound()
{
    std::lock_guard Guard(FLock);
    FClip.clear();
    FClipPlayed = 0;
    FSilentSince = std::chrono::steady_clock::now();
    FChanged.notify_all();
}

std::size_t TSdlAudioOutput::ClipSoundQueued() const
{
    std::lock_guard Guard(FLock);
    return FClip.size();
}

std::int64_t TSdlAudioOutput::ClipSoundPlayed() const
{
    std::lock_guard Guard(FLock);
    return FClipPlayed;
}

// With FDeviceLock held and Guard locked: opens the device again after a
// silence. A device that has gone since counts as no sound at all.
bool TSdlAudioOutput::DeviceReady(std::unique_lock<std::mutex>& Guard)
{
    if (FDevice)
        return true;
    Guard.unlock();
    std::uint32_t Device = 0;
    try {
        Device = OpenDevice();
    } catch (const EPlatformError& Error) {
        qWarning("%s", Error.what());
        Guard.lock();
        return false;
    }
    Guard.lock();
    FDevice = Device;
    return true;
}

void TSdlAudioOutput::Play(std::shared_ptr<const TSoundData> Sound)
{
    const auto Now = std::chrono::steady_clock::now();
    std::lock_guard DeviceGuard(FDeviceLock);
    std::unique_lock Guard(FLock);
    if (Sound && !Sound->Samples.empty() && !DeviceReady(Guard))
        return;
    FCurrent = Sound && !Sound->Samples.empty() ? std::move(Sound) : nullptr;
    FPosition = 0;
    FPlayedAt = Now;
    FStarted = false;
    FSilentSince = Now;
    FChanged.notify_all();
}

void TSdlAudioOutput::Stop()
{
    std::lock_guard Guard(FLock);
    if (FCurrent)
        FSilentSince = std::chrono::steady_clock::now();
    FCurrent.reset();
    FChanged.notify_all();
}

bool TSdlAudioOutput::WaitUntilDone(int Milliseconds)
{
    std::unique_lock Guard(FLock);
    return FChanged.wait_for(Guard, std::chrono::milliseconds(Milliseconds), [this] { return !FCurrent; });
}

bool TSdlAudioOutput::Playing() const
{
    std::lock_guard Guard(FLock);
    return bool(FCurrent);
}

bool TSdlAudioOutput::DeviceOpen() const
{
    std::lock_guard DeviceGuard(FDeviceLock); // a close under way has ended
    std::lock_guard Guard(FLock);
    return FDevice != 0;
}

std::chrono::nanoseconds TSdlAudioOutput::LastStartLatency() const
{
    std::lock_guard Guard(FLock);
    return FStarted ? FStartLatency : std::chrono::nanoseconds(0);
}

} // namespace platform
