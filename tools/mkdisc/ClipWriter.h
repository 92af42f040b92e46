#pragma once
// AVI clips as the discs of the period carried them, written with FFmpeg's
// own encoders: Cinepak or Microsoft Video 1 pictures, IMA ADPCM or 8-bit
// PCM sound.

#include "DiscWriters.h"

#include <QByteArray>
#include <QImage>

#include <vector>

namespace discwriters {

enum class TClipVideo { Cinepak, MsVideo1 };
enum class TClipSound { ImaAdpcm, Pcm8, None };

// Raises std::runtime_error when FFmpeg cannot write the clip.
QByteArray EncodeClip(const std::vector<QImage>& Frames, int Fps, const TSound& Sound, TClipVideo Video, TClipSound SoundKind);

} // namespace discwriters
