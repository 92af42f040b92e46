/*
 * Adapts the side-screen frame into the help screen. Layout hooks OnShow to FormShow, which plays
 * the help sound. It moves and resizes bar images and detaches the help image from this screen, so
 * Help does nothing here. It also tags the contact image 5 and connects its press, move and
 * release. Release runs the frame's handler and then opens the contact screen for Contact.
 */
#include "HelpFrm.h"

#include "platform/Image.h"
#include "screens/ContactFrm.h"
#include "startup/GlobalsU.h"
#include "startup/SoundsU.h"

void TfrmHelp::SetupLayout()
{
    TfrmBase::SetupLayout();
    // The help screen's changes to the frame's layout.
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Help Form"));
    // Without this connection, FormShow, and so the help sound, would never run.
    connect(this, SIGNAL(OnShow(QObject*)), this, SLOT(FormShow(QObject*)));
    btnLogo->move(12, 25);
    btnHelp->setGeometry(btnHelp->x(), 176, 111, btnHelp->height());
    // This removes every connection from the help image to this screen, so pressing it reaches
    // none of these handlers.
    btnHelp->disconnect(this);
    btnContents->resize(111, btnContents->height());
    btnQuit->resize(111, btnQuit->height());
    btnContact->SetTag(5);
    btnContact->move(17, btnContact->y());
    connect(btnContact, &TImage::MouseDown, this, &TfrmHelp::NavMouseDown);
    connect(btnContact, &TImage::MouseMove, this, &TfrmHelp::NavMouseMove);
    connect(btnContact, &TImage::MouseUp, this, &TfrmHelp::NavMouseUp);
}

void TfrmHelp::FormCreate(QObject* Sender)
{
    TfrmBase::FormCreate(Sender);
    // The arrow cursor replaces the frame's hand cursor on Help, which does nothing here.
    btnHelp->setCursor(Qt::ArrowCursor);
    DrawPictureFile(imgBase, InterfacePath + QStringLiteral("Help.BMP"));
}

void TfrmHelp::FormShow(QObject*)
{
    // The sound plays only when the sound system exists.
    if (Sounds)
        Sounds->PlayAsync(QStringLiteral("Help.Wav"));
}

void TfrmHelp::NavMouseDown(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    SetNavButtonState(NavTag(Sender), 0);
}

void TfrmHelp::NavMouseMove(QObject* Sender, Qt::KeyboardModifiers, int, int)
{
    HighlightOnly(Sender);
}

void TfrmHelp::NavMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    // The frame's handler closes this screen first, and then the contact screen is opened.
    TfrmBase::NavMouseUp(Sender, Button, Shift, X, Y);
    if (Sender == btnContact)
        ShowFormModeless<TfrmContact>();
}
