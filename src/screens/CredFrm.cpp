/*
 * Builds the credits screen, which carries its own copy of the bar and a scrolling marquee.
 * SetupLayout binds each bar image under its own tag. FormCreate builds and fills the marquee,
 * FormShow starts it, and FormDestroy deletes it, so FormCreate must come first: FormShow uses
 * Marquee without checking it. Presses show a button pressed, moves highlight it, and releases go
 * through ReleaseAction, which closes this screen and opens the next one.
 */
#include "CredFrm.h"

#include "mainscreen/Main.h"
#include "platform/Image.h"
#include "screens/BaseFrm.h"
#include "screens/ContactFrm.h"
#include "screens/HelpFrm.h"
#include "screens/ScrollU.h"
#include "startup/GlobalsU.h"
#include "startup/SoundsU.h"

const QStringList& CreditsLines()
{
    // The static list is built once on first call, and every call returns that same list by
    // reference.
    static const QStringList Lines = {
        QStringLiteral("Tavlin makes every effort"),
        QStringLiteral("to ensure that its information is accurate,"),
        QStringLiteral("up-to-date and appropriate for all"),
        QStringLiteral("Windows platforms. The series is intended to"),
        QStringLiteral("complement, not to substitute, the user's"),
        QStringLiteral("manual for your PC and software. You are"),
        QStringLiteral("advised to consult your manuals for"),
        QStringLiteral("specific instructions for your PC and the"),
        QStringLiteral("programs installed on it."),
        QStringLiteral(" "),
        QStringLiteral("Every effort has been made to ensure that"),
        QStringLiteral("this disk is free from viruses. The"),
        QStringLiteral("publishers give no warranties about the"),
        QStringLiteral("suitability of the sampler software on this"),
        QStringLiteral("CD and shall not be liable for any damages"),
        QStringLiteral("of any kind suffered by you or any user of"),
        QStringLiteral("this software."),
        QStringLiteral(" "),
        QStringLiteral("Produced by"),
        QStringLiteral("Lanternfield Media"),
        QStringLiteral("in association with"),
        QStringLiteral("Copperwick Press"),
        QStringLiteral("for"),
        QStringLiteral("Tavlin Learning Publications"),
        QStringLiteral(" "),
        QStringLiteral("Adapted by Quillmoor Software"),
        QStringLiteral("Millbrook, Vermont"),
        QStringLiteral("Software tested by Harrowgate Test Labs"),
        QStringLiteral("Ashford Falls, Oregon"),
        QStringLiteral("for Tavlin Learning Publications"),
        QStringLiteral(" "),
        QStringLiteral("(c) Tavlin Learning Publications. All rights reserved."),
        QStringLiteral("Tavlin is a trademark of Tavlin Learning Publications."),
        QStringLiteral("Sample software is licensed by its own makers."),
    };
    return Lines;
}

void TfrmCredits::SetupLayout()
{
    setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    // No logo here: its state is recorded and shows nothing.
    for (TImage* Button : {btnHelp, btnContents, btnQuit, btnContact})
        NavBar.Bind(Button->Tag(), Button);
}

// Passes the state to the bar, which records it per bar number.
void TfrmCredits::SetNavButtonState(int Tag, std::uint8_t State)
{
    NavBar.SetState(Tag, State);
}

void TfrmCredits::FormCreate(QObject*)
{
    resize(640, 480);
    for (TImage* Button : {btnHelp, btnContents, btnContact, btnQuit})
        Button->setCursor(Qt::PointingHandCursor);
    DrawPictureFile(imgCredits, InterfacePath + QStringLiteral("Sample.BMP"));
    // The marquee is reparented to the panel and sized to its contents rectangle, so it fills the
    // panel inside its border.
    Marquee = new TMarquee(this);
    Marquee->setParent(pnlCredits);
    Marquee->setGeometry(pnlCredits->contentsRect());
    Marquee->SetColour(Qt::white);
    // At 25 ms per one-pixel tick, the text rises 40 pixels a second.
    Marquee->SetInterval(25);
    QFont Font = Marquee->font();
    Font.setFamily(QStringLiteral("Times New Roman"));
    Font.setBold(false);
    Font.setItalic(false);
    Marquee->setFont(Font);
    // The lines are given before scrolling starts, because StartScroll draws them all into the
    // bitmap at once with the font set just above.
    Marquee->SetItems(CreditsLines());
    AlignToClientOf(frmTavlin);
    lblDisk->SetCaption(QStringLiteral("Disk ") + DiscNumber);
}

void TfrmCredits::FormShow(QObject*)
{
    if (Sounds)
        Sounds->PlayAsync(QStringLiteral("Credits.Wav"));
    // StartScroll renders at the marquee's current size and font, so it must follow FormCreate's
    // setup.
    Marquee->StartScroll();
    Marquee->show();
}

void TfrmCredits::FormClose(QObject*, TCloseAction& Action)
{
    Action = caFree;
}

void TfrmCredits::FormDestroy(QObject*)
{
    // Deleting runs the marquee's destructor, which stops the timer if it is running; Marquee is
    // then cleared to null.
    delete Marquee;
    Marquee = nullptr;
}

void TfrmCredits::NavMouseMove(QObject* Sender, Qt::KeyboardModifiers, int, int)
{
    // Inert takes its default of false, so the other buttons go normal and Sender gets its
    // rollover.
    NavBar.HighlightOnly(NavTag(Sender));
}

void TfrmCredits::btnHelpMouseDown(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    // State 0 is the pressed picture.
    SetNavButtonState(NavTag(Sender), 0);
}

void TfrmCredits::btnContactMouseDown(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    SetNavButtonState(NavTag(Sender), 0);
}

void TfrmCredits::btnHelpMouseUp(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    // Help and Contact act on release through the shared ReleaseAction.
    ReleaseAction(Sender);
}

void TfrmCredits::btnContactMouseUp(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    ReleaseAction(Sender);
}

void TfrmCredits::ReleaseAction(QObject* Sender)
{
    // Only Contents plays a click. Quit ends the program at once, while Help and Contact close
    // this screen and then open a fresh modeless one.
    if (Sender == btnQuit) {
        QuitProgram();
    } else if (Sender == btnContents) {
        if (Sounds)
            Sounds->PlayClick();
        frmTavlin->ShowGroupPage();
        Close();
    } else if (Sender == btnHelp) {
        Close();
        ShowFormModeless<TfrmHelp>();
    } else if (Sender == btnContact) {
        Close();
        ShowFormModeless<TfrmContact>();
    }
}

void TfrmCredits::imgCreditsMouseMove(QObject*, Qt::KeyboardModifiers, int, int)
{
    // Moving over the credits picture sets every bar button back to normal.
    NavBar.AllNormal();
}
