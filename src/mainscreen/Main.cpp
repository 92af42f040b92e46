#include "Main.h"

#include "platform/Application.h"
#include "platform/Screen.h"
#include "startup/GlobalsU.h"
#include "startup/SoundsU.h"

TfrmTavlin* frmTavlin = nullptr;

TfrmTavlin::~TfrmTavlin()
{
    StopButtonLoader();
}

void TfrmTavlin::SetupLayout()
{
    setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(640, 480);
    CentreOnScreen();
}

void TfrmTavlin::ApplyScreenFit()
{
    // On a 640 x 480 screen the window is the screen: no frame, maximized.
    if (platform::ScreenSize().height() == 480) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setWindowState(Qt::WindowMaximized);
    }
}

void TfrmTavlin::FillSharedPaths()
{
    RootPath = DiscRootFolder();
    InterfacePath = RootPath + QStringLiteral("Files/Intrface/");
    SoundsPath = RootPath + QStringLiteral("Files/Sounds/");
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
    CreateGroupButtons();
    lblDisk->SetCaption(QStringLiteral("Disk ") + DiscNumber);
    CreateSounds();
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
        Button->move(Button->x(), 35 * i + 76);
        // Pictures lie under the panels, as the layout's own images do.
        Button->stackUnder(pnlText);
        Button->show();
    }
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
        GroupButton(i)->RightPictureName = QStringLiteral("B%1R.BMP").arg(i);
        GroupButton(i)->LeftPictureName = QStringLiteral("B%1L.BMP").arg(i);
    }
}

void TfrmTavlin::FormShow(QObject*)
{
    if (Sounds)
        Sounds->PlayAsync(QStringLiteral("Intro.WAV"));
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
    setEnabled(true);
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
    TemplateIcon.reset();
    delete Sounds;
    Sounds = nullptr;
    StopButtonLoader();
    FreeSharedBitmaps();
}
