/*
 * Drives the side-screen frame's navigation bar, with one bar state shared by every handler.
 * Pressing an image shows it pressed, moving over it highlights it, and moving over the background
 * returns the whole bar to normal. Releasing an image acts on it. Quit ends the program, Contents
 * shows the main screen's group page, Help and the logo open a fresh help or credits screen, and
 * Contact only closes. SetupLayout must run before any handler, because it binds the images to
 * their bar numbers.
 */
#include "BaseFrm.h"

#include "mainscreen/Main.h"
#include "platform/Image.h"
#include "screens/CredFrm.h"
#include "screens/HelpFrm.h"
#include "startup/GlobalsU.h"
#include "startup/SoundsU.h"

int NavTag(QObject* Sender)
{
    // The sender must be a bar image, because the cast is not checked.
    return static_cast<TImage*>(Sender)->Tag();
}

void TfrmBase::SetupLayout()
{
    setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    // By the bar's numbers, whatever tags a screen gives the images.
    NavBar.Bind(1, btnHelp);
    NavBar.Bind(2, btnContents);
    NavBar.Bind(3, btnQuit);
    NavBar.Bind(4, btnLogo);
    NavBar.Bind(5, btnContact);
}

void TfrmBase::SetNavButtonState(int Tag, std::uint8_t State)
{
    NavBar.SetState(Tag, State);
}

void TfrmBase::FormCreate(QObject*)
{
    resize(640, 480);
    // Only these four images get the hand cursor; btnHelp keeps the cursor the form gives it.
    for (TImage* Button : {btnLogo, btnContents, btnContact, btnQuit})
        Button->setCursor(Qt::PointingHandCursor);
    AlignToClientOf(frmTavlin);
    lblDisk->SetCaption(QStringLiteral("Disk ") + DiscNumber);
}

void TfrmBase::FormClose(QObject*, TCloseAction& Action)
{
    // caFree frees the screen on close, so each opening builds a new one.
    Action = caFree;
}

void TfrmBase::NavMouseDown(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    SetNavButtonState(NavTag(Sender), 0);
}

void TfrmBase::NavMouseMove(QObject* Sender, Qt::KeyboardModifiers, int, int)
{
    SetNavButtonState(NavTag(Sender), 1);
}

void TfrmBase::NavMouseUp(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    // The click plays only when the sound system exists.
    auto Click = [] {
        if (Sounds)
            Sounds->PlayClick();
    };
    // Quit plays no click before ending the program.
    if (Sender == btnQuit) {
        QuitProgram();
    } else if (Sender == btnContents) {
        Click();
        // The group page is shown before this screen closes, so the main screen is ready beneath
        // it.
        frmTavlin->ShowGroupPage();
        Close();
    } else if (Sender == btnHelp) {
        Click();
        // This screen closes before the help screen is shown modeless.
        Close();
        ShowFormModeless<TfrmHelp>();
    } else if (Sender == btnLogo) {
        Click();
        Close();
        ShowFormModeless<TfrmCredits>();
    }
    // The screen that opens the contact screen does so after this.
    if (Sender == btnContact) {
        Click();
        Close();
    }
}

void TfrmBase::imgBaseMouseMove(QObject*, Qt::KeyboardModifiers, int, int)
{
    // Moving over the background picture sets every bar button back to normal.
    NavBar.AllNormal();
}
