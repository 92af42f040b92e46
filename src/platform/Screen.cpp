/*
 * Answers the program's questions about the primary screen, with a 32-bit depth or an empty
 * rectangle when there is none, and sets the application-wide cursor.
 */
#include "Screen.h"

#include <QGuiApplication>
#include <QCursor>
#include <QScreen>

namespace platform {

int ScreenBitsPerPixel()
{
    bool Ok = false;
    const int Override = qEnvironmentVariableIntValue("TAVLIN_TEST_COLOUR_DEPTH", &Ok);
    if (Ok && Override > 0)
        return Override;
    const QScreen* Screen = QGuiApplication::primaryScreen();
    return Screen ? Screen->depth() : 32;
}

QRect ScreenGeometry()
{
    const QScreen* Screen = QGuiApplication::primaryScreen();
    return Screen ? Screen->geometry() : QRect();
}

void SetScreenCursor(TScreenCursor Cursor)
{
    // Override cursors stack, so every one is popped first; each call leaves at most one set.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    if (Cursor == TScreenCursor::crHourGlass)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

} // namespace platform
