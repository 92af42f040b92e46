// The clip player: the group's clip in the right-hand panel of the real main
// window over the sample disc, checked by what is on the screen; and the
// media player itself on damaged clips.

#include "MenuTest.h"
#include "TestSupport.h"
#include "mainscreen/Main.h"
#include "platform/Application.h"
#include "platform/Automation.h"
#include "platform/Errors.h"
#include "platform/MediaPlayer.h"
#include "startup/GlobalsU.h"
#include "startup/SoundsU.h"
#include "templates/LaunchF.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The frame number a clip frame carries in eight blocks along its top edge,
// read from Image at Origin; -1 when the blocks are not there.
int FrameNumber(const QImage& Image, QPoint Origin)
{
    int Number = 0;
    for (int Bit = 0; Bit < 8; ++Bit) {
        const QPoint P = Origin + QPoint(4 + Bit * 10 + 4, 8);
        if (!Image.rect().contains(P))
            return -1;
        const int Grey = qGray(Image.pixel(P));
        if (Grey > 60 && Grey < 190)
            return -1; // neither black nor white: no clip frame there
        Number = Number * 2 + (Grey >= 190 ? 1 : 0);
    }
    return Number;
}

class ClipPlayer : public TMenuTest {
protected:
    void SetUp() override { StartMenu(SampleDiscDir()); }

    void Move(QPoint P)
    {
        QTest::mouseMove(Window(), P);
        QTest::qWait(5);
    }
    void Click(QPoint P)
    {
        QTest::mousePress(Window(), Qt::LeftButton, {}, P);
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, P);
        QTest::qWait(5);
    }
    void OpenCard(int Group)
    {
        Move(GroupCentre(Group));
        Click(GroupCentre(Group));
    }
    QPoint InText(QWidget* W) { return W->mapTo(frmTavlin, W->rect().center()); }
    // The number of the frame on the screen in the video panel, or -1.
    int ShownFrame()
    {
        const QImage Screen = frmTavlin->screen()->grabWindow(frmTavlin->winId()).toImage();
        return FrameNumber(Screen, frmTavlin->pnlVideo->mapTo(frmTavlin, QPoint(0, 0)));
    }
    bool PanelShown() { return frmTavlin->pnlVideo->isVisible(); }
};

} // namespace

TEST_F(ClipPlayer, OpeningACardPlaysItsClipToTheEndAndPlayShowsItAgain)
{
    OpenCard(2);
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(frmTavlin->Player->Mode(), mpPlaying);
    // The frame number on the screen advances.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownFrame() >= 0; }, 5000));
    const int First = ShownFrame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownFrame() > First + 2; }, 5000)) << "stuck at " << ShownFrame();
    // The end of the clip (20 frames at 10 a second) hides the panel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !PanelShown(); }, 10000));
    EXPECT_NE(frmTavlin->Player->Mode(), mpPlaying);
    EXPECT_GE(frmTavlin->Player->Statistics().Shown, 18);
    // Play shows it again, from the start.
    Click(InText(frmTavlin->lblPlay));
    ASSERT_TRUE(PanelShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownFrame() >= 0; }, 5000));
    EXPECT_LT(ShownFrame(), 8);
}

TEST_F(ClipPlayer, PlayWhilePlayingRestartsAndStopHidesThePanel)
{
    OpenCard(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownFrame() >= 8; }, 5000));
    Click(InText(frmTavlin->lblPlay));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownFrame() >= 0 && ShownFrame() < 4; }, 3000)) << "at " << ShownFrame();
    EXPECT_TRUE(PanelShown());
    Click(InText(frmTavlin->lblStop));
    EXPECT_FALSE(PanelShown());
    EXPECT_NE(frmTavlin->Player->Mode(), mpPlaying);
    QTest::qWait(50); // the stop's notification comes from the event loop
    EXPECT_FALSE(PanelShown());
}

TEST_F(ClipPlayer, PointingAtGroupsMovesTheAreasOrStopsTheClip)
{
    Move(GroupCentre(2));
    Click(GroupCentre(2));
    frmTavlin->ShowGroupPage(); // back on the group page: the clip plays on, unseen
    EXPECT_EQ(frmTavlin->Player->Mode(), mpPlaying);
    // To another group with a clip: the panel and the areas move, the clip goes on.
    Move(GroupCentre(5));
    EXPECT_EQ(frmTavlin->pnlVideo->geometry(), QRect(16, 80, 160, 120));
    EXPECT_EQ(frmTavlin->lblPlay->y(), 210);
    EXPECT_EQ(frmTavlin->lblStop->y(), 210);
    EXPECT_TRUE(frmTavlin->lblPlay->isEnabled());
    EXPECT_EQ(frmTavlin->Player->Mode(), mpPlaying);
    // To a group without one: stopped, hidden, areas disabled.
    Move(GroupCentre(1));
    EXPECT_NE(frmTavlin->Player->Mode(), mpPlaying);
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(frmTavlin->lblPlay->isEnabled());
    EXPECT_FALSE(frmTavlin->lblStop->isEnabled());
}

TEST_F(ClipPlayer, OnA256ColourScreenTheNoticeShowsInsteadOfTheClip)
{
    qputenv("TAVLIN_TEST_COLOUR_DEPTH", "8");
    automation::ClearRecorded();
    automation::QueueAnswers({"Cancel and return to CD", "Cancel and return to CD"});
    OpenCard(2);
    EXPECT_TRUE(automation::Recorded().contains("show frmPalet"));
    EXPECT_FALSE(PanelShown());
    EXPECT_NE(frmTavlin->Player->Mode(), mpPlaying);
    EXPECT_TRUE(frmTavlin->pnlCards->isVisible()) << "the card still opens";
    automation::ClearRecorded();
    Move(GroupCentre(2));
    Click(InText(frmTavlin->lblPlay));
    EXPECT_TRUE(automation::Recorded().contains("show frmPalet"));
    EXPECT_NE(frmTavlin->Player->Mode(), mpPlaying);
}

TEST_F(ClipPlayer, TheClipsSoundIsMixedWithTheMenusOwnSounds)
{
    // The intro first, then a pause the output file shows, so the clip's
    // sound stands apart.
    ASSERT_TRUE(Sounds->Output().WaitUntilDone(5000));
    const QString Output = AudioOutputFile();
    const qint64 AfterIntro = QFileInfo(Output).size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(Output).size() > AfterIntro + 4 * 44100 / 4; }, 5000));
    OpenCard(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Sounds->Output().ClipSoundPlayed() > 22050; }, 5000));
    const double ClickAt = double(Sounds->Output().ClipSoundPlayed()) / Sounds->Output().Rate();
    Sounds->PlayClick(); // half a second into the clip
    ASSERT_TRUE(QTest::qWaitFor([&] { return !PanelShown(); }, 10000));
    ASSERT_TRUE(Sounds->Output().WaitUntilDone(5000));
    frmTavlin->Player->Close();
    delete Sounds; // closes the output and its file
    Sounds = nullptr;

    const QByteArray Raw = FileBytes(Output);
    const auto* S = reinterpret_cast<const std::int16_t*>(Raw.constData());
    const qsizetype Frames = Raw.size() / 4;
    auto Loud = [&](qsizetype F) { return std::abs(S[F * 2]) > 300; };
    // The last stretch of sound, pauses under 0.1 s joined: the clip's.
    qsizetype End = Frames;
    while (End > 0 && !Loud(End - 1))
        --End;
    qsizetype Begin = End;
    for (qsizetype Quiet = 0; Begin > 0 && Quiet < 4410; --Begin)
        Quiet = Loud(Begin - 1) ? 0 : Quiet + 1;
    Begin += 4410;
    EXPECT_NEAR(double(End - Begin) / 44100, 2.0, 0.1) << "the click did not cut the clip's sound";
    // Where the click came, the two add up: louder than the clip alone.
    auto Peak = [&](double From, double To) {
        int Most = 0;
        for (qsizetype F = Begin + qsizetype(From * 44100); F < std::min(End, Begin + qsizetype(To * 44100)); ++F)
            Most = std::max(Most, std::abs(int(S[F * 2])));
        return Most;
    };
    EXPECT_GT(Peak(ClickAt - 0.05, ClickAt + 0.15), Peak(1.2, 1.9) * 5 / 4) << "the click is heard over the clip";
}

namespace {

// A clip file made by the test, damaged in a given way.
struct TBrokenClip {
    const char* Name;
    std::function<QByteArray(const QByteArray& Good)> Make;
    bool Opens; // false: Open reports the device error; true: plays and ends
};

QByteArray Patched(QByteArray Data, const char* Tag, int Offset, quint32 Value)
{
    const qsizetype At = Data.indexOf(Tag);
    if (At >= 0)
        for (int i = 0; i < 4; ++i)
            Data[At + Offset + i] = char((Value >> (8 * i)) & 0xFF);
    return Data;
}

} // namespace

TEST(ClipPlayerOnDamagedClips, EachGivesAClearErrorOrPlaysUpToTheDamageAndEnds)
{
    const QByteArray Good = FileBytes(SampleDiscDir() + "FILES/VIDEO/CLIP2.AVI");
    const TBrokenClip Cases[] = {
        {"empty.avi", [](const QByteArray&) { return QByteArray(); }, false},
        {"garbage.avi", [](const QByteArray&) { return QByteArray(50000, '\x5A'); }, false},
        {"header-only.avi", [](const QByteArray& G) { return G.left(300); }, false},
        {"huge-frames.avi", [](const QByteArray& G) { return Patched(Patched(G, "strf", 12, 65535), "strf", 16, 65535); }, false},
        {"truncated.avi", [](const QByteArray& G) { return G.left(G.size() / 2); }, true},
        {"billions-of-frames.avi", [](const QByteArray& G) { return Patched(G, "avih", 24, 0xFFFFFFF0u); }, true},
        {"broken-middle.avi", [](const QByteArray& G) {
             QByteArray D = G;
             for (qsizetype i = D.size() / 3; i < D.size() / 3 + 4000; ++i)
                 D[i] = char(i * 37);
             return D;
         }, true},
        {"unknown-codec.avi", [](const QByteArray& G) {
             QByteArray D = G;
             const qsizetype At = D.indexOf("cvid", D.indexOf("strf"));
             if (At >= 0)
                 D.replace(At, 4, "zzzz");
             return D;
         }, false},
    };
    QTemporaryDir Dir;
    QWidget Panel;
    Panel.resize(200, 150);
    for (const TBrokenClip& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString Path = Dir.filePath(QLatin1String(Case.Name));
        WriteBytes(Path, Case.Make(Good));
        TMediaPlayer Player;
        Player.SetDisplay(&Panel);
        Player.SetFileName(Path);
        QSignalSpy Notified(&Player, &TMediaPlayer::OnNotify);
        QElapsedTimer Clock;
        Clock.start();
        try {
            Player.Open();
            Player.Play();
            EXPECT_TRUE(Case.Opens) << "opened";
            EXPECT_TRUE(QTest::qWaitFor([&] { return Notified.count() == 1; }, 15000)) << "never ended";
            EXPECT_NE(Player.Mode(), mpPlaying);
        } catch (const EMCIDeviceError& Error) {
            EXPECT_FALSE(Case.Opens) << Error.what();
            EXPECT_NE(std::string(Error.what()).find(Case.Name), std::string::npos) << Error.what();
        }
        EXPECT_LT(Clock.elapsed(), 15000);
    }
    // Not a file at all: a pipe, and a folder (an empty clip name).
    const QString Pipe = Dir.filePath("pipe.avi");
    ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0600), 0);
    for (const QString& Path : {Pipe, Dir.path() + u'/'}) {
        TMediaPlayer Player;
        Player.SetFileName(Path);
        EXPECT_THROW(Player.Open(), EMCIDeviceError) << Path.toStdString();
    }
}
