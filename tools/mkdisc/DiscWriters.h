#pragma once
// Writers for the file formats a disc holds: Windows bitmaps (24-, 8- and
// 4-bit, optionally RLE), WAV sounds (8- and 16-bit PCM, IMA ADPCM) and AVI
// clips (uncompressed frames with PCM sound). Used by the sample-disc
// generator and by tests that need files of a particular make.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace discwriters {

enum class TBmpKind { Rgb24, Pal8, Pal8Rle, Pal4, Pal4Rle };

// Encodes Image as a bitmap file of the given kind; the palettes are a fixed
// colour cube (8-bit) and the 16 standard colours (4-bit).
QByteArray EncodeBmp(const QImage& Image, TBmpKind Kind);

// Mono or interleaved samples in -1..1.
struct TSound {
    int Rate = 22050;
    int Channels = 1;
    std::vector<float> Samples;
};

enum class TWavKind { Pcm8, Pcm16, ImaAdpcm };
QByteArray EncodeWav(const TSound& Sound, TWavKind Kind);

// An AVI of uncompressed 24-bit frames at Fps, with 16-bit PCM sound.
QByteArray EncodeAvi(const std::vector<QImage>& Frames, int Fps, const TSound& Sound);

// Writes Data to Path, creating folders; false on failure.
bool WriteFile(const QString& Path, const QByteArray& Data);

} // namespace discwriters
