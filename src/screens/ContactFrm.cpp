/*
 * Adapts the side-screen frame into the contact screen. Layout sets the help and contact images to
 * bar numbers 1 and 5 and routes the contact image's mouse moves to this screen. A move highlights
 * the other buttons but leaves Contact unlit, while press and release go to the frame's handlers.
 */
#include "ContactFrm.h"

#include "platform/Image.h"
#include "startup/GlobalsU.h"

void TfrmContact::SetupLayout()
{
    TfrmBase::SetupLayout();
    // The contact screen's changes to the frame's layout.
    setObjectName(QStringLiteral("frmContact"));
    setWindowTitle(QStringLiteral("frmContact"));
    btnLogo->setGeometry(12, 25, 117, btnLogo->height());
    // These tags make NavTag return 1 for help and 5 for contact, matching the numbers the frame
    // binds them to.
    btnHelp->SetTag(1);
    btnContact->SetTag(5);
    // Without this connection, moves over the contact image would not reach NavMouseMove.
    connect(btnContact, &TImage::MouseMove, this, &TfrmContact::NavMouseMove);
}

void TfrmContact::FormCreate(QObject* Sender)
{
    TfrmBase::FormCreate(Sender);
    // The arrow cursor replaces the hand cursor the frame's FormCreate gives Contact.
    btnContact->setCursor(Qt::ArrowCursor);
    DrawPictureFile(imgBase, InterfacePath + QStringLiteral("Contact.BMP"));
}

void TfrmContact::NavMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    TfrmBase::NavMouseDown(Sender, Button, Shift, X, Y);
}

void TfrmContact::NavMouseMove(QObject* Sender, Qt::KeyboardModifiers, int, int)
{
    // With Inert true for the contact image, the other buttons return to normal and Contact gets
    // no rollover.
    HighlightOnly(Sender, Sender == btnContact);
}

void TfrmContact::NavMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    TfrmBase::NavMouseUp(Sender, Button, Shift, X, Y);
}
