// The side screens (help, contact, credits) over the real main window and
// the sample disc: what each bar button does on each screen, the highlight
// rules, the credits' scrolling text, and a screen picture that is missing.

#include "MenuTest.h"
#include "TestSupport.h"
#include "mainscreen/Main.h"
#include "platform/Application.h"
#include "platform/Automation.h"
#include "platform/Image.h"
#include "screens/BaseFrm.h"
#include "screens/ContactFrm.h"
#include "screens/CredFrm.h"
#include "screens/HelpFrm.h"
#include "screens/ScrollU.h"
#include "startup/GlobalsU.h"
#include "startup/SoundsU.h"
#include "templates/LaunchF.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Where the bar buttons are, on the main window and on the side screens.
const QPoint HelpAt{73, 188}, ContentsAt{75, 218}, ContactAt{73, 248}, QuitAt{73, 278}, LogoAt{74, 85};
const QPoint PictureAt{400, 200};

class SideScreens : public TMenuTest {
protected:
    TScratchDisc Disc;

    void SetUp() override { StartMenu(Disc.Root()); }

    // Every side screen that still exists, shown or not.
    QList<TForm*> Screens()
    {
        QList<TForm*> Found;
        for (TForm* Form : frmTavlin->findChildren<TForm*>(Qt::FindDirectChildrenOnly))
            Found << Form;
        return Found;
    }
    // The name of the one side screen there is, or "none"; fails when there
    // are several.
    QString OpenScreen()
    {
        const QList<TForm*> All = Screens();
        if (All.isEmpty())
            return QStringLiteral("none");
        EXPECT_EQ(All.size(), 1);
        EXPECT_TRUE(All.first()->isVisible());
        return All.first()->objectName();
    }
    void CloseAllScreens()
    {
        for (TForm* Form : Screens())
            Form->Free();
    }
    void OpenCard()
    {
        frmTavlin->ShowGroupPage();
        Click({283, 125});
        ASSERT_TRUE(frmTavlin->pnlCards->isVisible());
    }
    bool OnGroupPage() { return !frmTavlin->pnlCards->isVisible() && frmTavlin->GroupButton(1)->isVisible(); }
    int Count(const QString& Event) { return int(automation::Recorded().count(Event)); }
    template <class F>
    F* Only()
    {
        const QList<TForm*> All = Screens();
        return All.size() == 1 ? qobject_cast<F*>(All.first()) : nullptr;
    }
};

} // namespace

TEST_F(SideScreens, EachBarButtonDoesWhatItsScreenSays)
{
    struct TCase {
        const char* From; // "main" or the screen opened from the main window first
        QPoint Button;
        const char* Then; // the screen there is afterwards
        bool GroupPage;   // the main screen went back to its group page
        int Clicks;
    };
    const TCase Cases[] = {
        {"main", HelpAt, "frmHelp", false, 0},
        {"main", LogoAt, "frmCredits", false, 0},
        {"main", ContactAt, "frmContact", false, 1},
        {"frmHelp", HelpAt, "frmHelp", false, 0},
        {"frmHelp", ContentsAt, "none", true, 1},
        {"frmHelp", ContactAt, "frmContact", false, 1},
        {"frmHelp", LogoAt, "frmCredits", false, 1},
        {"frmContact", HelpAt, "frmHelp", false, 1},
        {"frmContact", ContentsAt, "none", true, 1},
        {"frmContact", ContactAt, "frmContact", false, 0},
        {"frmContact", LogoAt, "frmCredits", false, 1},
        {"frmCredits", HelpAt, "frmHelp", false, 0},
        {"frmCredits", ContactAt, "frmContact", false, 0},
        {"frmCredits", ContentsAt, "none", true, 1},
        {"frmCredits", LogoAt, "frmCredits", false, 0},
    };
    const std::map<QString, QPoint> OpenedBy = {{"frmHelp", HelpAt}, {"frmContact", ContactAt}, {"frmCredits", LogoAt}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(std::string(Case.From) + " " + std::to_string(Case.Button.y()));
        CloseAllScreens();
        OpenCard();
        TForm* Before = nullptr;
        if (QLatin1String(Case.From) != "main") {
            Click(OpenedBy.at(QLatin1String(Case.From)));
            ASSERT_EQ(OpenScreen(), QLatin1String(Case.From));
            Before = Screens().first();
        }
        automation::ClearRecorded();
        Click(Case.Button);
        EXPECT_EQ(OpenScreen(), QLatin1String(Case.Then));
        EXPECT_EQ(OnGroupPage(), Case.GroupPage);
        EXPECT_EQ(Count(QStringLiteral("sound click")), Case.Clicks);
        // A screen that stays is the same one; one that opens is new, from
        // its first state.
        if (!Screens().isEmpty()) {
            TForm* After = Screens().first();
            if (QLatin1String(Case.From) == QLatin1String(Case.Then)) {
                EXPECT_EQ(After, Before);
            } else {
                EXPECT_NE(After, Before);
                EXPECT_EQ(Count("show " + After->objectName()), 1);
            }
        }
        const bool HelpOpened = QLatin1String(Case.Then) == "frmHelp" && QLatin1String(Case.From) != "frmHelp";
        EXPECT_EQ(Count(QStringLiteral("sound Help.Wav")), HelpOpened ? 1 : 0);
        const bool CreditsOpened = QLatin1String(Case.Then) == "frmCredits" && QLatin1String(Case.From) != "frmCredits";
        EXPECT_EQ(Count(QStringLiteral("sound Credits.Wav")), CreditsOpened ? 1 : 0);
    }
}

TEST_F(SideScreens, QuitOnEveryScreenEndsTheProgramWithAQuitSound)
{
    for (QPoint Opener : {HelpAt, ContactAt, LogoAt}) {
        CloseAllScreens();
        Click(Opener);
        ASSERT_EQ(Screens().size(), 1);
        automation::ClearRecorded();
        Click(QuitAt);
        EXPECT_TRUE(Application->Terminated());
        EXPECT_EQ(automation::Recorded().filter(QRegularExpression(QStringLiteral("^sound Quit[123]\\.Wav$"))).size(), 1);
    }
}

TEST_F(SideScreens, HighlightsFollowEachScreensRules)
{
    // The help screen clears the others first; moving again changes nothing.
    Click(HelpAt);
    auto* Help = Only<TfrmHelp>();
    ASSERT_NE(Help, nullptr);
    Move(ContentsAt);
    EXPECT_EQ(Help->btnContents->Picture(), ContRollBitmap->Image);
    Settle();
    const int Paints = Help->btnContents->PaintCount();
    Move(ContentsAt + QPoint(5, 1));
    Settle();
    EXPECT_EQ(Help->btnContents->PaintCount(), Paints);
    EXPECT_EQ(Help->NavStates[2], 1);
    // Straight from Contents onto Contact and Quit: only the last one lit.
    Move(ContactAt);
    Move(QuitAt);
    EXPECT_FALSE(Help->btnContents->HasPicture());
    EXPECT_FALSE(Help->btnContact->HasPicture());
    EXPECT_EQ(Help->btnQuit->Picture(), QuitRollBitmap->Image);
    // Its own Help button reacts to nothing and shows the arrow.
    Move(HelpAt);
    Press(HelpAt);
    EXPECT_FALSE(Help->btnHelp->HasPicture());
    EXPECT_EQ(Help->btnQuit->Picture(), QuitRollBitmap->Image);
    Release(HelpAt);
    EXPECT_EQ(Help->btnHelp->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(Help->btnContents->cursor().shape(), Qt::PointingHandCursor);
    // The logo shows no pressed picture, and its release still opens the credits.
    Move(LogoAt);
    EXPECT_EQ(Help->btnLogo->Picture(), LogoRollBitmap->Image);
    Press(LogoAt);
    EXPECT_EQ(Help->btnLogo->Picture(), LogoRollBitmap->Image);
    Release(LogoAt);
    EXPECT_EQ(OpenScreen(), QStringLiteral("frmCredits"));

    // The contact screen: pointing at Contact clears the others and lights nothing.
    CloseAllScreens();
    Click(ContactAt);
    auto* Contact = Only<TfrmContact>();
    ASSERT_NE(Contact, nullptr);
    Move(HelpAt);
    EXPECT_EQ(Contact->btnHelp->Picture(), HelpRollBitmap->Image);
    Move(ContactAt);
    EXPECT_FALSE(Contact->btnHelp->HasPicture());
    EXPECT_FALSE(Contact->btnContact->HasPicture());
    EXPECT_EQ(Contact->btnContact->cursor().shape(), Qt::ArrowCursor);
    Move(PictureAt);
    for (int Tag = 1; Tag <= 5; ++Tag)
        EXPECT_EQ(Contact->NavStates[std::size_t(Tag)], 2) << Tag;
}

TEST_F(SideScreens, TheFramesOwnMoveLeavesEarlierHighlightsUntilThePictureIsCrossed)
{
    // The bare frame (only derived screens are ever opened, but they all
    // replace this handler): moving straight from Contents onto Quit leaves
    // both lit, as the contact image between them takes no events here.
    auto* Base = new TfrmBase();
    Base->Create();
    Base->show();
    Settle();
    Move(ContentsAt);
    Move(ContactAt);
    Move(QuitAt);
    EXPECT_EQ(Base->btnContents->Picture(), ContRollBitmap->Image);
    EXPECT_EQ(Base->btnQuit->Picture(), QuitRollBitmap->Image);
    Move(PictureAt);
    EXPECT_FALSE(Base->btnContents->HasPicture());
    EXPECT_FALSE(Base->btnQuit->HasPicture());
    Base->Free();
}

TEST_F(SideScreens, AButtonPressedBeforeAnyMoveShowsNothingButStillActsAndTheRightButtonActs)
{
    // A screen that opens under a resting pointer: every state starts at 0
    // (pressed), so the press changes no picture; the release acts.
    OpenCard();
    Move(ContentsAt);
    ShowFormModeless<TfrmHelp>();
    Settle();
    auto* Help = Only<TfrmHelp>();
    ASSERT_NE(Help, nullptr);
    EXPECT_EQ(Help->NavStates, (std::array<std::uint8_t, 6>{}));
    Press(ContentsAt);
    EXPECT_FALSE(Help->btnContents->HasPicture());
    Release(ContentsAt);
    EXPECT_EQ(OpenScreen(), QStringLiteral("none"));
    EXPECT_TRUE(OnGroupPage());

    // The right button: the logo's release opens the credits.
    Click(HelpAt);
    ASSERT_EQ(OpenScreen(), QStringLiteral("frmHelp"));
    Click(LogoAt, Qt::RightButton);
    EXPECT_EQ(OpenScreen(), QStringLiteral("frmCredits"));
}

TEST_F(SideScreens, EveryScreenShowsTheDiscNumber)
{
    for (QPoint Opener : {HelpAt, ContactAt, LogoAt}) {
        CloseAllScreens();
        Click(Opener);
        const QList<TForm*> All = Screens();
        ASSERT_EQ(All.size(), 1);
        auto* Disk = All.first()->findChild<TLabel*>(QStringLiteral("lblDisk"));
        ASSERT_NE(Disk, nullptr);
        EXPECT_EQ(Disk->text(), QStringLiteral("Disk 12")) << qPrintable(All.first()->objectName());
        EXPECT_TRUE(Disk->isVisible());
        EXPECT_LE(QFontMetrics(Disk->font()).horizontalAdvance(Disk->text()), Disk->contentsRect().width());
        // The screen covers the whole window.
        EXPECT_EQ(All.first()->geometry(), frmTavlin->rect());
    }
}

namespace {

// The rows of Image that hold anything but white.
QList<int> InkedRows(const QImage& Image)
{
    QList<int> Rows;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (Image.pixel(x, y) != qRgb(255, 255, 255)) {
                Rows << y;
                break;
            }
    return Rows;
}

QImage ViewOf(TMarquee* Marquee)
{
    return GrabWidget(Marquee).copy(Marquee->ViewRect);
}

} // namespace

TEST_F(SideScreens, TheCreditsRiseFromTheEmptyWindowAndStopWithTheScreen)
{
    for (int Opening = 1; Opening <= 2; ++Opening) {
        SCOPED_TRACE(Opening);
        Click(LogoAt);
        auto* Credits = Only<TfrmCredits>();
        ASSERT_NE(Credits, nullptr);
        QPointer<TMarquee> Marquee = Credits->Marquee;
        ASSERT_TRUE(Marquee);
        const QStringList& Lines = Marquee->Items();
        ASSERT_EQ(Lines.size(), 34);
        for (int Blank : {10, 18, 25, 31})
            EXPECT_EQ(Lines[Blank - 1], QStringLiteral(" ")) << Blank;
        EXPECT_EQ(Lines[18], QStringLiteral("Produced by"));
        EXPECT_EQ(Lines[20], QStringLiteral("in association with"));
        EXPECT_EQ(Lines[22], QStringLiteral("for"));
        EXPECT_EQ(Lines.count(QString()), 0);
        EXPECT_EQ(Marquee->Interval(), 25);
        EXPECT_TRUE(Marquee->ScrollTimer->isActive());
        // Empty at first; the first text comes in at the bottom edge.
        EXPECT_TRUE(InkedRows(ViewOf(Marquee)).isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !InkedRows(ViewOf(Marquee)).isEmpty(); }, 5000));
        const QList<int> First = InkedRows(ViewOf(Marquee));
        EXPECT_GT(First.first(), Marquee->ViewRect.height() / 2);
        // Rising: a while later the text's top is higher.
        ASSERT_TRUE(QTest::qWaitFor([&] { return InkedRows(ViewOf(Marquee)).value(0, 1 << 20) < First.first() - 10; }, 5000));
        // Any way out stops it: the marquee goes with the screen.
        Click(Opening == 1 ? ContentsAt : HelpAt);
        EXPECT_FALSE(Marquee);
        EXPECT_EQ(OpenScreen(), QLatin1String(Opening == 1 ? "none" : "frmHelp"));
        CloseAllScreens();
    }
}

TEST_F(SideScreens, AMissingScreenPictureIsReportedByNameAndLeavesNoScreen)
{
    Disc.Remove(QStringLiteral("Files/Intrface/Color16/Help.BMP"));
    automation::QueueAnswers({QStringLiteral("OK")});
    Click(HelpAt);
    const QStringList Messages = automation::Recorded().filter(QStringLiteral("message "));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.first().contains(QStringLiteral("Help.BMP"), Qt::CaseInsensitive)) << qPrintable(Messages.first());
    EXPECT_EQ(OpenScreen(), QStringLiteral("none"));
    // The main screen still works: the contact screen opens, and Contents there goes home.
    Click(ContactAt);
    EXPECT_EQ(OpenScreen(), QStringLiteral("frmContact"));
    Click(ContentsAt);
    EXPECT_EQ(OpenScreen(), QStringLiteral("none"));
    EXPECT_TRUE(OnGroupPage());
}
