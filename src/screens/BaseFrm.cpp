#include "BaseFrm.h"

#include "mainscreen/Main.h"
#include "platform/Image.h"
#include "screens/CredFrm.h"
#include "screens/HelpFrm.h"
#include "startup/GlobalsU.h"
#include "startup/SoundsU.h"

int NavTag(QObject* Sender)
{
    return static_cast<TImage*>(Sender)->Tag();
}

void TfrmBase::SetupLayout()
{
    setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
}

TImage* TfrmBase::NavButton(int Tag) const
{
    switch (Tag) {
    case 1: return btnHelp;
    case 2: return btnContents;
    case 3: return btnQuit;
    case 4: return btnLogo;
    case 5: return btnContact;
    default: return nullptr;
    }
}

void TfrmBase::SetNavButtonState(int Tag, std::uint8_t State)
{
    if (Tag < 1 || Tag > 5 || NavStates[std::size_t(Tag)] == State)
        return;
    NavStates[std::size_t(Tag)] = State;
    ShowNavButtonLook(NavButton(Tag), Tag, State);
}

void TfrmBase::HighlightOnly(QObject* Sender, bool Inert)
{
    const int Tag = NavTag(Sender);
    for (int Other = 1; Other <= 5; ++Other)
        if (Other != Tag)
            SetNavButtonState(Other, 2);
    if (!Inert)
        SetNavButtonState(Tag, 1);
}

void TfrmBase::FormCreate(QObject*)
{
    resize(640, 480);
    for (TImage* Button : {btnLogo, btnContents, btnContact, btnQuit})
        Button->setCursor(Qt::PointingHandCursor);
    AlignToClientOf(frmTavlin);
    lblDisk->SetCaption(QStringLiteral("Disk ") + DiscNumber);
}

void TfrmBase::FormClose(QObject*, TCloseAction& Action)
{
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
    auto Click = [] {
        if (Sounds)
            Sounds->PlayClick();
    };
    if (Sender == btnQuit) {
        QuitProgram();
    } else if (Sender == btnContents) {
        Click();
        frmTavlin->ShowGroupPage();
        Close();
    } else if (Sender == btnHelp) {
        Click();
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
    for (int Tag = 1; Tag <= 5; ++Tag)
        SetNavButtonState(Tag, 2);
}
