#pragma once
// What the program sees of video clips: a decoder that hands out a clip's
// frames, already in the screen's pixel format at the clip's own size, and
// its sound, already in the audio output's format. The decoders (FFmpeg)
// live in the media module, loaded when the first clip is opened.

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// Clips larger than this are refused before anything is allocated: a disc's
// clips fill a part of a 640 x 480 screen.
inline constexpr int MaxClipSide = 1024;
inline constexpr std::int64_t MaxClipPixels = 1024 * 768;

struct TClipPiece {
    enum TKind { Picture, Sound, End } Kind = End;
    double Time = 0;                  // seconds from the clip's start
    QImage Frame;                     // Picture: RGB32, the clip's size
    std::vector<std::int16_t> Samples; // Sound: interleaved, the output's format
};

class TClipDecoder {
public:
    virtual ~TClipDecoder() = default;
    virtual QSize Size() const = 0;
    virtual bool HasSound() const = 0;
    // The next piece of the clip in file order; End at the end of the clip,
    // and where the file breaks off or is damaged (what came before plays).
    virtual TClipPiece Next() = 0;
};

class TMediaModule {
public:
    virtual ~TMediaModule() = default;
    // Opens the clip at Path; its sound, if any, is converted to Rate and
    // Channels (0 for none wanted). Raises EMCIDeviceError naming the clip.
    virtual std::unique_ptr<TClipDecoder> OpenClip(const QString& Path, int Rate, int Channels) = 0;
};

// The media module, loaded on the first call; nullptr when it cannot be had.
TMediaModule* MediaModule();

} // namespace platform
