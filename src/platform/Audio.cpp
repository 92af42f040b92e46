#include "Audio.h"

#include "Errors.h"
#include "Resolver.h"
#include "Signals.h"

#include <QFile>
#include <QStandardPaths>

#include <SDL.h>
#include <sndfile.h>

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
    bool Ok = StartSdlAudio() == 0;
    ~TSdlAudio()
    {
        if (Ok)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

constexpr int BufferFrames = 512;            // about 12 ms at 44.1 kHz
constexpr sf_count_t MaxFrames = 48000 * 600; // ten minutes is no menu sound

struct TMemoryFile {
    const QByteArray& Data;
    sf_count_t Position = 0;
};

sf_count_t MemoryLength(void* User) { return static_cast<TMemoryFile*>(User)->Data.size(); }
sf_count_t MemorySeek(sf_count_t Offset, int Whence, void* User)
{
    auto* F = static_cast<TMemoryFile*>(User);
    const sf_count_t Base = Whence == SEEK_SET ? 0 : Whence == SEEK_CUR ? F->Position : F->Data.size();
    F->Position = std::clamp<sf_count_t>(Base + Offset, 0, F->Data.size());
    return F->Position;
}
sf_count_t MemoryRead(void* Buffer, sf_count_t Count, void* User)
{
    auto* F = static_cast<TMemoryFile*>(User);
    const sf_count_t Got = std::min(Count, sf_count_t(F->Data.size()) - F->Position);
    std::memcpy(Buffer, F->Data.constData() + F->Position, std::size_t(Got));
    F->Position += Got;
    return Got;
}
sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemoryTell(void* User) { return static_cast<TMemoryFile*>(User)->Position; }

std::vector<float> BuiltInTone(int Rate)
{
    // A short, soft two-note chime in place of a system sound.
    std::vector<float> Tone(std::size_t(Rate / 4));
    for (std::size_t i = 0; i < Tone.size(); ++i) {
        const double T = double(i) / Rate;
        const double Envelope = std::min(1.0, std::min(T, 0.25 - T) * 100.0);
        Tone[i] = float(0.4 * Envelope * std::sin(2 * M_PI * (T < 0.125 ? 880.0 : 660.0) * T));
    }
    return Tone;
}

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
    FDevice = SDL_OpenAudioDevice(nullptr, 0, &Wanted, &Got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (FDevice == 0) {
        const std::string Why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw EPlatformError("Cannot open the audio output: " + Why);
    }
    FRate = Got.freq;
    FChannels = Got.channels;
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
    static_cast<TAudioOutput*>(User)->Fill(reinterpret_cast<std::int16_t*>(Stream), std::size_t(Length) / sizeof(std::int16_t));
}

void TAudioOutput::Fill(std::int16_t* Out, std::size_t Count)
{
    std::lock_guard Guard(FLock);
    std::size_t Copied = 0;
    if (FCurrent) {
        if (!FStarted) {
            FStarted = true;
            FStartLatency = std::chrono::steady_clock::now() - FPlayedAt;
        }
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
    SF_INFO Info{};
    SNDFILE* File = sf_open(QFile::encodeName(ResolvePath(Path)).constData(), SFM_READ, &Info);
    if (!File)
        throw EFileError("Cannot play sound \"" + Path.toStdString() + "\": " + sf_strerror(nullptr));
    return Decode(File, Info, Path);
}

std::shared_ptr<const TSoundData> TAudioOutput::DecodeMemory(const QByteArray& Image, const QString& Name) const
{
    TMemoryFile Memory{Image};
    SF_VIRTUAL_IO Io{&MemoryLength, &MemorySeek, &MemoryRead, &MemoryWrite, &MemoryTell};
    SF_INFO Info{};
    SNDFILE* File = sf_open_virtual(&Io, SFM_READ, &Info, &Memory);
    if (!File)
        throw EFileError("Cannot play sound \"" + Name.toStdString() + "\": " + sf_strerror(nullptr));
    return Decode(File, Info, Name);
}

std::shared_ptr<const TSoundData> TAudioOutput::DefaultSound() const
{
    for (const char* Name : {"sounds/freedesktop/stereo/dialog-warning.oga", "sounds/freedesktop/stereo/bell.oga"}) {
        const QString Path = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QLatin1String(Name));
        if (Path.isEmpty())
            continue;
        try {
            return DecodeFile(Path);
        } catch (const EFileError&) {
        }
    }
    const std::vector<float> Tone = BuiltInTone(FRate);
    auto Data = std::make_shared<TSoundData>();
    for (float Sample : Tone)
        Data->Samples.insert(Data->Samples.end(), std::size_t(FChannels), std::int16_t(std::lround(Sample * 32767.0f)));
    return Data;
}

std::shared_ptr<const TSoundData> TAudioOutput::Decode(SNDFILE* File, const SF_INFO& Info, const QString& Name) const
{
    struct TCloser {
        SNDFILE* File;
        ~TCloser() { sf_close(File); }
    } Closer{File};
    if (Info.channels < 1 || Info.samplerate < 1 || Info.frames > MaxFrames)
        throw EFileError("Cannot play sound \"" + Name.toStdString() + "\": unusable format");
    auto Data = std::make_shared<TSoundData>();
    // The output's own format is read straight in.
    if (Info.samplerate == FRate && Info.channels == FChannels) {
        Data->Samples.resize(std::size_t(Info.frames) * std::size_t(FChannels));
        const sf_count_t Got = sf_readf_short(File, Data->Samples.data(), Info.frames);
        Data->Samples.resize(std::size_t(std::max<sf_count_t>(Got, 0)) * std::size_t(FChannels));
        return Data;
    }
    // Anything else goes through a converter a piece at a time, so a long
    // sound never sits in memory twice. Channels that differ are mixed down
    // and spread over the output's channels.
    SDL_AudioStream* Stream = SDL_NewAudioStream(AUDIO_F32SYS, std::uint8_t(FChannels), Info.samplerate, AUDIO_S16SYS, std::uint8_t(FChannels), FRate);
    if (!Stream)
        throw EFileError("Cannot play sound \"" + Name.toStdString() + "\": " + SDL_GetError());
    struct TStreamFree {
        SDL_AudioStream* Stream;
        ~TStreamFree() { SDL_FreeAudioStream(Stream); }
    } StreamFree{Stream};
    Data->Samples.reserve(std::size_t(double(Info.frames) * FRate / Info.samplerate + 64) * std::size_t(FChannels));
    constexpr sf_count_t Chunk = 4096;
    std::vector<float> In(std::size_t(Chunk) * std::size_t(Info.channels)), Mapped(std::size_t(Chunk) * std::size_t(FChannels));
    auto Drain = [&] {
        // The converter may hand out what it holds in more than one piece.
        while (const int Available = SDL_AudioStreamAvailable(Stream)) {
            const std::size_t At = Data->Samples.size();
            Data->Samples.resize(At + std::size_t(Available) / sizeof(std::int16_t));
            const int Got = SDL_AudioStreamGet(Stream, Data->Samples.data() + At, Available);
            Data->Samples.resize(At + std::size_t(std::max(Got, 0)) / sizeof(std::int16_t));
            if (Got <= 0)
                break;
        }
    };
    sf_count_t Total = 0;
    for (;;) {
        const sf_count_t Frames = sf_readf_float(File, In.data(), Chunk);
        if (Frames <= 0)
            break;
        Total += Frames;
        for (sf_count_t f = 0; f < Frames; ++f) {
            const float* Source = In.data() + f * Info.channels;
            float* Target = Mapped.data() + f * FChannels;
            if (Info.channels == FChannels) {
                std::copy_n(Source, FChannels, Target);
            } else {
                float Sum = 0;
                for (int c = 0; c < Info.channels; ++c)
                    Sum += Source[c];
                std::fill_n(Target, FChannels, Sum / float(Info.channels));
            }
        }
        if (SDL_AudioStreamPut(Stream, Mapped.data(), int(std::size_t(Frames) * std::size_t(FChannels) * sizeof(float))) != 0)
            throw EFileError("Cannot play sound \"" + Name.toStdString() + "\": " + SDL_GetError());
        Drain();
    }
    // The resampler keeps back the last few hundred frames even when flushed;
    // silence pushes them out, and the result is cut to its true length.
    std::fill(Mapped.begin(), Mapped.end(), 0.0f);
    SDL_AudioStreamPut(Stream, Mapped.data(), int(Mapped.size() * sizeof(float)));
    SDL_AudioStreamFlush(Stream);
    Drain();
    const auto Length = std::size_t(std::llround(double(Total) * FRate / Info.samplerate)) * std::size_t(FChannels);
    if (Data->Samples.size() > Length)
        Data->Samples.resize(Length);
    return Data;
}

} // namespace platform
