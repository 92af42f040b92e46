#pragma once
// Windows bitmap files, read as such whatever their extension: 1, 2, 4 and
// 8 bits with palettes, RLE4 and RLE8, 16 and 32 bits with or without colour
// masks, 24 bits; Windows and OS/2 headers. Anything malformed raises
// EFileError with a message that names the file and says what is wrong.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform {

// Decodes the bytes of a bitmap file into an RGB32 image. Name is used in
// error messages only.
QImage DecodeBitmap(const QByteArray& Data, const QString& Name);

// Reads Path (through the resolver) and decodes it.
QImage ReadBitmapFile(const QString& Path);
// The same for small pictures read again and again: they are decoded once
// and read again only when their file changes.
QImage ReadBitmapFileCached(const QString& Path);

} // namespace platform

namespace platform {

// A picture chosen by its file name's extension: bitmaps (".bmp", or no
// known extension) through the bitmap reader, JPEG, PNG and icons through
// Qt's readers. Raises EFileError naming the file.
QImage ReadPictureFile(const QString& Path);

} // namespace platform
