#pragma once
// Discs that come as ISO images: each is unpacked once, by content, into the
// user's cache, and run from there. An unpacking that fails or is cancelled
// leaves nothing behind that a later start would take for complete.

#include <QString>

namespace platform {

// The folder the image at Image unpacks to: at once when it was unpacked
// before, else after unpacking it with a progress window that can be
// cancelled. Empty when the user cancelled. Raises EFileError naming the
// image when it cannot be read or unpacked.
QString UnpackedDiscImage(const QString& Image);

// Where unpacked images live: $XDG_CACHE_HOME/tavlin/, else ~/.cache/tavlin/.
QString DiscImageCache();

// The cache folder's name for the image at Image: made from its size and
// its first and last 64 KiB (the volume descriptors and directories are at
// the start), so a start on an unpacked image reads little of it.
QString DiscImageKey(const QString& Image);

} // namespace platform
