/*
 * Drives the real main window and launcher for menu tests. StartMenu sends SDL's sound to a file,
 * resets the globals, enters the disc folder, creates both forms and waits until buttons are
 * loaded, the window is exposed and the sound player exists; it then runs the startup handler and
 * clears what was recorded. TearDown frees the forms and undoes the environment. Each mouse helper
 * sends one event to the window's QWindow and then waits briefly, so Click is a move, a press and
 * a release with a pause after each.
 */
#include "MenuTest.h"

#include "mainscreen/Main.h"
#include "platform/Application.h"
#include "platform/Automation.h"
#include "startup/SoundsU.h"
#include "templates/LaunchF.h"

#include <QTest>

namespace testing_support {

void TMenuTest::StartMenu(const QString& Folder)
{
    // Set before the forms are created, so the sound player opens the disk driver instead of a
    // real device.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", AudioOutputFile().toUtf8());
    ResetGlobals();
    FHere = std::make_unique<TCurrentFolder>(Folder);
    Application->CreateForm(frmTavlin);
    Application->CreateForm(Launcher);
    frmTavlin->ButtonLoadThread->WaitFor();
    frmTavlin->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frmTavlin));
    ASSERT_TRUE(QTest::qWaitFor([] { return Sounds != nullptr; }, 10000));
    // Called directly, so the test does not wait for the timer to fire.
    frmTavlin->tmrStartupTimer(nullptr);
    // Cleared so tests see only the events they cause, not those from startup.
    automation::ClearRecorded();
}

void TMenuTest::TearDown()
{
    Application->FreeForms();
    // FreeForms deleted these forms; the globals are cleared so nothing uses them afterwards.
    frmTavlin = nullptr;
    Launcher = nullptr;
    FHere.reset();
    qunsetenv("SDL_AUDIODRIVER");
    qunsetenv("TAVLIN_TEST_COLOUR_DEPTH");
}

QWindow* TMenuTest::Window() const
{
    return frmTavlin->windowHandle();
}

void TMenuTest::Settle()
{
    QTest::qWait(10);
}

void TMenuTest::Move(QPoint P)
{
    QTest::mouseMove(Window(), P);
    Settle();
}

void TMenuTest::Press(QPoint P, Qt::MouseButton Button)
{
    QTest::mousePress(Window(), Button, {}, P);
    Settle();
}

void TMenuTest::Release(QPoint P, Qt::MouseButton Button)
{
    QTest::mouseRelease(Window(), Button, {}, P);
    Settle();
}

void TMenuTest::Click(QPoint P, Qt::MouseButton Button)
{
    Move(P);
    Press(P, Button);
    Release(P, Button);
}

QPoint TMenuTest::CentreOf(const QWidget* W)
{
    // For a top-level form these coordinates are the same as the window's, which is what Press and
    // Release expect.
    return W->mapTo(frmTavlin, W->rect().center());
}

} // namespace testing_support
