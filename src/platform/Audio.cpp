/*
 * Plays one sound at a time on an SDL audio device. The constructor opens the default device with
 * 16-bit samples and accepts whatever rate and channel count it grants. SDL then calls Callback on
 * its own thread, which hands each request to Fill. Play, Stop and Fill share FCurrent, FPosition
 * and the latency fields under FLock, and FEnded wakes WaitUntilDone whenever the sound ends or is
 * replaced.
 */
#include "Audio.h"

#include "Errors.h"
#include "Signals.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

// Starts SDL's audio subsystem for us alone: the program's own signal
// handling stays in charge of SIGINT and SIGTERM.
int StartSdlAudio()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_AUDIO);
}

// The audio subsystem is started for as long as something needs it.
struct TSdlAudio {
    // Ok records whether this start succeeded, so the destructor quits the subsystem only after a
    // start that happened.
    bool Ok = StartSdlAudio() == 0;
    ~TSdlAudio()
    {
        if (Ok)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

constexpr int BufferFrames = 512;            // about 12 ms at 44.1 kHz
} // namespace

int AudioOutputDeviceCount()
{
    TSdlAudio Audio;
    if (!Audio.Ok)
        return 0;
    const int Count = SDL_GetNumAudioDevices(0);
    return Count < 0 ? 1 : Count; // a driver that cannot list still has its default
}

TAudioOutput::TAudioOutput()
{
    if (StartSdlAudio() != 0)
        throw EPlatformError(std::string("No audio output: ") + SDL_GetError());
    SDL_AudioSpec Wanted{}, Got{};
    Wanted.freq = 44100;
    Wanted.format = AUDIO_S16SYS;
    Wanted.channels = 2;
    Wanted.samples = BufferFrames;
    Wanted.callback = &TAudioOutput::Callback;
    Wanted.userdata = this;
    // The allow flags let SDL pick another rate or channel count instead of converting; Got then
    // holds the real format, which is kept below so sounds are decoded to match.
    FDevice = SDL_OpenAudioDevice(nullptr, 0, &Wanted, &Got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (FDevice == 0) {
        const std::string Why = SDL_GetError();
        // The destructor does not run when the constructor throws, so the subsystem started above
        // is quit here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw EPlatformError("Cannot open the audio output: " + Why);
    }
    FRate = Got.freq;
    FChannels = Got.channels;
    // Devices open paused; unpausing is what starts the callbacks.
    SDL_PauseAudioDevice(FDevice, 0);
}

TAudioOutput::~TAudioOutput()
{
    Stop();
    SDL_CloseAudioDevice(FDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void TAudioOutput::Callback(void* User, std::uint8_t* Stream, int Length)
{
    // Length is in bytes; with 16-bit samples, 2048 bytes become 1024 samples, which is 512 stereo
    // frames.
    static_cast<TAudioOutput*>(User)->Fill(reinterpret_cast<std::int16_t*>(Stream), std::size_t(Length) / sizeof(std::int16_t));
}

void TAudioOutput::Fill(std::int16_t* Out, std::size_t Count)
{
    std::lock_guard Guard(FLock);
    std::size_t Copied = 0;
    if (FCurrent) {
        if (!FStarted) {
            FStarted = true;
            // Taken at the first callback after Play, when its first samples go to the device.
            FStartLatency = std::chrono::steady_clock::now() - FPlayedAt;
        }
        // Copies what fits: with 1024 wanted and 300 left, it copies 300, zeroes the other 724
        // below and ends the sound.
        Copied = std::min(Count, FCurrent->Samples.size() - FPosition);
        std::memcpy(Out, FCurrent->Samples.data() + FPosition, Copied * sizeof(std::int16_t));
        FPosition += Copied;
        if (FPosition >= FCurrent->Samples.size()) {
            FCurrent.reset();
            FEnded.notify_all();
        }
    }
    std::memset(Out + Copied, 0, (Count - Copied) * sizeof(std::int16_t));
}

void TAudioOutput::Play(std::shared_ptr<const TSoundData> Sound)
{
    std::lock_guard Guard(FLock);
    // An empty sound counts as none, so waiters wake at once instead of waiting on a sound that
    // never ends.
    FCurrent = Sound && !Sound->Samples.empty() ? std::move(Sound) : nullptr;
    FPosition = 0;
    FPlayedAt = std::chrono::steady_clock::now();
    FStarted = false;
    if (!FCurrent)
        FEnded.notify_all();
}

void TAudioOutput::Stop()
{
    std::lock_guard Guard(FLock);
    FCurrent.reset();
    FEnded.notify_all();
}

void TAudioOutput::WaitUntilDone()
{
    // A request to end the program cuts the wait short; the sound stops with
    // the output.
    std::unique_lock Guard(FLock);
    // The timed wait lets EndRequested be checked every 50 ms even when no notify comes.
    while (FCurrent && !EndRequested())
        FEnded.wait_for(Guard, std::chrono::milliseconds(50));
}

bool TAudioOutput::Playing() const
{
    std::lock_guard Guard(FLock);
    return bool(FCurrent);
}

std::chrono::nanoseconds TAudioOutput::LastStartLatency() const
{
    std::lock_guard Guard(FLock);
    return FStarted ? FStartLatency : std::chrono::nanoseconds(0);
}

std::shared_ptr<const TSoundData> TAudioOutput::DecodeFile(const QString& Path) const
{
    return ReadSoundFile(Path, FRate, FChannels);
}

std::shared_ptr<const TSoundData> TAudioOutput::DecodeMemory(const QByteArray& Image, const QString& Name) const
{
    return DecodeSound(Image, Name, FRate, FChannels);
}

std::shared_ptr<const TSoundData> TAudioOutput::DefaultSound() const
{
    return platform::DefaultSound(FRate, FChannels);
}

} // namespace platform
