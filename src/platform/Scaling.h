#pragma once
// The window on large screens: shown at the largest whole multiple of its
// size that the screen holds, pictures scaled by repeating pixels, text
// drawn at the scaled size, pointer positions mapped back by the toolkit.
// The factor must be known before the application object exists.

#include <QString>

namespace platform {

// The factor for a screen whose free area is Width x Height (logical
// pixels) and a window of WindowWidth x WindowHeight: the largest whole
// multiple that fits, at least 1.
int WholeScaleFor(int Width, int Height, int WindowWidth, int WindowHeight);

// Sets the toolkit's scale before the application object is made:
// Requested when above 0, else the settings' "scale" (Settings names the
// settings file), else the largest whole multiple of 640 x 480 the primary
// screen holds (found with a short-lived probe of the display). A scale the
// user set for the toolkit itself (QT_SCALE_FACTOR) is left alone. Returns
// the factor in use.
int ChooseWindowScale(int Argc, char** Argv, int Requested, const QString& Settings);

} // namespace platform
