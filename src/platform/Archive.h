#pragma once
// What the program asks of an archive reader: unpacking an ISO 9660 image
// (with Joliet and Rock Ridge names where present) into a folder. The reader
// (libarchive) lives in the archive module, loaded only when an image is
// opened.

#include <QString>

#include <functional>

namespace platform {

class TArchiveModule {
public:
    virtual ~TArchiveModule() = default;
    // Unpacks Image into the existing, empty folder Target. Nothing is
    // written outside Target (no absolute names, no "..", no links out).
    // Progress gets each file's name and the bytes written so far; when it
    // returns false the unpacking stops. Returns false when stopped so.
    // Raises EFileError naming the image when it is damaged, truncated or
    // would unpack to more than MaxBytes.
    virtual bool UnpackImage(const QString& Image, const QString& Target, qint64 MaxBytes,
                             const std::function<bool(const QString& Name, qint64 Written)>& Progress) = 0;
};

// The archive module, loaded on the first call; nullptr when it cannot be had.
TArchiveModule* ArchiveModule();

} // namespace platform
