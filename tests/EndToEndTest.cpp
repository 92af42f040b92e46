// The real executable on generated discs, offscreen: start-up checks, the
// single instance, the colour notices and broken start-up pictures.

#include "ProgramRuns.h"
#include "TestSupport.h"
#include "platform/Resolver.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The exact event logged for the message box, title and text, double space included.
const QString MissingConfiguration = QStringLiteral("message Error | Could not find configuration file.  Please contact technical support.");

} // namespace

TEST(EndToEnd, WithoutTheDiscDescriptionInTheCurrentFolderItSaysSoAndEnds)
{
    TSandbox Sandbox;
    QTemporaryDir Elsewhere;
    // The copy runs in an empty folder, and the preset answer OK dismisses the message so the copy
    // can end unattended.
    TCopy Copy(Sandbox, "missing", Elsewhere.path(), {"TAVLIN_DIALOG_ANSWERS=OK"});
    EXPECT_TRUE(Copy.EndsCleanly());
    EXPECT_TRUE(Copy.Events().contains(MissingConfiguration)) << Copy.Events().join('\n').toStdString();
    EXPECT_FALSE(Copy.Events().contains("show frmTavlin"));
}

TEST(EndToEnd, TwoCopiesStartedTogetherGiveOneWindow)
{
    TSandbox Sandbox;
    TCopy First(Sandbox, "first", SampleDiscDir());
    TCopy Second(Sandbox, "second", SampleDiscDir());
    QDeadlineTimer Deadline(15000);
    // Polls every 20 ms, for up to 15 seconds, until either copy logs its main window.
    while (!Deadline.hasExpired() && !First.Events().contains("show frmTavlin") && !Second.Events().contains("show frmTavlin"))
        QTest::qWait(20);
    // One of them got the lock first; the other must find it and end.
    TCopy& Winner = First.Events().contains("show frmTavlin") ? First : Second;
    TCopy& Loser = &Winner == &First ? Second : First;
    EXPECT_TRUE(Loser.EndsCleanly());
    EXPECT_FALSE(Loser.Events().contains("show frmTavlin"));
    // The loser's start is expected to make the winner log "bring-forward raised".
    EXPECT_TRUE(Winner.WaitForEvent("bring-forward raised"));
    EXPECT_TRUE(Winner.Running());
    EXPECT_EQ(Winner.Events().count("show frmTavlin"), 1);

    // A third copy, started later, brings the same window forward again.
    TCopy Third(Sandbox, "third", SampleDiscDir());
    EXPECT_TRUE(Third.EndsCleanly());
    // Two raises: one caused by the loser, one by the third copy.
    EXPECT_EQ(Winner.Events().count("bring-forward raised"), 2);
}

TEST(EndToEnd, SecondCopiesEndWithoutLeavingAnythingHalfDone)
{
    TSandbox Sandbox;
    TCopy Running(Sandbox, "running", SampleDiscDir());
    ASSERT_TRUE(Running.WaitForEvent("show frmTavlin"));
    // Each of them ends while its font reader may still be busy.
    for (int Round = 0; Round < 20; ++Round) {
        SCOPED_TRACE(Round);
        TCopy Second(Sandbox, "second", SampleDiscDir());
        EXPECT_TRUE(Second.EndsCleanly());
        EXPECT_EQ(Second.Errors(), QString());
    }
    // One raise per round, 20 in all.
    EXPECT_EQ(Running.Events().count("bring-forward raised"), 20);
}

TEST(EndToEnd, AfterACopyHasEndedTheNextOneStartsNormally)
{
    TSandbox Sandbox;
    {
        TCopy Earlier(Sandbox, "earlier", SampleDiscDir());
        ASSERT_TRUE(Earlier.WaitForEvent("show frmTavlin"));
    } // killed: it leaves its socket behind
    // The killed copy's leftover socket must not stop the later copy from taking over and showing
    // its window.
    TCopy Later(Sandbox, "later", SampleDiscDir());
    EXPECT_TRUE(Later.WaitForEvent("show frmTavlin"));
}

TEST(EndToEnd, SixteenColourNoticeClosesTheProgramBeforeTheMenuTakesInput)
{
    TSandbox Sandbox;
    // Colour depth 4 is forced, and the notice is answered with its Close button. The program must
    // end without showing the menu, and the absence of "no button" proves the button existed.
    TCopy Copy(Sandbox, "colour16", SampleDiscDir(), {"TAVLIN_TEST_COLOUR_DEPTH=4", "TAVLIN_DIALOG_ANSWERS=Close the program"});
    EXPECT_TRUE(Copy.EndsCleanly());
    const QStringList Events = Copy.Events();
    EXPECT_TRUE(Events.contains("show frmColor")) << Events.join('\n').toStdString();
    EXPECT_TRUE(Events.contains("answer Close the program"));
    EXPECT_FALSE(Events.contains("no button Close the program"));
    EXPECT_FALSE(Events.contains("show frmTavlin"));
}

TEST(EndToEnd, ColourNoticesThatLetStartUpGoOn)
{
    const struct {
        const char* Depth;
        const char* Answer;
    } Cases[] = {{"8", "OK"}, {"4", "<close>"}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Depth);
        TSandbox Sandbox;
        TCopy Copy(Sandbox, "notice", SampleDiscDir(),
                   {QStringLiteral("TAVLIN_TEST_COLOUR_DEPTH=") + Case.Depth, QStringLiteral("TAVLIN_DIALOG_ANSWERS=") + Case.Answer});
        EXPECT_TRUE(Copy.WaitForEvent("show frmTavlin")) << Copy.Events().join('\n').toStdString();
        const QStringList Events = Copy.Events();
        EXPECT_LT(Events.indexOf("show frmColor"), Events.indexOf("show frmTavlin"));
        EXPECT_FALSE(Events.contains(QStringLiteral("no button ") + Case.Answer));
    }
}

TEST(EndToEnd, AnUnreadableStartUpPictureIsReportedByNameAndTheProgramEnds)
{
    const struct {
        const char* File;
        const char* Named;
        bool MenuShown; // the navigation pictures load after the window shows
    } Cases[] = {
        {"Files/Intrface/Color16/back.bmp", "back.bmp", false},
        {"Files/Intrface/Color16/back2.bmp", "back2.bmp", false},
        {"Files/Intrface/Color16/QuitDown.BMP", "QuitDown.BMP", true},
    };
    // One scratch disc serves all cases. Each case cuts its file to the first 100 bytes and puts
    // the good bytes back at the end, so every case sees only its own damage.
    TScratchDisc Disc;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.File);
        const QByteArray Good = FileBytes(platform::ResolvePath(Disc.Root() + QLatin1String(Case.File)));
        Disc.Replace(Case.File, Good.left(100));
        TSandbox Sandbox;
        TCopy Copy(Sandbox, "broken", Disc.Root(), {"TAVLIN_DIALOG_ANSWERS=OK"});
        EXPECT_TRUE(Copy.EndsCleanly());
        const QStringList Events = Copy.Events();
        // Finds the first message box titled Tavlin, whatever text it carries.
        const auto Message = std::find_if(Events.begin(), Events.end(), [](const QString& E) { return E.startsWith("message Tavlin | "); });
        ASSERT_NE(Message, Events.end()) << Events.join('\n').toStdString();
        EXPECT_TRUE(Message->contains(QLatin1String(Case.Named))) << Message->toStdString();
        EXPECT_EQ(Events.contains("show frmTavlin"), Case.MenuShown);
        Disc.Replace(Case.File, Good);
    }
}

TEST(EndToEnd, WithoutAUsableAudioModuleTheMenuRunsSilently)
{
    QTemporaryDir Empty, Broken;
    // A file that has the module's name but is not a library, set against an empty folder. Both
    // must leave the menu running without sound.
    WriteBytes(Broken.filePath("libtavlin_audio.so"), "not a library");
    for (const QString& Folder : {Empty.path(), Broken.path()}) {
        SCOPED_TRACE(Folder.toStdString());
        TSandbox Sandbox;
        // SDL_AUDIODRIVER=dummy keeps SDL from opening a real audio device.
        TCopy Copy(Sandbox, "nomodule", SampleDiscDir(), {"TAVLIN_MODULE_DIR=" + Folder, "SDL_AUDIODRIVER=dummy"});
        EXPECT_TRUE(Copy.WaitForEvent("audio output none")) << Copy.Errors().toStdString();
        EXPECT_TRUE(Copy.WaitForEvent("enabled frmTavlin"));
        EXPECT_FALSE(Copy.Events().contains("audio output open"));
        EXPECT_TRUE(Copy.Errors().contains("The tavlin_audio module cannot be loaded")) << Copy.Errors().toStdString();
        EXPECT_TRUE(Copy.Running());
    }
}
