/*
 * Decodes Windows and OS/2 bitmap files into RGB32 pictures and reads other picture formats under
 * the same size limits. TBitmapDecoder works on bytes in memory. It reads the headers, checks
 * every field against the file size and pixel limits before allocating, reads the palette, then
 * decodes plain rows or RLE runs, raising EFileError that names the picture. ReadBitmapFile
 * resolves the path and checks the file, mapping large ones. ReadBitmapFileCached keeps small
 * decoded pictures and rechecks the file on each hit. ReadPictureFile hands JPEG, PNG, ICO and GIF
 * to Qt's reader.
 */
#include "BmpReader.h"

#include "Errors.h"
#include "Resolver.h"

#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform {
namespace {

// Larger pictures than this are refused before anything is allocated. The
// biggest picture a disc needs is a 640 x 480 screen; 2 megapixels (about
// seven screens, 8 MB decoded) leaves a wide margin, and keeps a disc whose
// every picture claims the largest size within a few hundred megabytes.
constexpr std::int64_t MaxPixels = 2ll * 1024 * 1024;
// MaxSide bounds each side and MaxPixels the area: 2048 x 1024 is exactly 2,097,152 pixels and
// passes, while 4096 x 600 passes the side check but exceeds the area.
constexpr std::int64_t MaxSide = 4096;
// The largest such picture, at 32 bits, with room for headers and palette.
constexpr qint64 MaxFileBytes = 16ll * 1024 * 1024;
// Pixels per metre beyond this (about 25,000 dots per inch) are nonsense.
constexpr std::int64_t MaxDensity = 1000000;
// Files larger than this are mapped rather than read, so their pages go back
// to the system as soon as the picture is decoded; smaller ones are cheaper
// to read.
constexpr qint64 MapThreshold = 256 * 1024;

enum : std::uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_JPEG = 4, BI_PNG = 5, BI_ALPHABITFIELDS = 6 };

class TBitmapDecoder {
public:
    TBitmapDecoder(const QByteArray& Data, const QString& Name)
        : Bytes(reinterpret_cast<const std::uint8_t*>(Data.constData())), Size(std::size_t(Data.size())), Name(Name) {}

    // Order matters: CheckHeader bounds the size before the QImage is allocated, and ReadPalette
    // relies on the bit count it has checked.
    QImage Decode()
    {
        ReadFileHeader();
        ReadInfoHeader();
        CheckHeader();
        ReadPalette();
        Image = QImage(Width, Height, QImage::Format_RGB32);
        if (Image.isNull())
            Fail("not enough memory for a " + std::to_string(Width) + " x " + std::to_string(Height) + " picture");
        switch (Compression) {
        case BI_RLE8: DecodeRle(8); break;
        case BI_RLE4: DecodeRle(4); break;
        default: DecodeRows(); break;
        }
        return Image;
    }

private:
    // Not owned: the QByteArray given to the constructor must outlive Decode.
    const std::uint8_t* Bytes;
    std::size_t Size;
    QString Name;

    std::uint32_t DeclaredFileSize = 0, PixelOffset = 0, HeaderSize = 0;
    std::int64_t Width = 0, Height = 0;
    bool TopDown = false;
    unsigned Planes = 0, BitCount = 0;
    std::uint32_t Compression = BI_RGB, ImageSize = 0, ColoursUsed = 0;
    std::int64_t DensityX = 0, DensityY = 0;
    std::array<std::uint32_t, 4> Masks{}; // red, green, blue, alpha
    bool HasMasks = false;
    std::vector<QRgb> Palette;
    QImage Image;

    [[noreturn]] void Fail(const std::string& Why) const
    {
        throw EFileError("Cannot read bitmap \"" + Name.toStdString() + "\": " + Why);
    }

    void Need(std::size_t Offset, std::size_t Count, const char* What) const
    {
        // Offset is tested first so that Size - Offset cannot wrap; with Size 100, Offset 90 and
        // Count 20 the check fails, because 20 exceeds the 10 bytes left.
        if (Offset > Size || Count > Size - Offset)
            Fail(std::string("the file ends inside the ") + What);
    }
    // Little-endian reads with no bounds check of their own; callers cover the bytes with Need
    // first.
    std::uint16_t U16(std::size_t At) const { return std::uint16_t(Bytes[At] | Bytes[At + 1] << 8); }
    std::uint32_t U32(std::size_t At) const
    {
        return std::uint32_t(Bytes[At]) | std::uint32_t(Bytes[At + 1]) << 8 | std::uint32_t(Bytes[At + 2]) << 16 | std::uint32_t(Bytes[At + 3]) << 24;
    }
    std::int32_t S32(std::size_t At) const { return std::int32_t(U32(At)); }

    void ReadFileHeader()
    {
        Need(0, 18, "file header");
        if (Bytes[0] != 'B' || Bytes[1] != 'M')
            Fail("not a Windows bitmap file");
        DeclaredFileSize = U32(2);
        PixelOffset = U32(10);
        HeaderSize = U32(14);
    }

    void ReadInfoHeader()
    {
        // 12 is the OS/2 core header with 16-bit sides; 16 to 64 covers the OS/2 2.x headers,
        // which may stop early, and the 40, 52 and 56 byte Windows headers; 108 and 124 are the V4
        // and V5 headers.
        const bool Os2Core = HeaderSize == 12;
        const bool Known = Os2Core || (HeaderSize >= 16 && HeaderSize <= 64) || HeaderSize == 108 || HeaderSize == 124;
        if (!Known)
            Fail("unknown header size " + std::to_string(HeaderSize));
        Need(14, HeaderSize, "bitmap header");
        const std::size_t H = 14;
        if (Os2Core) {
            Width = U16(H + 4);
            Height = std::int16_t(U16(H + 6));
            Planes = U16(H + 8);
            BitCount = U16(H + 10);
            return;
        }
        Width = S32(H + 4);
        Height = S32(H + 8);
        Planes = U16(H + 12);
        BitCount = U16(H + 14);
        // OS/2 2.x headers may stop after any field; absent fields read as 0.
        auto Field = [&](std::size_t At) { return HeaderSize >= At + 4 ? U32(H + At) : 0u; };
        Compression = Field(16);
        ImageSize = Field(20);
        DensityX = std::int32_t(Field(24));
        DensityY = std::int32_t(Field(28));
        ColoursUsed = Field(32);
        // A 64-byte header gives codes 3 and 4 other meanings, so they are refused instead of
        // being read as masks or JPEG.
        if (HeaderSize == 64 && (Compression == BI_BITFIELDS || Compression == BI_JPEG))
            Fail("OS/2 Huffman and RLE24 compression are not supported");
        // From 52 bytes on, the masks sit inside the header, with alpha from 56; they count only
        // when the compression asks for masks, otherwise DecodeRows uses its defaults.
        if (HeaderSize >= 52) {
            Masks = {U32(H + 40), U32(H + 44), U32(H + 48), HeaderSize >= 56 ? U32(H + 52) : 0u};
            HasMasks = Compression == BI_BITFIELDS || Compression == BI_ALPHABITFIELDS;
        } else if (HeaderSize == 40 && (Compression == BI_BITFIELDS || Compression == BI_ALPHABITFIELDS)) {
            // In a 40-byte header the masks follow it: three, or four with alpha. They are
            // bounds-checked because they lie past the header.
            const std::size_t Count = Compression == BI_ALPHABITFIELDS ? 4 : 3;
            Need(H + 40, Count * 4, "colour masks");
            for (std::size_t i = 0; i < Count; ++i)
                Masks[i] = U32(H + 40 + 4 * i);
            HasMasks = true;
        }
    }

    void CheckHeader()
    {
        if (DeclaredFileSize > Size)
            Fail("the header says the file has " + std::to_string(DeclaredFileSize) + " bytes, but it has " + std::to_string(Size));
        if (Planes != 1)
            Fail("plane count " + std::to_string(Planes) + " (must be 1)");
        if (Width <= 0 || Height == 0)
            Fail("invalid size " + std::to_string(Width) + " x " + std::to_string(Height));
        // A negative height marks rows stored top to bottom; the sign is removed so that Height is
        // the line count from here on.
        TopDown = Height < 0;
        Height = TopDown ? -Height : Height;
        // Checked before any allocation; the product cannot overflow, since each side came from at
        // most 32 bits.
        if (Width > MaxSide || Height > MaxSide || Width * Height > MaxPixels)
            Fail(std::to_string(Width) + " x " + std::to_string(Height) + " pixels is larger than any picture of a disc (at most " +
                 std::to_string(MaxSide) + " pixels a side and " + std::to_string(MaxPixels) + " in all)");
        if (DensityX < 0 || DensityY < 0 || DensityX > MaxDensity || DensityY > MaxDensity)
            Fail("implausible resolution " + std::to_string(DensityX) + " x " + std::to_string(DensityY) + " pixels per metre");
        switch (Compression) {
        case BI_RGB:
            if (BitCount != 1 && BitCount != 2 && BitCount != 4 && BitCount != 8 && BitCount != 16 && BitCount != 24 && BitCount != 32)
                Fail("unsupported bit count " + std::to_string(BitCount));
            break;
        case BI_RLE8:
        case BI_RLE4:
            if (BitCount != (Compression == BI_RLE8 ? 8u : 4u))
                Fail("RLE compression with bit count " + std::to_string(BitCount));
            // The BMP format defines RLE only for bottom-up pictures, so a negative height with
            // RLE is refused.
            if (TopDown)
                Fail("RLE compressed pictures cannot be stored top-down");
            break;
        case BI_BITFIELDS:
        case BI_ALPHABITFIELDS:
            if (BitCount != 16 && BitCount != 32)
                Fail("colour masks with bit count " + std::to_string(BitCount));
            CheckMasks();
            break;
        default:
            Fail("unsupported compression " + std::to_string(Compression));
        }
        if (PixelOffset >= Size)
            Fail("pixel data offset lies beyond the end of the file");
        // Widened to 64 bits so that a huge ImageSize cannot wrap the sum past the check.
        if (ImageSize != 0 && std::uint64_t(PixelOffset) + ImageSize > Size)
            Fail("the header says the pixel data has " + std::to_string(ImageSize) + " bytes, more than the file holds");
    }

    void CheckMasks() const
    {
        std::uint32_t Seen = 0;
        // Only red, green and blue are checked; the alpha mask is read but never used for colour.
        for (std::size_t i = 0; i < 3; ++i) {
            const std::uint32_t Mask = Masks[i];
            // Must come before the shift: countr_zero of 0 is 32, and shifting a 32-bit value by
            // 32 is undefined.
            if (Mask == 0)
                Fail("empty colour mask");
            // Shifting out the trailing zeros leaves a run of ones only when the mask has no gaps:
            // 0x7C00 becomes 0x1F, and 0x1F & 0x20 is 0; 0x5 stays 0x5, and 0x5 & 0x6 is 4, so it
            // fails.
            const std::uint32_t Shifted = Mask >> std::countr_zero(Mask);
            if ((Shifted & (Shifted + 1)) != 0)
                Fail("colour mask with gaps");
            if (Mask & Seen)
                Fail("overlapping colour masks");
            if (BitCount == 16 && (Mask >> 16) != 0)
                Fail("colour mask wider than the pixel");
            Seen |= Mask;
        }
    }

    void ReadPalette()
    {
        if (BitCount > 8) {
            return; // an optional palette for other devices; not needed to decode
        }
        // Full is how many colours a pixel can address, 256 for 8 bits; ColoursUsed of 0 means a
        // full palette.
        const std::size_t Full = std::size_t(1) << BitCount;
        const std::size_t EntrySize = HeaderSize == 12 ? 3 : 4;
        const std::size_t Start = 14 + HeaderSize + (HeaderSize == 40 && HasMasks ? (Compression == BI_ALPHABITFIELDS ? 16 : 12) : 0);
        std::size_t Count = ColoursUsed == 0 ? Full : ColoursUsed;
        if (Count > Full)
            Fail("palette of " + std::to_string(ColoursUsed) + " colours for " + std::to_string(BitCount) + "-bit pixels");
        // Old OS/2 files give no count: the palette runs up to the pixels.
        if (HeaderSize == 12 && PixelOffset > Start)
            Count = std::min(Count, (PixelOffset - Start) / EntrySize);
        // For example, an 8-bit picture with a 40-byte header and no count reads 256 four-byte
        // entries, 1024 bytes starting at offset 54.
        Need(Start, Count * EntrySize, "palette");
        Palette.resize(Count);
        for (std::size_t i = 0; i < Count; ++i) {
            const std::uint8_t* E = Bytes + Start + i * EntrySize;
            Palette[i] = qRgb(E[2], E[1], E[0]);
        }
    }

    QRgb PaletteColour(unsigned Index) const
    {
        // A palette shorter than the bit count allows is accepted, so each index is checked as it
        // is used.
        if (Index >= Palette.size())
            Fail("pixel refers to colour " + std::to_string(Index) + " of a palette of " + std::to_string(Palette.size()));
        return Palette[Index];
    }

    // Bottom-up files store the lowest line first: with Height 480, source row 0 lands on scanline
    // 479.
    QRgb* TargetRow(std::int64_t Row) { return reinterpret_cast<QRgb*>(Image.scanLine(int(TopDown ? Row : Height - 1 - Row))); }

    void DecodeRows()
    {
        // Rows are padded to 4 bytes: 3 pixels at 24 bits take 72 bits, and (72 + 31) / 32 * 4
        // gives 12 bytes, 9 of them used.
        const std::size_t Stride = std::size_t((Width * BitCount + 31) / 32 * 4);
        // The whole pixel array is checked once, so the row loops below read without further
        // bounds checks.
        Need(PixelOffset, Stride * std::size_t(Height), "pixel data");
        std::array<int, 4> Shift{}, Bits{};
        if (BitCount == 16 || BitCount == 32) {
            if (!HasMasks)
                Masks = BitCount == 16 ? std::array<std::uint32_t, 4>{0x7C00, 0x03E0, 0x001F, 0} : std::array<std::uint32_t, 4>{0xFF0000, 0xFF00, 0xFF, 0};
            for (std::size_t i = 0; i < 3; ++i) {
                Shift[i] = std::countr_zero(Masks[i]);
                Bits[i] = std::popcount(Masks[i]);
            }
        }
        for (std::int64_t Row = 0; Row < Height; ++Row) {
            const std::uint8_t* Src = Bytes + PixelOffset + std::size_t(Row) * Stride;
            QRgb* Dst = TargetRow(Row);
            switch (BitCount) {
            case 1: case 2: case 4: case 8: {
                const unsigned PerByte = 8 / BitCount, Mask = (1u << BitCount) - 1;
                for (std::int64_t x = 0; x < Width; ++x) {
                    const unsigned Byte = Src[x / PerByte];
                    // The leftmost pixel sits in the high bits: at 4 bits, x = 0 shifts by 4 and x
                    // = 1 by 0.
                    const unsigned Pos = unsigned(PerByte - 1 - x % PerByte) * BitCount;
                    Dst[x] = PaletteColour((Byte >> Pos) & Mask);
                }
                break;
            }
            case 24:
                for (std::int64_t x = 0; x < Width; ++x, Src += 3)
                    Dst[x] = qRgb(Src[2], Src[1], Src[0]);
                break;
            case 16:
            case 32:
                for (std::int64_t x = 0; x < Width; ++x) {
                    const std::uint32_t V = BitCount == 16 ? U16At(Src + 2 * x) : U32At(Src + 4 * x);
                    Dst[x] = qRgb(Channel(V, 0, Shift, Bits), Channel(V, 1, Shift, Bits), Channel(V, 2, Shift, Bits));
                }
                break;
            }
        }
    }

    static std::uint32_t U16At(const std::uint8_t* P) { return std::uint32_t(P[0] | P[1] << 8); }
    static std::uint32_t U32At(const std::uint8_t* P) { return std::uint32_t(P[0]) | std::uint32_t(P[1]) << 8 | std::uint32_t(P[2]) << 16 | std::uint32_t(P[3]) << 24; }

    int Channel(std::uint32_t V, std::size_t i, const std::array<int, 4>& Shift, const std::array<int, 4>& Bits) const
    {
        const std::uint32_t Max = Bits[i] >= 32 ? 0xFFFFFFFFu : (1u << Bits[i]) - 1;
        const std::uint64_t Raw = (V & Masks[i]) >> Shift[i];
        // Rounded to nearest, in 64 bits so the product cannot wrap: a 5-bit 31 gives (7905 + 15)
        // / 31 = 255, and 16 gives 4095 / 31 = 132.
        return int((Raw * 255 + Max / 2) / Max);
    }

    // RLE4 and RLE8 share their escapes: 0,0 end of line; 0,1 end of picture;
    // 0,2,dx,dy move; 0,n a literal run of n pixels padded to a word.
    void DecodeRle(unsigned Bits)
    {
        // Pixels skipped by moves or early line ends are never written, so the picture starts
        // filled with the first palette colour, or black without one.
        Image.fill(Palette.empty() ? qRgb(0, 0, 0) : Palette[0]);
        std::size_t At = PixelOffset;
        std::int64_t x = 0, y = 0;
        auto Put = [&](unsigned Index) {
            if (x >= Width || y >= Height)
                Fail("RLE data runs outside the picture");
            TargetRow(y)[x++] = PaletteColour(Index);
        };
        for (;;) {
            Need(At, 2, "RLE data");
            const unsigned Count = Bytes[At], Value = Bytes[At + 1];
            At += 2;
            if (Count > 0) {
                for (unsigned i = 0; i < Count; ++i)
                    Put(Bits == 8 ? Value : (i % 2 == 0 ? Value >> 4 : Value & 15));
                continue;
            }
            if (Value == 0) {
                x = 0;
                ++y;
                // y may reach Height, so a last end-of-line after the top row is accepted; Put
                // still refuses to draw there.
                if (y > Height)
                    Fail("RLE data runs outside the picture");
            } else if (Value == 1) {
                return;
            } else if (Value == 2) {
                Need(At, 2, "RLE data");
                x += Bytes[At];
                y += Bytes[At + 1];
                At += 2;
                // The move bytes are unsigned, so moves only go right and up. An x equal to Width
                // is allowed and fails only if a pixel is then put.
                if (x > Width || y > Height)
                    Fail("RLE move goes outside the picture");
            } else {
                const std::size_t DataBytes = Bits == 8 ? Value : (Value + 1) / 2;
                Need(At, DataBytes, "RLE data");
                for (unsigned i = 0; i < Value; ++i)
                    Put(Bits == 8 ? Bytes[At + i] : (i % 2 == 0 ? Bytes[At + i / 2] >> 4 : Bytes[At + i / 2] & 15));
                // Literal data is padded to an even byte count: an RLE4 run of 5 takes 3 bytes and
                // advances 4.
                At += (DataBytes + 1) & ~std::size_t(1);
            }
        }
    }
};

} // namespace

QImage DecodeBitmap(const QByteArray& Data, const QString& Name)
{
    return TBitmapDecoder(Data, Name).Decode();
}

QImage ReadBitmapFile(const QString& Path)
{
    const QString Resolved = ResolvePath(Path);
    const qint64 Size = CheckRegularFile(Resolved, Path, MaxFileBytes);
    QFile File(Resolved);
    if (!File.open(QIODevice::ReadOnly))
        throw EFileError("Cannot open file \"" + Path.toStdString() + "\": " + File.errorString().toStdString());
    if (Size > MapThreshold) {
        // fromRawData does not copy, so the mapping stays until decoding ends; the result lives in
        // its own QImage and outlives the unmap. If mapping fails, the file is read instead.
        if (uchar* Mapped = File.map(0, Size)) {
            const QImage Image = DecodeBitmap(QByteArray::fromRawData(reinterpret_cast<const char*>(Mapped), qsizetype(Size)), Path);
            File.unmap(Mapped);
            return Image;
        }
    }
    const QByteArray Data = File.read(Size); // a buffer of the size asked for, so never the limit
    if (File.error() != QFileDevice::NoError)
        throw EFileError("Cannot read file \"" + Path.toStdString() + "\": " + File.errorString().toStdString());
    return DecodeBitmap(Data, Path);
}

namespace {

// Small pictures drawn over and over (the card header follows every mouse
// move over the screen) are kept decoded while their file stays the same.
struct TCachedPicture {
    QString File;
    qint64 Size = -1;
    QDateTime Modified;
    QImage Image;
};

std::mutex CacheLock;
QHash<QString, TCachedPicture> Cache;
constexpr qint64 CacheablePixels = 128 * 1024;
constexpr qsizetype CacheEntries = 32;

} // namespace

QImage ReadBitmapFileCached(const QString& Path)
{
    {
        std::lock_guard Guard(CacheLock);
        const auto It = Cache.constFind(Path);
        if (It != Cache.constEnd()) {
            QFileInfo Now(It->File);
            Now.stat(); // one look at the file system for all three
            // A hit needs the file to exist with the size and modification time recorded when it
            // was decoded; otherwise it is decoded again below.
            if (Now.exists() && Now.size() == It->Size && Now.lastModified() == It->Modified)
                return It->Image;
        }
    }
    // The lock is not held while decoding, so two threads may decode the same file; the later
    // insert replaces the earlier one.
    const QFileInfo Info(ResolvePath(Path));
    QImage Image = ReadBitmapFile(Path);
    // Only pictures of at most 131,072 pixels are kept, such as 512 x 256; larger ones are decoded
    // every time.
    if (qint64(Image.width()) * Image.height() <= CacheablePixels) {
        std::lock_guard Guard(CacheLock);
        if (Cache.size() >= CacheEntries)
            Cache.clear();
        Cache.insert(Path, {Info.filePath(), Info.size(), Info.lastModified(), Image});
    }
    return Image;
}

} // namespace platform

#include <QImageReader>

namespace platform {

QImage ReadPictureFile(const QString& Path)
{
    const QString Suffix = QFileInfo(Path).suffix().toLower();
    static const QStringList Others = {"jpg", "jpeg", "jpe", "jfif", "png", "ico", "gif"};
    // Any other suffix, or none, goes to the bitmap decoder, which checks the signature itself.
    if (!Others.contains(Suffix))
        return ReadBitmapFile(Path);
    const QString Resolved = ResolvePath(Path);
    CheckRegularFile(Resolved, Path, MaxFileBytes);
    QImageReader Reader(Resolved, Suffix == u"ico" ? "ico" : Suffix.startsWith(u'j') ? "jpeg" : Suffix.toLatin1());
    // The claimed size comes from the header, so an oversized picture is refused before read
    // allocates its pixels.
    const QSize Claimed = Reader.size();
    if (Claimed.width() > MaxSide || Claimed.height() > MaxSide || std::int64_t(Claimed.width()) * Claimed.height() > MaxPixels)
        throw EFileError("Cannot read picture \"" + Path.toStdString() + "\": " + std::to_string(Claimed.width()) + " x " +
                         std::to_string(Claimed.height()) + " pixels is larger than any picture of a disc");
    QImage Image = Reader.read();
    if (Image.isNull())
        throw EFileError("Cannot read picture \"" + Path.toStdString() + "\": " + Reader.errorString().toStdString());
    return Image.convertToFormat(QImage::Format_RGB32);
}

} // namespace platform
