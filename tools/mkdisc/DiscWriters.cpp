/*
 * Builds Windows BMP, WAV and AVI files byte by byte in memory, little-endian throughout, and
 * writes them to disk. EncodeBmp maps pixels to a fixed palette through Indices and Nearest and,
 * for the RLE kinds, packs rows with RleRows. EncodeWav turns float samples into 8- or 16-bit PCM,
 * or into IMA ADPCM blocks through TImaState. EncodeAvi builds the frame data and its index
 * together, then wraps them in the headers with Chunk, List and StreamHeader. WriteFile creates
 * the folder and stores the result.
 */
#include "DiscWriters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>

namespace discwriters {
namespace {

// Appends the low 16 bits of V, low byte first; higher bits are dropped, so 0x12345 gives the
// bytes 45 23.
void Put16(QByteArray& B, std::uint32_t V)
{
    B.append(char(V & 0xFF));
    B.append(char((V >> 8) & 0xFF));
}
void Put32(QByteArray& B, std::uint32_t V)
{
    Put16(B, V & 0xFFFF);
    Put16(B, V >> 16);
}
// Overwrites four bytes at At with V, little-endian, for sizes known only after the rest is built;
// At + 3 must lie inside B.
void Set32(QByteArray& B, qsizetype At, std::uint32_t V)
{
    for (int i = 0; i < 4; ++i)
        B[At + i] = char((V >> (8 * i)) & 0xFF);
}

// 6 red × 7 green × 6 blue levels give 252 colours: red and blue step by 51, and green by 255/6 in
// integers (0, 42, 85, 127, 170, 212, 255). Four greys, 64, 106, 148 and 190, fill the table to
// 256.
std::vector<QRgb> CubePalette()
{
    std::vector<QRgb> P;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
            for (int b = 0; b < 6; ++b)
                P.push_back(qRgb(r * 51, g * 255 / 6, b * 51));
    for (int i = 0; i < 4; ++i)
        P.push_back(qRgb(64 + i * 42, 64 + i * 42, 64 + i * 42));
    return P; // 252 + 4 = 256
}

// The 16 colours in the order of their 4-bit indices, so index 0 is black and index 15 is white.
std::vector<QRgb> StandardPalette()
{
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0), qRgb(0, 0, 128),   qRgb(128, 0, 128),
            qRgb(0, 128, 128),   qRgb(192, 192, 192), qRgb(128, 128, 128), qRgb(255, 0, 0), qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// Returns the index with the least weighted squared distance (green × 4, red × 3, blue × 2); ties
// keep the lower index. The start value 2^30 exceeds the largest distance, 9 × 255², so any
// nonempty palette yields a match.
int Nearest(const std::vector<QRgb>& Palette, QRgb C)
{
    int Best = 0;
    long BestDist = 1L << 30;
    for (std::size_t i = 0; i < Palette.size(); ++i) {
        const long dr = qRed(C) - qRed(Palette[i]), dg = qGreen(C) - qGreen(Palette[i]), db = qBlue(C) - qBlue(Palette[i]);
        const long D = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        if (D < BestDist) {
            BestDist = D;
            Best = int(i);
        }
    }
    return Best;
}

std::vector<std::uint8_t> Indices(const QImage& Image, const std::vector<QRgb>& Palette)
{
    // One index per pixel, top row first, W entries a row.
    std::vector<std::uint8_t> Out(std::size_t(Image.width()) * std::size_t(Image.height()));
    QHash<QRgb, std::uint8_t> Cache;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x) {
            // The cache spares a full palette search for each repeated colour.
            const QRgb C = Image.pixel(x, y) | 0xFF000000u;
            auto It = Cache.find(C);
            if (It == Cache.end())
                It = Cache.insert(C, std::uint8_t(Nearest(Palette, C)));
            Out[std::size_t(y) * std::size_t(Image.width()) + std::size_t(x)] = *It;
        }
    return Out;
}

// Encoded runs only (no literal runs), which every RLE reader understands.
QByteArray RleRows(const std::vector<std::uint8_t>& Idx, int W, int H, bool Four)
{
    QByteArray Out;
    // Rows are emitted bottom row first, as the bitmap stores them; each run is a count byte (at
    // most 255) and then a colour byte.
    for (int y = H - 1; y >= 0; --y) {
        const std::uint8_t* Row = Idx.data() + std::size_t(y) * std::size_t(W);
        int x = 0;
        while (x < W) {
            int Run = 1;
            // In 4-bit RLE the colour byte holds two nibbles drawn alternately, so the run grows
            // while even offsets match Row[x] and odd offsets match Row[x+1]. Example: the row 1 2
            // 1 2 3 gives run 4 with byte 0x12, then run 1 with byte 0x30, where the absent second
            // nibble is written as 0.
            if (Four) {
                // a run alternates two colours; keep it to one colour pair
                while (x + Run < W && Run < 255 && Row[x + Run] == Row[x + (Run % 2)])
                    ++Run;
                Out.append(char(Run));
                Out.append(char((Row[x] << 4) | (x + 1 < W ? Row[x + 1] : 0)));
            } else {
                while (x + Run < W && Run < 255 && Row[x + Run] == Row[x])
                    ++Run;
                Out.append(char(Run));
                Out.append(char(Row[x]));
            }
            x += Run;
        }
        // A zero count followed by 0 ends a line, or by 1 ends the bitmap; row 0 is emitted last,
        // so it carries the end of the bitmap.
        Out.append(char(0));
        Out.append(char(y == 0 ? 1 : 0));
    }
    return Out;
}

} // namespace

QByteArray EncodeBmp(const QImage& Source, TBmpKind Kind)
{
    // Every kind reads its pixels from one 32-bit RGB copy; 24-bit has no palette, 8-bit uses the
    // cube and 4-bit the 16 standard colours.
    const QImage Image = Source.convertToFormat(QImage::Format_RGB32);
    const int W = Image.width(), H = Image.height();
    const bool Rle = Kind == TBmpKind::Pal8Rle || Kind == TBmpKind::Pal4Rle;
    const int Bits = Kind == TBmpKind::Rgb24 ? 24 : (Kind == TBmpKind::Pal8 || Kind == TBmpKind::Pal8Rle) ? 8 : 4;
    const std::vector<QRgb> Palette = Bits == 24 ? std::vector<QRgb>{} : Bits == 8 ? CubePalette() : StandardPalette();
    QByteArray Pixels;
    if (Bits == 24) {
        // Rows are padded to a multiple of four bytes: 10 pixels are 30 bytes, stored as 32, in
        // blue, green, red order.
        const int Stride = (W * 3 + 3) / 4 * 4;
        for (int y = H - 1; y >= 0; --y) {
            const QRgb* Line = reinterpret_cast<const QRgb*>(Image.constScanLine(y));
            QByteArray Row(Stride, '\0');
            for (int x = 0; x < W; ++x) {
                Row[3 * x] = char(qBlue(Line[x]));
                Row[3 * x + 1] = char(qGreen(Line[x]));
                Row[3 * x + 2] = char(qRed(Line[x]));
            }
            Pixels += Row;
        }
    } else {
        const std::vector<std::uint8_t> Idx = Indices(Image, Palette);
        if (Rle) {
            Pixels = RleRows(Idx, W, H, Bits == 4);
        } else {
            // The same four-byte padding, counted in bits: 10 pixels at 4 bits take (40 + 31) / 32
            // × 4 = 8 bytes.
            const int Stride = (W * Bits + 31) / 32 * 4;
            for (int y = H - 1; y >= 0; --y) {
                QByteArray Row(Stride, '\0');
                for (int x = 0; x < W; ++x) {
                    const std::uint8_t I = Idx[std::size_t(y) * std::size_t(W) + std::size_t(x)];
                    // In 4-bit rows the even pixel takes the high nibble of its byte.
                    if (Bits == 8)
                        Row[x] = char(I);
                    else
                        Row[x / 2] = char(Row[x / 2] | (x % 2 == 0 ? I << 4 : I));
                }
                Pixels += Row;
            }
        }
    }
    // 14-byte file header, 40-byte info header, then 4 bytes per palette colour: 1078 for 8-bit,
    // 118 for 4-bit and 54 for 24-bit.
    const std::uint32_t Offset = 14 + 40 + std::uint32_t(Palette.size()) * 4;
    QByteArray B;
    B.append("BM");
    Put32(B, Offset + std::uint32_t(Pixels.size()));
    // The two reserved 16-bit fields, then the offset of the pixels.
    Put32(B, 0);
    Put32(B, Offset);
    // Info header size, width, and a positive height, which marks the rows as stored bottom-up.
    Put32(B, 40);
    Put32(B, std::uint32_t(W));
    Put32(B, std::uint32_t(H));
    Put16(B, 1);
    Put16(B, std::uint32_t(Bits));
    // Compression 1 is RLE8 and 2 is RLE4; 0 means none.
    Put32(B, Rle ? (Bits == 8 ? 1u : 2u) : 0u);
    Put32(B, std::uint32_t(Pixels.size()));
    // 3780 pixels per metre is about 96 dots per inch, both ways.
    Put32(B, 3780);
    Put32(B, 3780);
    // Colours used, then colours important, where 0 means all.
    Put32(B, std::uint32_t(Palette.size()));
    Put32(B, 0);
    // Each palette entry is blue, green, red and a zero byte.
    for (QRgb C : Palette) {
        B.append(char(qBlue(C)));
        B.append(char(qGreen(C)));
        B.append(char(qRed(C)));
        B.append('\0');
    }
    return B + Pixels;
}

namespace {

std::int16_t ToPcm16(float S)
{
    // -1 gives -32767, never -32768.
    return std::int16_t(std::lround(std::clamp(S, -1.0f, 1.0f) * 32767.0f));
}

// The IMA ADPCM step table, 89 sizes indexed 0 through 88.
const std::array<int, 89> ImaSteps = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,    31,    34,    37,
    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,
    230,   253,   279,   307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,   1060,  1166,
    1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,
    7132,  7845,  8630,  9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// How the step index moves for each 4-bit code; the sign bit 8 does not change it.
const std::array<int, 16> ImaIndexShift = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// State carried from sample to sample: the value a decoder would now predict and the current step
// index.
struct TImaState {
    int Predicted = 0;
    int Index = 0;
    // Bit 8 is the sign, and bits 4, 2 and 1 take the step, half and quarter step off the
    // difference. Delta rebuilds, from Step/8, what a decoder adds, so Predicted tracks the
    // decoder and not the input. Example: Index 0 (step 7), Predicted 0, Sample 10: 10 ≥ 7 gives
    // code 4, the remaining 3 ≥ 3 gives 6, and 0 < 1 stops. Delta is 0 + 7 + 3 = 10, so Predicted
    // becomes 10 and Index 6.
    std::uint8_t Encode(int Sample)
    {
        const int Step = ImaSteps[std::size_t(Index)];
        int Diff = Sample - Predicted;
        std::uint8_t Code = 0;
        if (Diff < 0) {
            Code = 8;
            Diff = -Diff;
        }
        int Delta = Step >> 3;
        if (Diff >= Step) { Code |= 4; Diff -= Step; Delta += Step; }
        if (Diff >= Step / 2) { Code |= 2; Diff -= Step / 2; Delta += Step / 2; }
        if (Diff >= Step / 4) { Code |= 1; Delta += Step / 4; }
        Predicted += (Code & 8) ? -Delta : Delta;
        // Kept within 16 bits, as a decoder does.
        Predicted = std::clamp(Predicted, -32768, 32767);
        Index = std::clamp(Index + ImaIndexShift[Code], 0, 88);
        return Code;
    }
};

// Mono IMA ADPCM in blocks of BlockAlign bytes.
QByteArray ImaBlocks(const std::vector<std::int16_t>& Pcm, int BlockAlign, int SamplesPerBlock)
{
    QByteArray Out;
    TImaState State;
    // Each block starts with the first sample as 16 bits, the step index and a zero byte, followed
    // by SamplesPerBlock - 1 codes packed two a byte, the earlier code in the low nibble. The step
    // index carries over between blocks, while the prediction restarts at each block's first
    // sample.
    for (std::size_t Start = 0; Start < Pcm.size(); Start += std::size_t(SamplesPerBlock)) {
        QByteArray Block;
        State.Predicted = Pcm[Start];
        Put16(Block, std::uint16_t(Pcm[Start]));
        Block.append(char(State.Index));
        Block.append('\0');
        std::uint8_t Pending = 0;
        bool Low = true;
        for (int i = 1; i < SamplesPerBlock; ++i) {
            const std::size_t At = Start + std::size_t(i);
            // The last block is filled out with zero samples.
            const std::uint8_t Code = State.Encode(At < Pcm.size() ? Pcm[At] : 0);
            if (Low) {
                Pending = Code;
            } else {
                Block.append(char(Pending | (Code << 4)));
            }
            Low = !Low;
        }
        // SamplesPerBlock - 1 is even, so the codes fill exactly BlockAlign - 4 bytes and the
        // block already has BlockAlign bytes with its header.
        Block.resize(BlockAlign, '\0');
        Out += Block;
    }
    return Out;
}

} // namespace

QByteArray EncodeWav(const TSound& Sound, TWavKind Kind)
{
    QByteArray Fmt, Data, Fact;
    const std::uint32_t Frames = std::uint32_t(Sound.Samples.size() / std::size_t(Sound.Channels));
    // The block is 256 bytes for each full 11025 Hz of rate, and never under 256: 22050 Hz gives
    // 512-byte blocks of (512 - 4) × 2 + 1 = 1017 samples.
    if (Kind == TWavKind::ImaAdpcm) {
        // Mono only, as the sample disc uses it.
        const int BlockAlign = 256 * std::max(1, Sound.Rate / 11025);
        const int SamplesPerBlock = (BlockAlign - 4) * 2 + 1;
        // Only the first channel of each sample frame is kept.
        std::vector<std::int16_t> Pcm;
        for (std::size_t i = 0; i < Sound.Samples.size(); i += std::size_t(Sound.Channels))
            Pcm.push_back(ToPcm16(Sound.Samples[i]));
        Data = ImaBlocks(Pcm, BlockAlign, SamplesPerBlock);
        // Format tag 0x11 (IMA ADPCM), one channel, rate, average bytes per second, block size, 4
        // bits, then 2 extra bytes holding the samples per block; at 22050 Hz the average is 22050
        // × 512 / 1017 = 11100.
        Put16(Fmt, 0x11);
        Put16(Fmt, 1);
        Put32(Fmt, std::uint32_t(Sound.Rate));
        Put32(Fmt, std::uint32_t(std::int64_t(Sound.Rate) * BlockAlign / SamplesPerBlock));
        Put16(Fmt, std::uint32_t(BlockAlign));
        Put16(Fmt, 4);
        Put16(Fmt, 2);
        Put16(Fmt, std::uint32_t(SamplesPerBlock));
        // The fact chunk holds the true sample count, which is less than whole blocks hold when
        // the last block is padded.
        Put32(Fact, std::uint32_t(Pcm.size()));
    } else {
        // 8-bit samples are unsigned around 128 and 16-bit ones are signed; interleaved samples
        // are written in the order they come.
        const int Bytes = Kind == TWavKind::Pcm8 ? 1 : 2;
        for (float S : Sound.Samples) {
            if (Bytes == 1)
                Data.append(char(std::uint8_t(std::lround(std::clamp(S, -1.0f, 1.0f) * 127.0f) + 128)));
            else
                Put16(Data, std::uint16_t(ToPcm16(S)));
        }
        Put16(Fmt, 1);
        Put16(Fmt, std::uint32_t(Sound.Channels));
        Put32(Fmt, std::uint32_t(Sound.Rate));
        // Bytes per second and per sample frame: 44100 Hz stereo 16-bit gives 176400 and 4.
        Put32(Fmt, std::uint32_t(Sound.Rate * Sound.Channels * Bytes));
        Put16(Fmt, std::uint32_t(Sound.Channels * Bytes));
        Put16(Fmt, std::uint32_t(8 * Bytes));
    }
    Q_UNUSED(Frames);
    QByteArray B("RIFF");
    // The RIFF size is set at the end by Set32.
    Put32(B, 0);
    B.append("WAVEfmt ");
    Put32(B, std::uint32_t(Fmt.size()));
    B += Fmt;
    if (!Fact.isEmpty()) {
        B.append("fact");
        Put32(B, 4);
        B += Fact;
    }
    B.append("data");
    Put32(B, std::uint32_t(Data.size()));
    B += Data;
    // An odd data chunk gets a pad byte, which counts in the RIFF size but not in the data size.
    if (Data.size() % 2)
        B.append('\0');
    // The RIFF size counts everything after its own eight-byte header.
    Set32(B, 4, std::uint32_t(B.size() - 8));
    return B;
}

namespace {

// A RIFF chunk: the four-character Id, the body size, the body, and a pad byte after an odd body
// that the size does not count.
QByteArray Chunk(const char* Id, const QByteArray& Body)
{
    QByteArray B(Id, 4);
    Put32(B, std::uint32_t(Body.size()));
    B += Body;
    if (Body.size() % 2)
        B.append('\0');
    return B;
}

// A LIST chunk whose size covers the four-character Type as well as the body.
QByteArray List(const char* Type, const QByteArray& Body)
{
    return Chunk("LIST", QByteArray(Type, 4) + Body);
}

// Writes an AVI stream header: type and handler, then zeroed flags, priority, language and initial
// frames, Rate / Scale units per second, start 0, Length in those units, buffer size, quality -1,
// sample size and a frame rectangle of 0, 0, W, H.
QByteArray StreamHeader(const char* Type, const char* Handler, std::uint32_t Scale, std::uint32_t Rate, std::uint32_t Length,
                        std::uint32_t Buffer, std::uint32_t SampleSize, int W, int H)
{
    QByteArray B(Type, 4);
    B.append(Handler, 4);
    Put32(B, 0);
    Put16(B, 0);
    Put16(B, 0);
    Put32(B, 0);
    Put32(B, Scale);
    Put32(B, Rate);
    Put32(B, 0);
    Put32(B, Length);
    Put32(B, Buffer);
    Put32(B, 0xFFFFFFFF);
    Put32(B, SampleSize);
    Put16(B, 0);
    Put16(B, 0);
    Put16(B, std::uint32_t(W));
    Put16(B, std::uint32_t(H));
    return B;
}

} // namespace

// The size is taken from the first frame, so Frames must not be empty; each frame is stored as a
// bottom-up 24-bit DIB followed by its share of 16-bit sound.
QByteArray EncodeAvi(const std::vector<QImage>& Frames, int Fps, const TSound& Sound)
{
    const int W = Frames.front().width(), H = Frames.front().height();
    const int Stride = (W * 3 + 3) / 4 * 4;
    const std::uint32_t FrameBytes = std::uint32_t(Stride * H);
    // Bytes per sample frame, two for each channel.
    const int Align = 2 * Sound.Channels;
    // Samples across all channels for each picture: 22050 Hz mono at 10 fps gives 2205.
    const std::size_t SamplesPerFrame = std::size_t(Sound.Rate / Fps) * std::size_t(Sound.Channels);

    QByteArray Movi("movi"), Index;
    std::uint32_t AudioBytes = 0;
    for (std::size_t f = 0; f < Frames.size(); ++f) {
        const QImage Frame = Frames[f].convertToFormat(QImage::Format_RGB32);
        QByteArray Pixels;
        for (int y = H - 1; y >= 0; --y) {
            QByteArray Row(Stride, '\0');
            const QRgb* Line = reinterpret_cast<const QRgb*>(Frame.constScanLine(y));
            for (int x = 0; x < W; ++x) {
                Row[3 * x] = char(qBlue(Line[x]));
                Row[3 * x + 1] = char(qGreen(Line[x]));
                Row[3 * x + 2] = char(qRed(Line[x]));
            }
            Pixels += Row;
        }
        // Each idx1 entry records the chunk id, flag 0x10 for a key frame, the chunk's offset
        // counted from the "movi" fourcc, and its unpadded size. The offset is taken before the
        // chunk is appended, so it points at the chunk's header.
        auto AddChunk = [&](const char* Id, const QByteArray& Body, std::uint32_t Flags) {
            Index.append(Id, 4);
            Put32(Index, Flags);
            Put32(Index, std::uint32_t(Movi.size()));
            Put32(Index, std::uint32_t(Body.size()));
            Movi += Chunk(Id, Body);
        };
        AddChunk("00db", Pixels, 0x10);
        QByteArray Audio;
        // Frame f gets samples from f × SamplesPerFrame up to the next frame's start; once the
        // samples run out, no sound chunk is written for that frame.
        for (std::size_t i = f * SamplesPerFrame; i < (f + 1) * SamplesPerFrame && i < Sound.Samples.size(); ++i)
            Put16(Audio, std::uint16_t(ToPcm16(Sound.Samples[i])));
        if (!Audio.isEmpty()) {
            AudioBytes += std::uint32_t(Audio.size());
            AddChunk("01wb", Audio, 0x10);
        }
    }

    QByteArray Avih;
    // Main header: microseconds per frame (100000 at 10 fps), the maximum data rate, padding 0,
    // flag 0x10 for an idx1 index, the frame count, initial frames 0, two streams, the suggested
    // buffer, width, height and four reserved words.
    Put32(Avih, std::uint32_t(1000000 / Fps));
    Put32(Avih, FrameBytes * std::uint32_t(Fps) + std::uint32_t(Sound.Rate * Align));
    Put32(Avih, 0);
    Put32(Avih, 0x10);
    Put32(Avih, std::uint32_t(Frames.size()));
    Put32(Avih, 0);
    Put32(Avih, 2);
    Put32(Avih, FrameBytes);
    Put32(Avih, std::uint32_t(W));
    Put32(Avih, std::uint32_t(H));
    for (int i = 0; i < 4; ++i)
        Put32(Avih, 0);

    QByteArray Bih;
    // Frame format: a 40-byte bitmap header with a positive height for bottom-up rows, one plane,
    // 24 bits, no compression and the image size, with resolution and colour counts left at 0.
    Put32(Bih, 40);
    Put32(Bih, std::uint32_t(W));
    Put32(Bih, std::uint32_t(H));
    Put16(Bih, 1);
    Put16(Bih, 24);
    Put32(Bih, 0);
    Put32(Bih, FrameBytes);
    Put32(Bih, 0);
    Put32(Bih, 0);
    Put32(Bih, 0);
    Put32(Bih, 0);

    QByteArray Wfx;
    // Sound format: PCM (tag 1), channels, rate, bytes per second, block align and 16 bits.
    Put16(Wfx, 1);
    Put16(Wfx, std::uint32_t(Sound.Channels));
    Put32(Wfx, std::uint32_t(Sound.Rate));
    Put32(Wfx, std::uint32_t(Sound.Rate * Align));
    Put16(Wfx, std::uint32_t(Align));
    Put16(Wfx, 16);

    // Video stream: Rate Fps over Scale 1 gives frames per second, and Length counts frames.
    const QByteArray Video = List("strl", Chunk("strh", StreamHeader("vids", "DIB ", 1, std::uint32_t(Fps), std::uint32_t(Frames.size()), FrameBytes, 0, W, H))
                                              + Chunk("strf", Bih));
    // Sound stream: Rate Rate × Align over Scale Align gives sample frames per second, and Length
    // counts sample frames, AudioBytes / Align.
    const QByteArray Audio = List("strl", Chunk("strh", StreamHeader("auds", "\0\0\0\0", std::uint32_t(Align), std::uint32_t(Sound.Rate * Align),
                                                                     AudioBytes / std::uint32_t(Align), std::uint32_t(SamplesPerFrame * 2),
                                                                     std::uint32_t(Align), 0, 0))
                                              + Chunk("strf", Wfx));
    // Movi already starts with its "movi" fourcc, so Chunk("LIST", Movi) forms the movi list; the
    // index comes right after it.
    const QByteArray Body = QByteArray("AVI ") + List("hdrl", Chunk("avih", Avih) + Video + Audio) + Chunk("LIST", Movi) + Chunk("idx1", Index);
    return Chunk("RIFF", Body);
}

bool WriteFile(const QString& Path, const QByteArray& Data)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile File(Path);
    // True only when the file opens and every byte is written.
    return File.open(QIODevice::WriteOnly | QIODevice::Truncate) && File.write(Data) == Data.size();
}

} // namespace discwriters
