#pragma once
// The window on large screens: shown at the largest whole multiple of its
// size that the screen holds, pictures scaled by repeating pixels, text
// drawn at the scaled size, pointer positions mapped back by the toolkit.

#include <QString>

namespace platform {

// The factor for a screen whose free area is Width x Height (logical
// pixels) and a window of WindowWidth x WindowHeight: the largest whole
// multiple that fits, at least 1.
int WholeScaleFor(int Width, int Height, int WindowWidth, int WindowHeight);

// Before the application object is made: a scale the user chose, Requested
// when above 0, else the settings' "scale" (Settings names the settings
// file), is set for the toolkit. True when the scale is decided so (or by
// the toolkit's own QT_SCALE_FACTOR, which is left alone); false when it is
// to follow the screen (ScaleToScreen, once the application exists).
bool ChooseWindowScale(int Requested, const QString& Settings);

// Once the application object exists and before any window does: the
// largest whole multiple of 640 x 480 that the primary screen's free area
// holds.
void ScaleToScreen();

} // namespace platform
