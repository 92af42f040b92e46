/*
 * Turns a whole sound file held in memory into 16-bit interleaved samples at the output's rate and
 * channel count, and also synthesizes a fallback chime. DecodeSound lets libsndfile read the byte
 * image through virtual I/O callbacks over a TMemoryFile. DecodeOpened then checks the header with
 * CheckSoundFormat. A file already in the output's format is read straight in; anything else goes
 * in float chunks through an SDL audio stream that converts rate and sample type. Every failure,
 * running out of memory included, becomes an EFileError through Refuse.
 */
#include "SoundDecoder.h"

#include "platform/Errors.h"

#include <SDL.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace platform {
namespace {

// Only references the image, so the QByteArray must outlive the SNDFILE reading it. Position
// always stays between 0 and the image size.
struct TMemoryFile {
    const QByteArray& Data;
    sf_count_t Position = 0;
};

sf_count_t MemoryLength(void* User) { return static_cast<TMemoryFile*>(User)->Data.size(); }
// Seeks are clamped rather than refused. With a 100-byte image, SEEK_END with offset 10 lands on
// 100, and SEEK_SET with -5 lands on 0.
sf_count_t MemorySeek(sf_count_t Offset, int Whence, void* User)
{
    auto* F = static_cast<TMemoryFile*>(User);
    const sf_count_t Base = Whence == SEEK_SET ? 0 : Whence == SEEK_CUR ? F->Position : F->Data.size();
    F->Position = std::clamp<sf_count_t>(Base + Offset, 0, F->Data.size());
    return F->Position;
}
// Copies at most what remains after Position. At the end it returns 0, which libsndfile takes as
// end of data.
sf_count_t MemoryRead(void* Buffer, sf_count_t Count, void* User)
{
    auto* F = static_cast<TMemoryFile*>(User);
    const sf_count_t Got = std::min(Count, sf_count_t(F->Data.size()) - F->Position);
    std::memcpy(Buffer, F->Data.constData() + F->Position, std::size_t(Got));
    F->Position += Got;
    return Got;
}
// Reports nothing written; the file is only ever opened with SFM_READ.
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


[[noreturn]] void Refuse(const QString& Name, const std::string& Why)
{
    throw EFileError("Cannot play sound \"" + Name.toStdString() + "\": " + Why);
}

// FRate and FChannels are the output's format. Closer closes File on every exit, thrown ones
// included, so the caller must not close it.
std::shared_ptr<const TSoundData> DecodeOpened(SNDFILE* File, const SF_INFO& Info, const QString& Name, int FRate, int FChannels)
{
    struct TCloser {
        SNDFILE* File;
        ~TCloser() { sf_close(File); }
    } Closer{File};
    // Checked before anything is sized from Info.frames.
    CheckSoundFormat(Info.samplerate, Info.channels, Info.frames, Name);
    auto Data = std::make_shared<TSoundData>();
    // The output's own format is read straight in.
    if (Info.samplerate == FRate && Info.channels == FChannels) {
        Data->Samples.resize(std::size_t(Info.frames) * std::size_t(FChannels));
        const sf_count_t Got = sf_readf_short(File, Data->Samples.data(), Info.frames);
        // Shrinks to the frames actually read; a negative count is treated as zero.
        Data->Samples.resize(std::size_t(std::max<sf_count_t>(Got, 0)) * std::size_t(FChannels));
        return Data;
    }
    // Anything else goes through a converter a piece at a time, so a long
    // sound never sits in memory twice. Channels that differ are mixed down
    // and spread over the output's channels.
    SDL_AudioStream* Stream = SDL_NewAudioStream(AUDIO_F32SYS, std::uint8_t(FChannels), Info.samplerate, AUDIO_S16SYS, std::uint8_t(FChannels), FRate);
    if (!Stream)
        Refuse(Name, SDL_GetError());
    struct TStreamFree {
        SDL_AudioStream* Stream;
        ~TStreamFree() { SDL_FreeAudioStream(Stream); }
    } StreamFree{Stream};
    // Reserves the expected output plus 64 frames of slack. For example, 22050 frames at 22050 Hz
    // going to 44100 Hz gives 44164 frames times the channel count.
    Data->Samples.reserve(std::size_t(double(Info.frames) * FRate / Info.samplerate + 64) * std::size_t(FChannels));
    constexpr sf_count_t Chunk = 4096;
    std::vector<float> In(std::size_t(Chunk) * std::size_t(Info.channels)), Mapped(std::size_t(Chunk) * std::size_t(FChannels));
    // Resizes to the bytes offered, then back to the bytes actually got, and stops early when SDL
    // hands over nothing.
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
        // The running total is checked again while reading, so a file that yields more frames than
        // its header declared is still stopped at the limit.
        if (Total / Info.samplerate > MaxSoundSeconds)
            Refuse(Name, "longer than " + std::to_string(MaxSoundSeconds) + " seconds");
        for (sf_count_t f = 0; f < Frames; ++f) {
            const float* Source = In.data() + f * Info.channels;
            float* Target = Mapped.data() + f * FChannels;
            // Equal counts are copied as they are. Otherwise every output channel gets the average
            // of the source channels: mono 0.5 becomes 0.5, 0.5, and six channels become their
            // mean on each output channel.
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
            Refuse(Name, SDL_GetError());
        Drain();
    }
    // The resampler keeps back the last few hundred frames even when flushed;
    // silence pushes them out, and the result is cut to its true length.
    std::fill(Mapped.begin(), Mapped.end(), 0.0f);
    // One chunk of silence (Chunk frames) follows the real data; its return value is not checked.
    SDL_AudioStreamPut(Stream, Mapped.data(), int(Mapped.size() * sizeof(float)));
    SDL_AudioStreamFlush(Stream);
    Drain();
    // The true length is the input frames scaled by the rate ratio and rounded. With 22050 frames
    // at 22050 Hz and output at 44100 Hz, that is 44100 frames times the channel count; the
    // padding silence beyond it is cut.
    const auto Length = std::size_t(std::llround(double(Total) * FRate / Info.samplerate)) * std::size_t(FChannels);
    if (Data->Samples.size() > Length)
        Data->Samples.resize(Length);
    return Data;
}

} // namespace

// The first failing check decides the message. Length is compared in whole seconds by integer
// division, so at 44100 Hz, 441001 frames is still 10 seconds.
void CheckSoundFormat(std::int64_t Rate, std::int64_t Channels, std::int64_t Frames, const QString& Name)
{
    if (Channels < 1 || Channels > MaxSoundChannels)
        Refuse(Name, std::to_string(Channels) + " channels");
    if (Rate < MinSoundRate || Rate > MaxSoundRate)
        Refuse(Name, "a sample rate of " + std::to_string(Rate) + " Hz");
    if (Frames < 0 || Frames / Rate > MaxSoundSeconds)
        Refuse(Name, "longer than " + std::to_string(MaxSoundSeconds) + " seconds");
}

// Memory lives on this stack frame, which is enough because DecodeOpened closes the file before
// returning.
std::shared_ptr<const TSoundData> DecodeSound(const QByteArray& Image, const QString& Name, int Rate, int Channels)
{
    TMemoryFile Memory{Image};
    SF_VIRTUAL_IO Io{&MemoryLength, &MemorySeek, &MemoryRead, &MemoryWrite, &MemoryTell};
    SF_INFO Info{};
    SNDFILE* File = sf_open_virtual(&Io, SFM_READ, &Info, &Memory);
    // sf_strerror with a null handle reports why the last open failed.
    if (!File)
        Refuse(Name, sf_strerror(nullptr));
    // A sound too big for the memory left is a sound that cannot be played,
    // like any other that cannot be decoded.
    try {
        return DecodeOpened(File, Info, Name, Rate, Channels);
    } catch (const std::bad_alloc&) {
        Refuse(Name, "not enough memory to decode it");
    } catch (const std::length_error&) {
        Refuse(Name, "not enough memory to decode it");
    }
}

// Each tone sample is scaled to 16 bits and repeated Channels times, giving interleaved frames at
// Rate.
std::shared_ptr<const TSoundData> Chime(int Rate, int Channels)
{
    const std::vector<float> Tone = BuiltInTone(Rate);
    auto Data = std::make_shared<TSoundData>();
    for (float Sample : Tone)
        Data->Samples.insert(Data->Samples.end(), std::size_t(Channels), std::int16_t(std::lround(Sample * 32767.0f)));
    return Data;
}

} // namespace platform
