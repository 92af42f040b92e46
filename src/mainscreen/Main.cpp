/*
 * Runs the main window from start-up to close and answers its mouse events. Start-up fits the
 * window to the screen, fills the shared paths with the pack number scanned first, and creates the
 * group buttons, which reads the disc description and starts the picture loader. FormShow then
 * enables a one-shot timer, which loads the navigation pictures and enables the window.
 * CurrentGroup, set when a group button is hovered or released, is the group that the clip,
 * launcher and template handlers act on. FormDestroy closes the clip player before the sounds and
 * joins the picture loader before the shared bitmaps are freed.
 */
#include "Main.h"

#include "platform/Application.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Resolver.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "screens/ContactFrm.h"
#include "screens/CredFrm.h"
#include "screens/HelpFrm.h"
#include "startup/GlobalsU.h"
#include "startup/PaletF.h"
#include "startup/SoundsU.h"
#include "templates/CopyF.h"
#include "templates/LaunchF.h"

#include <QPainter>

TfrmTavlin* frmTavlin = nullptr;

TfrmTavlin::~TfrmTavlin()
{
    StopButtonLoader();
}

void TfrmTavlin::SetupLayout()
{
    setupUi(this);
    // NavBar looks each image up by its Tag, which must be the image's number on the bar (1 to 5).
    for (TImage* Button : {btnHelp, btnContents, btnQuit, btnLogo, btnContact})
        NavBar.Bind(Button->Tag(), Button);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(640, 480);
    CentreOnScreen();
    Player->SetDisplay(pnlVideo);
}

void TfrmTavlin::ApplyScreenFit()
{
    // On a screen 480 pixels high the window is the screen: no frame,
    // maximized, in the top left corner.
    const QRect Screen = platform::ScreenGeometry();
    if (Screen.height() == 480) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        move(Screen.topLeft());
        setWindowState(Qt::WindowMaximized);
    }
}

void TfrmTavlin::FillSharedPaths()
{
    RootPath = DiscRootFolder();
    InterfacePath = RootPath + QStringLiteral("Files/Intrface/");
    SoundsPath = RootPath + QStringLiteral("Files/Sounds/");
    // ScanPackNumber sets PackNumber, from which the next line builds PackPath; with PackNumber
    // "3" it is RootPath + "Files/Pack3/".
    ScanPackNumber();
    PackPath = RootPath + QStringLiteral("Files/Pack") + PackNumber + QStringLiteral("/");
    VideoPath = RootPath + QStringLiteral("Files/Video/");
}

void TfrmTavlin::FormCreate(QObject*)
{
    ApplyScreenFit();
    FillSharedPaths();
    SelectColourFolder();
    CardBackground->LoadFromFile(InterfacePath + QStringLiteral("back2.bmp"));
    HomeBackground->LoadFromFile(InterfacePath + QStringLiteral("back.bmp"));
    // This reads the disc description, which sets DiscNumber, so the caption on the next line must
    // come after it.
    CreateGroupButtons();
    lblDisk->SetCaption(QStringLiteral("Disk ") + DiscNumber);
    // The audio output (and the libraries under it) comes once the window is
    // on screen, a few milliseconds after it was shown: the intro, which the
    // window's showing asks for, is started then.
    AfterFirstPaint([this] {
        CreateSounds();
        // Checked again here: Sounds may still be null after CreateSounds, and a window hidden in
        // the meantime starts no intro.
        if (Sounds && isVisible())
            Sounds->PlayAsync(QStringLiteral("Intro.WAV"));
    });
    for (QWidget* Control : std::initializer_list<QWidget*>{imgLauncher, imgHeader, btnLogo, btnHelp, btnContents, btnContact, btnQuit})
        Control->setCursor(Qt::PointingHandCursor);
    nbkHeader->setCurrentIndex(0);
    nbkCards->setCurrentIndex(0);
    pnlText->hide();
    pnlVideo->hide();
    imgBackGrnd->Draw(0, 0, HomeBackground->Image);
    TemplateIcon = std::make_unique<TBitmap>();
}

void TfrmTavlin::CreateGroupButtons()
{
    for (int i = 1; i <= 10; ++i) {
        auto* Button = new TGroupBtn(this);
        GroupButtons[std::size_t(i)] = Button;
        Button->setObjectName(QStringLiteral("GroupButton%1").arg(i));
        Button->SetTag(i);
        Button->setCursor(Qt::PointingHandCursor);
        // Keeps the x set by the button's constructor and stacks the rows 35 pixels apart: group 1
        // at y 111, group 10 at y 426.
        Button->move(Button->x(), 35 * i + 76);
        connect(Button, &TImage::MouseMove, this, &TfrmTavlin::GroupBtnMouseMove);
        connect(Button, &TImage::MouseDown, this, &TfrmTavlin::GroupBtnMouseDown);
        connect(Button, &TImage::MouseUp, this, &TfrmTavlin::GroupBtnMouseUp);
        // Pictures lie under the panels, as the layout's own images do.
        Button->stackUnder(pnlText);
        Button->show();
    }
    // The description must be read and the picture names set before the paths are built from
    // RightPictureName, so the loader starts only once every path exists.
    AssignGroupPictureNames();
    std::array<QString, 11> Paths;
    for (int i = 1; i <= 10; ++i)
        Paths[std::size_t(i)] = ButtonFolder(i) + GroupButton(i)->RightPictureName;
    ButtonLoadThread = std::make_unique<TButtonLoadThread>(Paths);
}

void TfrmTavlin::AssignGroupPictureNames()
{
    ReadDiscDescription(GroupButtons);
    for (int i = 1; i <= 10; ++i) {
        // The names come from the group number alone: group 4 gets "B4R.BMP" and "B4L.BMP",
        // whatever the description said.
        GroupButton(i)->RightPictureName = QStringLiteral("B%1R.BMP").arg(i);
        GroupButton(i)->LeftPictureName = QStringLiteral("B%1L.BMP").arg(i);
    }
}

void TfrmTavlin::FormShow(QObject*)
{
    // If Sounds does not exist yet, as before the deferred CreateSounds in FormCreate has run,
    // nothing plays here and the deferred call starts the intro instead.
    if (Sounds)
        Sounds->PlayAsync(QStringLiteral("Intro.WAV"));
    // A new button records state 0, so asking for 2 differs and paints its normal face; a state
    // equal to the recorded one is skipped.
    for (int i = 1; i <= 10; ++i)
        SetGroupButtonState(GroupButtons[std::size_t(i)], 2);
    tmrStartup->SetEnabled(true);
}

void TfrmTavlin::tmrStartupTimer(QObject*)
{
    tmrStartup->SetEnabled(false);
    // Without its navigation pictures the menu cannot work: say which file
    // is wrong and end, rather than open a bar that cannot be drawn.
    try {
        LoadNavBitmaps();
    } catch (const std::exception& Error) {
        Application->ShowException(Error);
        Application->Terminate();
        return;
    }
    // The window is enabled only once the navigation pictures are in.
    setEnabled(true);
    // Written directly, not through NavBar.SetState: the record says normal without anything being
    // drawn, so a later SetState(Tag, 2) draws nothing.
    for (int Tag = 1; Tag <= 5; ++Tag)
        NavStates[std::size_t(Tag)] = 2;
}

void TfrmTavlin::StopButtonLoader()
{
    if (ButtonLoadThread)
        ButtonLoadThread->WaitFor();
}

void TfrmTavlin::FormDestroy(QObject*)
{
    // The clip's worker goes before the sound output it feeds.
    Player->Close();
    TemplateIcon.reset();
    delete Sounds;
    Sounds = nullptr;
    // Joined before FreeSharedBitmaps, so no picture the loader fills is freed under it.
    StopButtonLoader();
    FreeSharedBitmaps();
}

// Navigation bar ------------------------------------------------------------

void TfrmTavlin::SetNavButtonState(int Tag, std::uint8_t State)
{
    NavBar.SetState(Tag, State);
}

static int TagOf(QObject* Sender)
{
    return static_cast<TImage*>(Sender)->Tag();
}

void TfrmTavlin::NavBtnsMouseMove(QObject* Sender, Qt::KeyboardModifiers, int, int)
{
    NavBar.HighlightOnly(TagOf(Sender));
}

void TfrmTavlin::NavBtnsMouseDown(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    SetNavButtonState(TagOf(Sender), 0);
}

void TfrmTavlin::NavBtnsMouseUp(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    // Dispatches on which bar image was released.
    if (Sender == btnQuit) {
        QuitProgram();
    } else if (Sender == btnContents) {
        if (Sounds)
            Sounds->PlayClick();
        ShowGroupPage();
        // ShowGroupPage has just set every bar button to normal; Contents goes back to rollover,
        // as the pointer is still over it.
        SetNavButtonState(2, 1);
    } else if (Sender == btnHelp) {
        ShowFormModeless<TfrmHelp>();
    } else if (Sender == btnLogo) {
        ShowFormModeless<TfrmCredits>();
    } else if (Sender == btnContact) {
        if (Sounds)
            Sounds->PlayClick();
        ShowFormModeless<TfrmContact>();
    }
}

void TfrmTavlin::BackGroundMouseMove(QObject*, Qt::KeyboardModifiers, int, int)
{
    // The pointer is over the background and off every button, so the bar and all group buttons
    // return to normal and the header to its normal picture.
    NavBar.AllNormal();
    for (int i = 1; i <= 10; ++i)
        SetGroupButtonState(GroupButtons[std::size_t(i)], 2);
    DrawPictureFile(imgHeader, InterfacePath + QStringLiteral("backN.bmp"));
}

// Group buttons ---------------------------------------------------------------

void TfrmTavlin::GroupBtnMouseMove(QObject* Sender, Qt::KeyboardModifiers, int, int)
{
    // Hovering makes this the current group, so the clip check below follows the hovered button.
    CurrentGroup = TagOf(Sender);
    // Only the hovered button gets rollover (state 1), which also draws its group's right-hand
    // picture; moving within it repaints nothing, as its state is already 1.
    for (int i = 1; i <= 10; ++i)
        SetGroupButtonState(GroupButtons[std::size_t(i)], i == CurrentGroup ? 1 : 2);
    pnlText->show();
    const bool HasClip = CurrentGroupHasClip();
    ApplyVideoLayout(HasClip, CurrentGroup);
    // A group without a clip hides the clip panel and stops any clip still playing from another
    // group.
    if (!HasClip)
        StopVideoClick(nullptr);
}

void TfrmTavlin::GroupBtnMouseDown(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    SetGroupButtonState(GroupButton(TagOf(Sender)), 0);
}

// Card view -------------------------------------------------------------------

void TfrmTavlin::GroupBtnMouseUp(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    CurrentGroup = TagOf(Sender);
    TGroupBtn* Group = GroupButton(CurrentGroup);
    DrawPictureFile(imgInfo, ButtonFolder(CurrentGroup) + Group->LeftPictureName);
    nbkCards->setCurrentIndex(1);
    nbkHeader->setCurrentIndex(1);
    imgHeader->repaint();
    DrawPictureFile(imgHeader, InterfacePath + QStringLiteral("backN.bmp"));
    imgInfo->repaint();
    // Sampleware wins when a group has both: mode 1 shows the installer picture, mode 2 the
    // template picture; with neither, the mode is not changed here.
    if (Group->HasSampleware)
        SetLauncherMode(1);
    else if (!Group->TemplatePicture.isEmpty())
        SetLauncherMode(2);
    // A clip that cannot be played is reported here, and the card still
    // opens whole: the screen is never left half changed.
    if (CurrentGroupHasClip()) {
        try {
            PlayClip();
        } catch (const std::exception& Error) {
            Application->ShowException(Error);
        }
    }
    imgBackGrnd->Draw(0, 0, CardBackground->Image);
    nbkHeader->show();
    ShowGroupButtons(false);
    pnlCards->show();
}

void TfrmTavlin::ShowGroupButtons(bool Visible)
{
    for (int i = 1; i <= 10; ++i)
        GroupButtons[std::size_t(i)]->setVisible(Visible);
}

void TfrmTavlin::ShowGroupPage()
{
    pnlCards->hide();
    imgBackGrnd->Draw(0, 0, HomeBackground->Image);
    NavBar.AllNormal();
    nbkCards->setCurrentIndex(0);
    nbkHeader->setCurrentIndex(0);
    pnlText->hide();
    pnlVideo->hide();
    SetLauncherMode(0);
    nbkHeader->hide();
    ShowGroupButtons(true);
}

void TfrmTavlin::SetLauncherMode(std::uint8_t Mode)
{
    LauncherMode = Mode;
    switch (Mode) {
    case 0: imgLauncher->ClearPicture(); break;
    case 1: DrawPictureFile(imgLauncher, InterfacePath + QStringLiteral("Install.BMP")); break;
    case 2: DrawPictureFile(imgLauncher, InterfacePath + QStringLiteral("Template.BMP")); break;
    default: break;
    }
    // Modes 3 and 4 show the panel with the picture it already had; any mode above 4 hides it
    // without clearing the picture.
    pnlLauncher->setVisible(Mode >= 1 && Mode <= 4);
}

void TfrmTavlin::imgLauncherClick(QObject*)
{
    // Acts on the group whose card is open, since the release that opened it set CurrentGroup;
    // sampleware installs from the disc's Files/Sample/ folder with no click sound.
    if (GroupButton(CurrentGroup)->HasSampleware) {
        Launcher->InstallSampleware(RootPath + QStringLiteral("Files/Sample/"));
        return;
    }
    if (Sounds)
        Sounds->PlayClick();
    OpenGroupTemplates(CurrentGroup);
}

void TfrmTavlin::imgHeaderMouseMove(QObject*, Qt::KeyboardModifiers, int, int)
{
    DrawPictureFile(imgHeader, InterfacePath + QStringLiteral("backR.bmp"));
}

void TfrmTavlin::imgHeaderMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    DrawPictureFile(imgHeader, InterfacePath + QStringLiteral("backD.bmp"));
}

void TfrmTavlin::imgHeaderClick(QObject*)
{
    if (Sounds)
        Sounds->PlayClick();
    ShowGroupPage();
}

void TfrmTavlin::ShowTemplateList()
{
    lbxTemplate->SetItems(Launcher->Files->Items());
    const TGroupBtn* Group = GroupButton(CurrentGroup);
    imgTemplate->AssignPicture(platform::ReadPictureFile(ButtonFolder(CurrentGroup) + Group->TemplatePicture));
    pnlLauncher->hide();
    nbkCards->setCurrentIndex(2);
    pnlTempl->show();
    if (Sounds && !Launcher->Files->Items().isEmpty())
        Sounds->PlayAsync(QStringLiteral("Templ.Wav"));
}

void TfrmTavlin::lbxTemplateDrawItem(QObject*, int Index, const QRect& Rect, int)
{
    QPainter* Canvas = lbxTemplate->Canvas();
    Canvas->fillRect(Rect, Canvas->brush());
    const int Height = lbxTemplate->ItemHeight();
    // The icon box starts 3 pixels in and 2 down and is ItemHeight wide: with ItemHeight 20 and
    // Rect (0,40)-(199,59) it runs from (3,42) to (22,57), 20 by 16, and the text starts at x 26.
    const QRect IconRect(QPoint(Rect.left() + 3, Rect.top() + 2), QPoint(Height + 3 - 1, Rect.bottom() + 1 - 2 - 1));
    if (TemplateIcon && !TemplateIcon->Empty())
        Canvas->drawImage(IconRect, TemplateIcon->Image);
    const QFontMetrics Metrics(Canvas->font());
    Canvas->drawText(Height + 6, Rect.top() + 4 + Metrics.ascent(), lbxTemplate->item(Index)->text());
}

void TfrmTavlin::lbxTemplateDblClick(QObject*)
{
    const QString Name = lbxTemplate->SelectedText();
    if (Name.isEmpty())
        return;
    const QString Source = ButtonFolder(CurrentGroup) + Name;
    // What is copied and opened must be the disc's own file.
    if (!platform::LiesInside(Source, RootPath))
        throw EFileError(QStringLiteral("The template \"%1\" is not on the disc; it was not opened.").arg(Name).toStdString());
    QString Target;
    // PrepareTemplate fills Target; the file is opened, maximized, only when it returns true.
    if (PrepareTemplate(Source, Target))
        ShellOpen(Target, QString(), QString(), platform::SW_SHOWMAXIMIZED);
}

void TfrmTavlin::lbxTemplateKeyPress(QObject* Sender, QChar Key)
{
    if (Key == QChar(13))
        lbxTemplateDblClick(Sender);
}

// Clip player -------------------------------------------------------------------

void TfrmTavlin::ApplyVideoLayout(bool HasClip, int Group)
{
    lblPlay->setEnabled(HasClip);
    lblStop->setEnabled(HasClip);
    if (!HasClip)
        return;
    const TVideoLayout& L = VideoLayouts[std::size_t(Group)];
    lblPlay->move(lblPlay->x(), L.ControlsTop);
    lblStop->move(lblStop->x(), L.ControlsTop);
    pnlVideo->setGeometry(L.PanelLeft, L.PanelTop, L.PanelWidth, L.PanelHeight);
}

bool TfrmTavlin::CurrentGroupHasClip() const
{
    return VideoLayouts[std::size_t(CurrentGroup)].HasClip;
}

QString TfrmTavlin::CurrentClipPath() const
{
    return VideoPath + VideoLayouts[std::size_t(CurrentGroup)].ClipFile;
}

void TfrmTavlin::PlayClip()
{
    // On an 8-bit screen the palette form is shown modally instead, and no clip plays.
    if (platform::ScreenBitsPerPixel() == 8) {
        ShowFormModal<TfrmPalet>();
        return;
    }
    Player->SetAudioOutput(Sounds ? &Sounds->Output() : nullptr);
    Player->SetFileName(platform::ResolvePath(CurrentClipPath()));
    // Anything thrown here reaches the caller: GroupBtnMouseUp catches and reports it,
    // PlayVideoClick does not catch it.
    Player->Open();
    pnlVideo->show();
    Player->Play();
}

void TfrmTavlin::PlayVideoClick(QObject*)
{
    PlayClip();
}

void TfrmTavlin::StopVideoClick(QObject*)
{
    pnlVideo->hide();
    if (Player->Mode() == mpPlaying)
        Player->Stop();
}

void TfrmTavlin::PlayerNotify(QObject*)
{
    // The panel shows only while the player is playing, so a clip that has ended or been stopped
    // hides it.
    pnlVideo->setVisible(Player->Mode() == mpPlaying);
    Player->SetNotify(true);
}
