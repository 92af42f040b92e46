// The real executable on generated discs: start-up checks, the single
// instance, the colour notices and broken start-up pictures.

#include "TestSupport.h"
#include "platform/Resolver.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// A private home, runtime folder and event log for the program's copies.
class TSandbox {
public:
    TSandbox()
    {
        QFile::setPermissions(FRuntime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QProcessEnvironment Environment(const QString& Log) const
    {
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRuntime.path());
        Env.insert(QStringLiteral("HOME"), FHome.path());
        Env.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.path() + QStringLiteral("/.config"));
        Env.insert(QStringLiteral("TAVLIN_EVENT_LOG"), Log);
        Env.remove(QStringLiteral("TAVLIN_DIALOG_ANSWERS"));
        Env.remove(QStringLiteral("TAVLIN_TEST_COLOUR_DEPTH"));
        return Env;
    }
    QString LogPath(const QString& Name) const { return FHome.filePath(Name + QStringLiteral(".log")); }

private:
    QTemporaryDir FRuntime, FHome;
};

class TCopy {
public:
    TCopy(const TSandbox& Sandbox, const QString& Name, const QString& Folder, const QStringList& Settings = {})
        : FLog(Sandbox.LogPath(Name))
    {
        QProcessEnvironment Env = Sandbox.Environment(FLog);
        for (const QString& Setting : Settings)
            Env.insert(Setting.section(u'=', 0, 0), Setting.section(u'=', 1));
        FProcess.setProcessEnvironment(Env);
        FProcess.setWorkingDirectory(Folder);
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start(TavlinPath(), {});
        EXPECT_TRUE(FProcess.waitForStarted());
    }
    ~TCopy()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished();
        }
    }
    QStringList Events() const
    {
        QFile File(FLog);
        if (!File.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(File.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    bool WaitForEvent(const QString& Event, int Milliseconds = 15000)
    {
        QDeadlineTimer Deadline(Milliseconds);
        while (!Deadline.hasExpired()) {
            if (Events().contains(Event))
                return true;
            QTest::qWait(20);
        }
        return false;
    }
    // True when the program ended by itself, with exit code 0.
    ::testing::AssertionResult EndsCleanly(int Milliseconds = 15000)
    {
        if (!FProcess.waitForFinished(Milliseconds))
            return ::testing::AssertionFailure() << "still running; events: " << Events().join(", ").toStdString();
        if (FProcess.exitStatus() != QProcess::NormalExit || FProcess.exitCode() != 0)
            return ::testing::AssertionFailure() << "ended with status " << int(FProcess.exitStatus()) << ", code " << FProcess.exitCode();
        return ::testing::AssertionSuccess();
    }
    bool Running() const { return FProcess.state() == QProcess::Running; }

private:
    QString FLog;
    QProcess FProcess;
};

const QString MissingConfiguration = QStringLiteral("message Error | Could not find configuration file.  Please contact technical support.");

} // namespace

TEST(EndToEnd, WithoutTheDiscDescriptionInTheCurrentFolderItSaysSoAndEnds)
{
    TSandbox Sandbox;
    QTemporaryDir Elsewhere;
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
    while (!Deadline.hasExpired() && !First.Events().contains("show frmTavlin") && !Second.Events().contains("show frmTavlin"))
        QTest::qWait(20);
    // One of them got the lock first; the other must find it and end.
    TCopy& Winner = First.Events().contains("show frmTavlin") ? First : Second;
    TCopy& Loser = &Winner == &First ? Second : First;
    EXPECT_TRUE(Loser.EndsCleanly());
    EXPECT_FALSE(Loser.Events().contains("show frmTavlin"));
    EXPECT_TRUE(Winner.WaitForEvent("bring-forward raised"));
    EXPECT_TRUE(Winner.Running());
    EXPECT_EQ(Winner.Events().count("show frmTavlin"), 1);

    // A third copy, started later, brings the same window forward again.
    TCopy Third(Sandbox, "third", SampleDiscDir());
    EXPECT_TRUE(Third.EndsCleanly());
    EXPECT_EQ(Winner.Events().count("bring-forward raised"), 2);
}

TEST(EndToEnd, AfterACopyHasEndedTheNextOneStartsNormally)
{
    TSandbox Sandbox;
    {
        TCopy Earlier(Sandbox, "earlier", SampleDiscDir());
        ASSERT_TRUE(Earlier.WaitForEvent("show frmTavlin"));
    } // killed: it leaves its socket behind
    TCopy Later(Sandbox, "later", SampleDiscDir());
    EXPECT_TRUE(Later.WaitForEvent("show frmTavlin"));
}

TEST(EndToEnd, SixteenColourNoticeClosesTheProgramBeforeTheMenuTakesInput)
{
    TSandbox Sandbox;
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
    TScratchDisc Disc;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.File);
        const QByteArray Good = FileBytes(platform::ResolvePath(Disc.Root() + QLatin1String(Case.File)));
        Disc.Replace(Case.File, Good.left(100));
        TSandbox Sandbox;
        TCopy Copy(Sandbox, "broken", Disc.Root(), {"TAVLIN_DIALOG_ANSWERS=OK"});
        EXPECT_TRUE(Copy.EndsCleanly());
        const QStringList Events = Copy.Events();
        const auto Message = std::find_if(Events.begin(), Events.end(), [](const QString& E) { return E.startsWith("message Tavlin | "); });
        ASSERT_NE(Message, Events.end()) << Events.join('\n').toStdString();
        EXPECT_TRUE(Message->contains(QLatin1String(Case.Named))) << Message->toStdString();
        EXPECT_EQ(Events.contains("show frmTavlin"), Case.MenuShown);
        Disc.Replace(Case.File, Good);
    }
}

namespace {

// Runs the menu under Xvfb, clicks Quit and returns the script's report.
QString QuitUnderXvfb(const QStringList& Settings)
{
    TSandbox Sandbox;
    QProcess Run;
    QProcessEnvironment Env = Sandbox.Environment(Sandbox.LogPath("quit"));
    Env.insert("QT_QPA_PLATFORM", "xcb");
    for (const QString& Setting : Settings)
        Env.insert(Setting.section(u'=', 0, 0), Setting.section(u'=', 1));
    Run.setProcessEnvironment(Env);
    // A display number of its own: xvfb-run's search races with parallel runs.
    const QString Display = QString::number(200 + QRandomGenerator::global()->bounded(600));
    Run.start("xvfb-run", {"-a", "-n", Display, "-s", "-screen 0 1024x768x24", QStringLiteral(QUIT_SCRIPT), TavlinPath(), SampleDiscDir()});
    EXPECT_TRUE(Run.waitForFinished(60000));
    return QString::fromUtf8(Run.readAllStandardOutput()).trimmed() + QString::fromUtf8(Run.readAllStandardError()).trimmed().prepend(u'\n');
}

} // namespace

TEST(EndToEnd, QuittingPlaysOneWholeQuitSoundBeforeTheProgramEnds)
{
    QTemporaryDir Dir;
    const QString Output = Dir.filePath("output.raw");
    const QString Report = QuitUnderXvfb({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + Output});
    ASSERT_TRUE(Report.startsWith("exit 0 after ")) << Report.toStdString();
    const int Milliseconds = Report.section(' ', 3, 3).section(u'\n', 0, 0).toInt();
    EXPECT_GE(Milliseconds, 550) << "the program waits for the quit sound (0.7 s at the shortest)";
    // The last sound on the output is one of the three quit sounds, whole.
    QFile File(Output);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QByteArray Raw = File.readAll();
    const auto* S = reinterpret_cast<const std::int16_t*>(Raw.constData());
    const qsizetype Frames = Raw.size() / 4;
    qsizetype End = Frames;
    while (End > 0 && std::abs(S[(End - 1) * 2]) <= 300)
        --End;
    qsizetype Begin = End;
    for (qsizetype Quiet = 0; Begin > 0 && Quiet < 4410; --Begin)
        Quiet = std::abs(S[(Begin - 1) * 2]) <= 300 ? Quiet + 1 : 0;
    const double Seconds = double(End - Begin - 4410) / 44100;
    const bool OneOfThem = std::abs(Seconds - 0.8) < 0.03 || std::abs(Seconds - 0.9) < 0.03 || std::abs(Seconds - 0.7) < 0.03;
    EXPECT_TRUE(OneOfThem) << Seconds << " s";
}

TEST(EndToEnd, WithoutAnAudioOutputQuittingIsImmediate)
{
    const QString Report = QuitUnderXvfb({"SDL_AUDIODRIVER=no-such-driver"});
    ASSERT_TRUE(Report.startsWith("exit 0 after ")) << Report.toStdString();
    EXPECT_LT(Report.section(QLatin1Char(32), 3, 3).section(u'\n', 0, 0).toInt(), 400) << Report.toStdString();
}
