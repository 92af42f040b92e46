/*
 * Declares the main window, whose public fields hold the state its handlers share: the navigation
 * record, the ten group buttons, the current group, the launcher mode, the template icon and the
 * picture loader. The slots are the handlers that the form's controls, timer and player are
 * connected to; tmrStartupTimer runs after FormShow, which enables its timer. SetupLayout builds
 * the controls that every other method uses.
 */
#pragma once
// The main window: the 640 x 480 picture screen with the navigation bar, the
// ten group buttons, the card view and the clip panel.

#include "disc/WeeklyU.h"
#include "mainscreen/ButtonsU.h"
#include "mainscreen/NavBar.h"
#include "platform/Bitmap.h"
#include "platform/Forms.h"
#include "ui_Main.h"

#include <array>
#include <cstdint>
#include <memory>

class TfrmTavlin : public TForm, public Ui::TfrmTavlin {
    Q_OBJECT

public:
    using TForm::TForm;
    ~TfrmTavlin() override;

    // 0 none, 1 sampleware installer, 2 templates; SetLauncherMode keeps it and the launcher panel
    // in step.
    std::uint8_t LauncherMode = 0;
    // Declared before NavBar, which holds a reference to it, so the record is zeroed before the
    // bar can read it; index 0 is unused.
    std::array<std::uint8_t, 6> NavStates{}; // buttons 1..5
    TNavBar NavBar{NavStates};
    // Null until CreateGroupButtons runs; index 0 stays null.
    TGroupButtonList GroupButtons{};         // groups 1..10
    std::unique_ptr<TBitmap> TemplateIcon;
    // 0 until a group button is hovered or released; from then on 1 to 10.
    std::int32_t CurrentGroup = 0;
    // Set by CreateGroupButtons; joined by StopButtonLoader from FormDestroy and from the
    // destructor.
    std::unique_ptr<TButtonLoadThread> ButtonLoadThread;

    // No range check: Index must be 1 to 10.
    TGroupBtn* GroupButton(int Index) const { return GroupButtons[std::size_t(Index)]; }
    void CreateGroupButtons();
    void AssignGroupPictureNames();

    // Navigation bar
    void SetNavButtonState(int Tag, std::uint8_t State);
    TImage* NavButton(int Tag) const { return NavBar.Button(Tag); }
    // Card view
    void ShowGroupPage();
    void SetLauncherMode(std::uint8_t Mode);
    void ShowTemplateList();
    // Clip player
    void ApplyVideoLayout(bool HasClip, int Group);
    bool CurrentGroupHasClip() const;
    QString CurrentClipPath() const;
    void PlayClip();

public slots:
    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    virtual void FormDestroy(QObject* Sender);
    virtual void tmrStartupTimer(QObject* Sender);

    virtual void NavBtnsMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void NavBtnsMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void NavBtnsMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void BackGroundMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);

    virtual void GroupBtnMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void GroupBtnMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void GroupBtnMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

    virtual void imgHeaderMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void imgHeaderMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void imgHeaderClick(QObject* Sender);
    virtual void lbxTemplateDrawItem(QObject* Control, int Index, const QRect& Rect, int State);
    virtual void lbxTemplateDblClick(QObject* Sender);
    virtual void lbxTemplateKeyPress(QObject* Sender, QChar Key);
    virtual void imgLauncherClick(QObject* Sender);

    virtual void PlayVideoClick(QObject* Sender);
    virtual void StopVideoClick(QObject* Sender);
    virtual void PlayerNotify(QObject* Sender);

protected:
    void SetupLayout() override;

private:
    void ApplyScreenFit();
    void FillSharedPaths();
    void StopButtonLoader();
    void ShowGroupButtons(bool Visible);
};

extern TfrmTavlin* frmTavlin;
