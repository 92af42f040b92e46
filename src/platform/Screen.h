#pragma once
// What the program asks of the screen: its colour depth, its size, and the
// screen-wide cursor shown while a form is being built.

#include <QRect>

namespace platform {

// Bits per pixel of the screen. TAVLIN_TEST_COLOUR_DEPTH overrides it, so
// tests can run the program as on an old 4- or 8-bit display.
int ScreenBitsPerPixel();
QRect ScreenGeometry();

enum class TScreenCursor { crDefault, crHourGlass };
void SetScreenCursor(TScreenCursor Cursor);

} // namespace platform
