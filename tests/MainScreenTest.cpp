// The main screen under the mouse: group buttons, card view, navigation bar.
// Driven through the window with real mouse events; checked by what shows.

#include "TestSupport.h"
#include "mainscreen/Main.h"
#include "platform/Application.h"
#include "platform/Automation.h"
#include "platform/BmpReader.h"
#include "startup/GlobalsU.h"
#include "templates/LaunchF.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Each test starts the main screen from a disc folder, drives it with mouse events sent to its
// window, and frees the forms afterwards.
class MainScreen : public ::testing::Test {
protected:
    // Set only by subclasses that build a scratch disc; it lives until the fixture ends, after
    // TearDown has left its folder.
    std::unique_ptr<TScratchDisc> Scratch;
    // Keeps the current folder at the disc while the forms run; reset in TearDown only after the
    // forms are freed.
    std::unique_ptr<TCurrentFolder> Here;
    // Screen pictures read from the disc: tests expect Back on the group page and Back2 while a
    // card is open.
    QImage Back, Back2;

    void Start(const QString& Disc)
    {
        // Globals are reset before any form is made, so nothing from an earlier test is carried
        // over.
        ResetGlobals();
        Here = std::make_unique<TCurrentFolder>(Disc);
        Application->CreateForm(frmTavlin);
        Application->CreateForm(Launcher);
        // Waits for the button-loading thread so the group pictures exist before the form is
        // shown.
        frmTavlin->ButtonLoadThread->WaitFor();
        frmTavlin->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frmTavlin));
        // Calling the handler directly with no sender skips the real delay.
        frmTavlin->tmrStartupTimer(nullptr); // the start-up delay, without waiting for it
        // The mouse tests need an enabled form, and the start-up handler is what enables it.
        ASSERT_TRUE(frmTavlin->isEnabled());
        Back = platform::ReadBitmapFile(InterfacePath + "back.bmp");
        Back2 = platform::ReadBitmapFile(InterfacePath + "back2.bmp");
    }
    // By default the shipped sample disc is used.
    void SetUp() override { Start(SampleDiscDir()); }
    void TearDown() override
    {
        // Frees the forms, then nulls the globals that pointed at them, so the next Start sees no
        // freed form.
        Application->FreeForms();
        frmTavlin = nullptr;
        Launcher = nullptr;
        Here.reset();
    }

    QWindow* Window() { return frmTavlin->windowHandle(); }
    void Move(QPoint P)
    {
        QTest::mouseMove(Window(), P);
        Settle();
    }
    // Each mouse step is followed by Settle so its effects show before the test checks them.
    void Press(QPoint P, Qt::MouseButton Button = Qt::LeftButton)
    {
        QTest::mousePress(Window(), Button, {}, P);
        Settle();
    }
    void Release(QPoint P, Qt::MouseButton Button = Qt::LeftButton)
    {
        QTest::mouseRelease(Window(), Button, {}, P);
        Settle();
    }
    // A press and a release at the same point, each settled.
    void Click(QPoint P, Qt::MouseButton Button = Qt::LeftButton)
    {
        Press(P, Button);
        Release(P, Button);
    }
    // A 10 ms wait lets the event loop handle the sent event and any repaint it queued.
    static void Settle() { QTest::qWait(10); }
    // Frees the side screen a bar button opened, so the main screen's own
    // bar is under the pointer again.
    static void CloseSideScreens()
    {
        // Only direct TForm children are freed, which are the screens opened over the main screen.
        for (TForm* Screen : frmTavlin->findChildren<TForm*>(Qt::FindDirectChildrenOnly))
            Screen->Free();
        Settle(); // the bar, uncovered, repaints
    }
    QImage Screen() { return GrabWidget(frmTavlin); }
    // Group buttons are 35 pixels apart at x 283; the centre of group i is at y 35i + 90, so 125
    // for group 1, 195 for 3 and 230 for 4.
    static QPoint GroupCentre(int i) { return {283, 35 * i + 76 + 14}; }
    static QPoint Bare() { return {600, 30}; } // bare screen picture, top right
    TImage* Nav(int Tag) { return frmTavlin->NavButton(Tag); }
    QPoint NavCentre(int Tag) { return Nav(Tag)->geometry().center(); }
};

QImage Picture(const QString& Path)
{
    return platform::ReadBitmapFile(Path);
}

} // namespace

TEST_F(MainScreen, RollingFromGroupThreeToFourShowsGroupFour)
{
    // Moving over 3 first and then 4 means 3 has been rolled over and left again.
    Move(GroupCentre(3));
    Move(GroupCentre(4));
    TGroupBtn* Three = frmTavlin->GroupButton(3);
    TGroupBtn* Four = frmTavlin->GroupButton(4);
    // PaintState 2 is the normal face, 1 the rollover and 0 the pressed face, as the next test
    // shows.
    EXPECT_EQ(Three->PaintState, 2);
    EXPECT_EQ(Four->PaintState, 1);
    EXPECT_EQ(frmTavlin->CurrentGroup, 4);
    const QImage S = Screen();
    // Face pixels away from the title, as shown on screen.
    EXPECT_EQ(S.pixel(161 + 240, Three->y() + 2), Three->Pictures[FaceNormal].pixel(240, 2));
    EXPECT_EQ(S.pixel(161 + 240, Four->y() + 2), Four->Pictures[FaceRollover].pixel(240, 2));
    // The title, drawn in white over the rollover face.
    bool White = false;
    // Looks for pure white anywhere in x 60 to 184, y 8 to 19 of group four's face.
    for (int x = 60; x < 185 && !White; ++x)
        for (int y = 8; y < 20 && !White; ++y)
            White = S.pixel(161 + x, Four->y() + y) == qRgb(255, 255, 255);
    EXPECT_TRUE(White);
    // Group four's right picture in the right-hand panel.
    ASSERT_TRUE(frmTavlin->pnlText->isVisible());
    const QImage Right = Picture(ButtonFolder(4) + "B4R.BMP");
    // The right-hand panel starts at window (420, 110); three points across it are compared with
    // the file.
    for (const QPoint P : {QPoint(5, 5), QPoint(96, 170), QPoint(190, 340)})
        EXPECT_EQ(S.pixel(420 + P.x(), 110 + P.y()), Right.pixel(P));
}

TEST_F(MainScreen, PressingShowsTheDownFaceAndAMoveBringsBackTheRollover)
{
    // Both buttons get the same press, move and release, and each round ends back on the group
    // page.
    for (Qt::MouseButton Button : {Qt::LeftButton, Qt::RightButton}) {
        Move(GroupCentre(2));
        Press(GroupCentre(2), Button);
        EXPECT_EQ(frmTavlin->GroupButton(2)->PaintState, 0);
        EXPECT_EQ(Screen().pixel(161 + 240, frmTavlin->GroupButton(2)->y() + 2), frmTavlin->GroupButton(2)->Pictures[FaceDown].pixel(240, 2));
        // A 3-pixel move while the button is held brings back the rollover state.
        Move(GroupCentre(2) + QPoint(3, 0));
        EXPECT_EQ(frmTavlin->GroupButton(2)->PaintState, 1);
        Release(GroupCentre(2) + QPoint(3, 0), Button);
        ASSERT_TRUE(frmTavlin->pnlCards->isVisible()) << "any button opens the card";
        // Back to the group page so the next button starts from the same screen.
        frmTavlin->ShowGroupPage();
    }
}

TEST_F(MainScreen, CardOpensWithItsPicturesAndReturns)
{
    const struct {
        int Group;
        int Mode;
        const char* Launcher;
    } Cases[] = {{1, 2, "Template.BMP"}, {4, 1, "Install.BMP"}, {5, 1, "Install.BMP"}, {6, 0, nullptr}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Group);
        Move(GroupCentre(Case.Group));
        Click(GroupCentre(Case.Group));
        EXPECT_EQ(frmTavlin->CurrentGroup, Case.Group);
        EXPECT_EQ(frmTavlin->LauncherMode, Case.Mode);
        EXPECT_TRUE(frmTavlin->pnlCards->isVisible());
        EXPECT_TRUE(frmTavlin->nbkHeader->isVisible());
        for (int i = 1; i <= 10; ++i)
            EXPECT_FALSE(frmTavlin->GroupButton(i)->isVisible());
        const QImage S = Screen();
        const QImage Info = Picture(ButtonFolder(Case.Group) + QStringLiteral("B%1L.BMP").arg(Case.Group));
        // The card's info picture B<n>L is at (162, 110) and the header strip backN at (156, 65),
        // while the top right shows back2.
        EXPECT_EQ(S.pixel(162 + 120, 110 + 100), Info.pixel(120, 100));
        EXPECT_EQ(S.pixel(156 + 200, 65 + 12), Picture(InterfacePath + "backN.bmp").pixel(200, 12));
        EXPECT_EQ(S.pixel(600, 30), Back2.pixel(600, 30));
        EXPECT_EQ(frmTavlin->pnlLauncher->isVisible(), Case.Launcher != nullptr);
        if (Case.Launcher) {
            EXPECT_EQ(S.pixel(295 + 40, 357 + 40), Picture(InterfacePath + Case.Launcher).pixel(40, 40));
        }
        // Back through the header strip.
        Move(QPoint(380, 77));
        Click(QPoint(380, 77));
        EXPECT_FALSE(frmTavlin->pnlCards->isVisible());
        EXPECT_FALSE(frmTavlin->pnlLauncher->isVisible());
        EXPECT_FALSE(frmTavlin->pnlText->isVisible());
        EXPECT_EQ(frmTavlin->LauncherMode, 0);
        for (int i = 1; i <= 10; ++i)
            EXPECT_TRUE(frmTavlin->GroupButton(i)->isVisible());
        // On the way back all five bar states are 2, normal.
        for (int Tag = 1; Tag <= 5; ++Tag)
            EXPECT_EQ(frmTavlin->NavStates[std::size_t(Tag)], 2);
        EXPECT_EQ(Screen().pixel(600, 30), Back.pixel(600, 30));
    }
}

TEST_F(MainScreen, ContentsAndALeftReleaseElsewhereReturnToTheGroupPage)
{
    Move(GroupCentre(7));
    Click(GroupCentre(7));
    ASSERT_TRUE(frmTavlin->pnlCards->isVisible());
    // A right-button release counts for what lies under the pointer: nothing.
    Move(NavCentre(2));
    Press(NavCentre(2), Qt::RightButton);
    Release(Bare(), Qt::RightButton);
    EXPECT_TRUE(frmTavlin->pnlCards->isVisible());
    // The left button keeps the mouse: released anywhere, Contents acts.
    Press(NavCentre(2));
    EXPECT_EQ(frmTavlin->NavStates[2], 0);
    Release(Bare());
    EXPECT_FALSE(frmTavlin->pnlCards->isVisible());
    EXPECT_EQ(frmTavlin->NavStates[2], 1) << "Contents stays rolled over";
    for (int Tag : {1, 3, 4, 5})
        EXPECT_EQ(frmTavlin->NavStates[std::size_t(Tag)], 2);
    // On the group page already: the same again.
    Click(NavCentre(2));
    EXPECT_EQ(frmTavlin->NavStates[2], 1);
    EXPECT_TRUE(frmTavlin->GroupButton(1)->isVisible());
}

TEST_F(MainScreen, NavigationButtonsChangeLookOnlyWhenTheirStateChanges)
{
    // The first press after start-up shows the pressed picture.
    Press(NavCentre(1));
    // Right after start-up, pressing Help sets state 0 and its pressed picture.
    EXPECT_EQ(frmTavlin->NavStates[1], 0);
    EXPECT_EQ(Nav(1)->Picture(), HelpDownBitmap->Image);
    Move(NavCentre(1) + QPoint(2, 0));
    EXPECT_EQ(frmTavlin->NavStates[1], 1);
    EXPECT_EQ(Nav(1)->Picture(), HelpRollBitmap->Image);
    Release(NavCentre(1) + QPoint(2, 0));
    CloseSideScreens(); // Help opened its screen over the bar

    // A repeated move over the same button redraws nothing.
    const int Painted = Nav(1)->PaintCount();
    // Moves within Help while already rolled over must not repaint it.
    Move(NavCentre(1) + QPoint(4, 0));
    Move(NavCentre(1) + QPoint(6, 1));
    EXPECT_EQ(Nav(1)->PaintCount(), Painted);

    // Moving onto another bar button returns the first to normal at once.
    Move(NavCentre(5));
    // Moving onto Contact returns Help to state 2 and clears its picture, so the screen beneath
    // shows.
    EXPECT_EQ(frmTavlin->NavStates[1], 2);
    EXPECT_FALSE(Nav(1)->HasPicture());
    EXPECT_EQ(frmTavlin->NavStates[5], 1);

    // The right button presses like the left.
    Press(NavCentre(3), Qt::RightButton);
    // A right press on Quit sets state 0 and Quit's pressed picture.
    EXPECT_EQ(frmTavlin->NavStates[3], 0);
    EXPECT_EQ(Nav(3)->Picture(), QuitDownBitmap->Image);
    Move(NavCentre(3) + QPoint(1, 0));
    Release(Bare(), Qt::RightButton); // over the screen picture: not a quit

    // The logo has no pressed picture.
    Move(NavCentre(4));
    // The logo stays in state 1 when pressed and keeps its rollover picture.
    Press(NavCentre(4));
    EXPECT_EQ(frmTavlin->NavStates[4], 1);
    EXPECT_EQ(Nav(4)->Picture(), LogoRollBitmap->Image);
    Release(NavCentre(4));
    CloseSideScreens(); // the credits

    // The bare screen picture returns everything to normal.
    Move(Bare());
    // Moving over the bare picture returns all five buttons to state 2 with no picture.
    for (int Tag = 1; Tag <= 5; ++Tag) {
        EXPECT_EQ(frmTavlin->NavStates[std::size_t(Tag)], 2);
        EXPECT_FALSE(Nav(Tag)->HasPicture());
    }
}

TEST_F(MainScreen, TransparentBarPicturesLetTheScreenShowThrough)
{
    Move(NavCentre(1));
    ASSERT_EQ(frmTavlin->NavStates[1], 1);
    const QImage S = Screen();
    const QImage& Roll = HelpRollBitmap->Image;
    // As in the image control, the key colour is the bottom-left pixel of Help's rollover picture.
    const QRgb Key = Roll.pixel(0, Roll.height() - 1);
    int Through = 0, Drawn = 0;
    for (int y = 0; y < Roll.height(); ++y)
        for (int x = 0; x < Roll.width(); ++x) {
            // Help's picture starts at window (16, 175), so pixel (x, y) shows at (16 + x, 175 +
            // y).
            const QPoint At(16 + x, 175 + y);
            if (Roll.pixel(x, y) == Key) {
                EXPECT_EQ(S.pixel(At), Back.pixel(At)) << x << "," << y;
                ++Through;
            } else {
                EXPECT_EQ(S.pixel(At), Roll.pixel(x, y)) << x << "," << y;
                ++Drawn;
            }
        }
    // Both counts must pass 100 so the transparent and drawn parts are both really checked.
    EXPECT_GT(Through, 100);
    EXPECT_GT(Drawn, 100);
    // Contact is opaque: its whole picture covers the screen.
    Move(NavCentre(5));
    // Contact's picture covers the screen from about (17, 235), so its (0, 0) pixel shows there.
    EXPECT_EQ(Screen().pixel(17, 235), ContactRBitmap->Image.pixel(0, 0));
}

TEST_F(MainScreen, HeaderStripRollsOverPressesAndReturnsToNormalOverTheScreen)
{
    // Opens a card so the header strip is on screen.
    Move(GroupCentre(2));
    Click(GroupCentre(2));
    const QPoint Header(380, 77);
    auto HeaderPixel = [&] { return Screen().pixel(Header); };
    // The strip sits at (156, 65), so the header point maps to (224, 12) in backN, backR and
    // backD.
    auto FilePixel = [&](const char* Name) { return Picture(InterfacePath + Name).pixel(Header - QPoint(156, 65)); };
    EXPECT_EQ(HeaderPixel(), FilePixel("backN.bmp"));
    Move(Header);
    EXPECT_EQ(HeaderPixel(), FilePixel("backR.bmp"));
    Press(Header);
    EXPECT_EQ(HeaderPixel(), FilePixel("backD.bmp"));
    // Released outside: no click; the move there, still captured, rolled it over.
    Release(Header + QPoint(0, 200));
    // The release 200 pixels below is not a click, so the card stays open.
    EXPECT_TRUE(frmTavlin->pnlCards->isVisible());
    EXPECT_EQ(HeaderPixel(), FilePixel("backR.bmp"));
    Move(QPoint(300, 300)); // the card picture: the header keeps its look
    EXPECT_EQ(HeaderPixel(), FilePixel("backR.bmp"));
    Move(Bare());
    EXPECT_EQ(HeaderPixel(), FilePixel("backN.bmp"));
}

TEST_F(MainScreen, TemplateListShowsIconAndNamesInOrder)
{
    Move(GroupCentre(1));
    Click(GroupCentre(1));
    // The mask and folder are set directly on the launcher's file list, then the list is built
    // from it.
    Launcher->Files->SetMask("*.Doc");
    Launcher->Files->SetDirectory(ButtonFolder(1));
    // A 32 x 32 red icon, so drawn icon pixels differ from the list's background.
    frmTavlin->TemplateIcon->Image = QImage(32, 32, QImage::Format_RGB32);
    frmTavlin->TemplateIcon->Image.fill(Qt::red);
    frmTavlin->ShowTemplateList();
    Settle();

    TListBox* List = frmTavlin->lbxTemplate;
    // The three .Doc files of group 1 appear in this order.
    ASSERT_EQ(List->count(), 3);
    EXPECT_EQ(List->item(0)->text(), "Fax Cover.DOC");
    EXPECT_EQ(List->item(1)->text(), "LETTER.DOC");
    EXPECT_EQ(List->item(2)->text(), "Memo.doc");
    // The template page is card page 2, and launcher mode 2 goes with it.
    EXPECT_EQ(frmTavlin->nbkCards->currentIndex(), 2);
    EXPECT_TRUE(frmTavlin->pnlTempl->isVisible());
    EXPECT_FALSE(frmTavlin->pnlLauncher->isVisible());
    EXPECT_EQ(frmTavlin->LauncherMode, 2);

    const QImage Shown = GrabWidget(List);
    for (int Row = 0; Row < 3; ++Row) {
        // Rows are 25 pixels high. The icon at x 3 spans x 3 to 27 and y Top + 2 to Top + 22; two
        // corners inside and two points just outside are checked.
        const int Top = Row * 25;
        EXPECT_EQ(Shown.pixel(3, Top + 2), qRgb(255, 0, 0)) << Row;   // icon: 25 x 21 at x 3
        EXPECT_EQ(Shown.pixel(27, Top + 22), qRgb(255, 0, 0)) << Row;
        EXPECT_NE(Shown.pixel(28, Top + 12), qRgb(255, 0, 0)) << Row;
        EXPECT_NE(Shown.pixel(15, Top + 23), qRgb(255, 0, 0)) << Row;
        int Ink = 0; // the name, from x 31
        // Counts dark pixels in the name's area; more than 20 means text was drawn.
        for (int x = 31; x < 140; ++x)
            for (int y = Top + 4; y < Top + 20; ++y)
                Ink += qGray(Shown.pixel(x, y)) < 128 ? 1 : 0;
        EXPECT_GT(Ink, 20) << Row;
    }
    const QImage Page = Picture(ButtonFolder(1) + "B1T.BMP");
    // The page picture B1T shows at (165, 113), so its (100, 50) is at (265, 163).
    EXPECT_EQ(Screen().pixel(162 + 3 + 100, 110 + 3 + 50), Page.pixel(100, 50));
}

class MainScreenWithoutGroupSix : public MainScreen {
protected:
    void SetUp() override
    {
        // The scratch disc is built without group 6's button entry.
        Scratch = std::make_unique<TScratchDisc>(QStringList{"--without-button", "6"});
        Start(Scratch->Root());
    }
};

TEST_F(MainScreenWithoutGroupSix, AGroupWithoutEntryDrawsNothingYetWorks)
{
    TGroupBtn* Six = frmTavlin->GroupButton(6);
    // With no entry, group 6 has PictureNumber 0 and no picture.
    EXPECT_EQ(Six->PictureNumber, 0);
    EXPECT_FALSE(Six->HasPicture());
    const QPoint Centre = GroupCentre(6);
    // Nothing is drawn for the group, so the screen picture shows at its centre.
    EXPECT_EQ(Screen().pixel(Centre), Back.pixel(Centre));
    Move(Centre);
    EXPECT_EQ(frmTavlin->CurrentGroup, 6);
    EXPECT_EQ(Screen().pixel(Centre), Back.pixel(Centre)) << "still nothing drawn";
    // Rolling over still shows B6R in the right-hand panel.
    EXPECT_EQ(Screen().pixel(420 + 50, 110 + 50), Picture(ButtonFolder(6) + "B6R.BMP").pixel(50, 50));
    Click(Centre);
    EXPECT_TRUE(frmTavlin->pnlCards->isVisible());
    EXPECT_EQ(Screen().pixel(162 + 50, 110 + 50), Picture(ButtonFolder(6) + "B6L.BMP").pixel(50, 50));
}

class MainScreenOnAScratchDisc : public MainScreen {
protected:
    void SetUp() override
    {
        Scratch = std::make_unique<TScratchDisc>();
        // Without B1L.BMP, opening group 1's card fails while reading its info picture.
        Scratch->Remove("Files/Pack3/Color16/Button1/B1L.BMP");
        Start(Scratch->Root());
    }
};

TEST_F(MainScreenOnAScratchDisc, AnErrorInAHandlerIsReportedWhereTheEventArrivesAndTheMenuGoesOn)
{
    // Only exceptions escaping during this test are compared.
    const int EscapedBefore = Application->EscapedExceptions();
    automation::ClearRecorded();
    // Queues an OK answer so the error message box is closed without a user.
    automation::QueueAnswers({"OK"});
    Move(GroupCentre(1));
    Click(GroupCentre(1));
    // The recorded answer shows the message was shown and answered.
    QTRY_VERIFY_WITH_TIMEOUT(automation::Recorded().contains("answer OK"), 5000);
    const QStringList Events = automation::Recorded();
    const auto Message = std::find_if(Events.begin(), Events.end(), [](const QString& E) { return E.startsWith("message "); });
    ASSERT_NE(Message, Events.end()) << Events.join('\n').toStdString();
    EXPECT_TRUE(Message->contains("B1L.BMP")) << Message->toStdString();
    EXPECT_EQ(Application->EscapedExceptions(), EscapedBefore) << "the error unwound through the toolkit's event dispatch";
    // The menu still answers the mouse.
    Move(GroupCentre(2));
    EXPECT_EQ(frmTavlin->CurrentGroup, 2);
}
