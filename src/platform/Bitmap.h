#pragma once
// A bitmap object: a picture plus the per-canvas lock that guards it while a
// worker thread fills it.

#include "BmpReader.h"

#include <QImage>

#include <mutex>

class TBitmap {
public:
    QImage Image;

    bool Empty() const { return Image.isNull(); }
    int Width() const { return Image.width(); }
    int Height() const { return Image.height(); }
    // Reads a bitmap file (whatever its extension); raises EFileError.
    void LoadFromFile(const QString& Path) { Image = platform::ReadBitmapFile(Path); }

    std::mutex& CanvasLock() { return FCanvasLock; }

private:
    std::mutex FCanvasLock;
};
