// The real executable in a real X server (Xvfb), as a desktop user runs it:
// where its window goes, how it ends on signals and when its window is
// destroyed from outside, and the quit sound heard to its end.

#include "ProgramRuns.h"
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMargins>
#include <QTest>

#include <csignal>
#include <cstdint>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// What is left in the runtime folder: the start-up lock and the window's
// socket are gone after a clean end.
QStringList LeftIn(const QString& Folder)
{
    return QDir(Folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(Desktop, EachEndSignalEndsTheMenuCleanlyAndPromptly)
{
    TXServer Server({1024, 768});
    ASSERT_TRUE(Server.Ready());
    const struct {
        int Signal;
        const char* Driver;
        const char* Wait; // the moment the signal is sent
        const char* Depth;
    } Cases[] = {
        {SIGTERM, "disk", "audio output open", ""},  {SIGINT, "disk", "audio output open", ""},  {SIGHUP, "disk", "audio output open", ""},
        {SIGTERM, "dummy", "audio output open", ""}, {SIGINT, "dummy", "audio output open", ""}, {SIGHUP, "dummy", "audio output open", ""},
        // while a colour notice waits for the user during start-up
        {SIGTERM, "dummy", "show frmColor", "8"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(QStringLiteral("signal %1, %2 audio, at %3").arg(Case.Signal).arg(Case.Driver, Case.Wait).toStdString());
        TSandbox Sandbox;
        QTemporaryDir Audio;
        QStringList Settings = Server.Settings();
        Settings << QStringLiteral("SDL_AUDIODRIVER=") + Case.Driver << "SDL_DISKAUDIOFILE=" + Audio.filePath("out.raw")
                 << QStringLiteral("TAVLIN_TEST_COLOUR_DEPTH=") + Case.Depth;
        TCopy Copy(Sandbox, "signal", SampleDiscDir(), Settings);
        ASSERT_TRUE(Copy.WaitForEvent(Case.Wait)) << Copy.Errors().toStdString();
        QElapsedTimer Clock;
        Clock.start();
        ASSERT_EQ(::kill(pid_t(Copy.Pid()), Case.Signal), 0);
        ASSERT_TRUE(Copy.Process().waitForFinished(2000)) << "still running 2 s after the signal";
        EXPECT_LT(Clock.elapsed(), 2000);
        // Ended as a signalled program reports it (128 + the signal in a shell).
        EXPECT_EQ(Copy.Process().exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(Copy.Process().exitCode(), Case.Signal);
        EXPECT_TRUE(Copy.Events().contains("free frmTavlin")) << "the main window's destroy handler ran";
        EXPECT_EQ(LeftIn(Sandbox.RuntimeFolder()), QStringList());
    }
}

TEST(Desktop, AMainWindowDestroyedFromOutsideEndsTheProgram)
{
    TXServer Server({1024, 768});
    ASSERT_TRUE(Server.Ready());
    TSandbox Sandbox;
    TCopy Copy(Sandbox, "destroyed", SampleDiscDir(), Server.Settings() << "SDL_AUDIODRIVER=dummy");
    const QString Window = Server.MainWindow();
    ASSERT_FALSE(Window.isEmpty());
    Server.Run("xdotool", {"windowclose", Window});
    EXPECT_TRUE(Copy.EndsCleanly(5000));
    EXPECT_TRUE(Copy.Events().contains("free frmTavlin"));
    EXPECT_EQ(LeftIn(Sandbox.RuntimeFolder()), QStringList());
}

TEST(Desktop, TheWindowIsCentredFrameIncludedOrIsTheWholeSmallScreen)
{
    const struct {
        QSize Screen;
        bool WindowManager;
    } Cases[] = {{{1024, 768}, false}, {{1024, 768}, true}, {{640, 480}, false}, {{640, 480}, true}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2, %3").arg(Case.Screen.width()).arg(Case.Screen.height()).arg(Case.WindowManager ? "openbox" : "no window manager").toStdString());
        TXServer Server(Case.Screen, Case.WindowManager);
        ASSERT_TRUE(Server.Ready());
        TSandbox Sandbox;
        TCopy Copy(Sandbox, "placed", SampleDiscDir(), Server.Settings() << "SDL_AUDIODRIVER=dummy");
        const QString Window = Server.MainWindow();
        ASSERT_FALSE(Window.isEmpty()) << Server.Display().toStdString() << ": " << Copy.Events().join(", ").toStdString() << "; "
                                       << Copy.Errors().toStdString();
        // The frame, where there is one, comes a little after the window.
        auto Frame = [&] { return Server.ClientGeometry(Window).marginsAdded(Server.FrameExtents(Window)); };
        const bool Small = Case.Screen == QSize(640, 480);
        auto Placed = [&] {
            const QRect F = Frame();
            if (Small)
                return F == QRect(0, 0, 640, 480);
            return F.x() == (Case.Screen.width() - F.width()) / 2 && F.y() == (Case.Screen.height() - F.height()) / 2 &&
                   (!Case.WindowManager || F.height() > 480);
        };
        QDeadlineTimer Deadline(10000);
        while (!Placed() && !Deadline.hasExpired())
            QTest::qWait(50);
        EXPECT_TRUE(Placed()) << "frame at " << Frame().x() << "," << Frame().y() << " size " << Frame().width() << " x "
                              << Frame().height();
        EXPECT_EQ(Server.ClientGeometry(Window).size(), QSize(640, 480));
    }
}

namespace {

// Loud samples of the left channel of a 16-bit stereo output file.
bool Loud(const std::int16_t* S, qsizetype Frame)
{
    return std::abs(S[Frame * 2]) > 300;
}

// True once the output file holds a sound followed by 0.1 s of silence: the
// intro has been heard to its end.
bool IntroOver(const QString& Output)
{
    QFile File(Output);
    if (!File.open(QIODevice::ReadOnly))
        return false;
    const QByteArray Raw = File.readAll();
    const auto* S = reinterpret_cast<const std::int16_t*>(Raw.constData());
    bool Heard = false;
    qsizetype Quiet = 0;
    for (qsizetype Frame = 0; Frame < Raw.size() / 4; ++Frame) {
        Quiet = Loud(S, Frame) ? 0 : Quiet + 1;
        Heard = Heard || Quiet == 0;
        if (Heard && Quiet >= 4410)
            return true;
    }
    return false;
}

// Runs the menu in a real X server, clicks Quit once it takes input (and,
// with an output file, once its intro has ended), and returns how long it
// took to end after the click (-1 when it did not).
qint64 QuitByClick(const QStringList& Settings, const QString& Output = {})
{
    TXServer Server({1024, 768});
    EXPECT_TRUE(Server.Ready());
    TSandbox Sandbox;
    TCopy Copy(Sandbox, "quit", SampleDiscDir(), Server.Settings() + Settings);
    const QString Window = Server.MainWindow();
    EXPECT_FALSE(Window.isEmpty());
    EXPECT_TRUE(Copy.WaitForEvent("enabled frmTavlin")) << Copy.Errors().toStdString();
    if (!Output.isEmpty()) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return IntroOver(Output); }, 15000));
    }
    Server.Run("xdotool", {"mousemove", "--window", Window, "73", "278", "click", "1"});
    QElapsedTimer Clock;
    Clock.start();
    if (!Copy.EndsCleanly(20000))
        return -1;
    return Clock.elapsed();
}

} // namespace

TEST(Desktop, QuittingPlaysOneWholeQuitSoundBeforeTheProgramEnds)
{
    QTemporaryDir Dir;
    const QString Output = Dir.filePath("output.raw");
    const qint64 Milliseconds = QuitByClick({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + Output}, Output);
    EXPECT_GE(Milliseconds, 550) << "the program waits for the quit sound (0.7 s at the shortest)";
    // The last sound on the output is one of the three quit sounds, whole.
    QFile File(Output);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QByteArray Raw = File.readAll();
    const auto* S = reinterpret_cast<const std::int16_t*>(Raw.constData());
    const qsizetype Frames = Raw.size() / 4;
    qsizetype End = Frames;
    while (End > 0 && !Loud(S, End - 1))
        --End;
    qsizetype Begin = End;
    for (qsizetype Quiet = 0; Begin > 0 && Quiet < 4410; --Begin)
        Quiet = Loud(S, Begin - 1) ? 0 : Quiet + 1;
    const double Seconds = double(End - Begin - 4410) / 44100;
    const bool OneOfThem = std::abs(Seconds - 0.8) < 0.03 || std::abs(Seconds - 0.9) < 0.03 || std::abs(Seconds - 0.7) < 0.03;
    EXPECT_TRUE(OneOfThem) << Seconds << " s";
}

TEST(Desktop, WithoutAnAudioOutputQuittingIsImmediate)
{
    const qint64 Milliseconds = QuitByClick({"SDL_AUDIODRIVER=no-such-driver"});
    EXPECT_GE(Milliseconds, 0);
    EXPECT_LT(Milliseconds, 400);
}

TEST(Desktop, WithoutASessionBusNoneIsLaunched)
{
    // A dbus-launch of our own, first on the path, notes that it was asked
    // for; without a session bus, libdbus would run it for the toolkit and
    // for the audio library alike.
    QTemporaryDir Tools;
    const QString Marker = Tools.filePath("launched");
    WriteBytes(Tools.filePath("dbus-launch"), "#!/bin/sh\necho \"$@\" >> \"" + Marker.toUtf8() + "\"\nexit 1\n");
    QFile::setPermissions(Tools.filePath("dbus-launch"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TXServer Server({1024, 768});
    ASSERT_TRUE(Server.Ready());
    TSandbox Sandbox;
    QStringList Settings = Server.Settings();
    Settings << "SDL_AUDIODRIVER=dummy" << "PATH=" + Tools.path() + u':' + qEnvironmentVariable("PATH") << "DBUS_SESSION_BUS_ADDRESS=";
    TCopy Copy(Sandbox, "nobus", SampleDiscDir(), Settings);
    ASSERT_TRUE(Copy.WaitForEvent("audio output open")) << Copy.Errors().toStdString();
    ASSERT_TRUE(Copy.WaitForEvent("enabled frmTavlin"));
    EXPECT_FALSE(QFile::exists(Marker)) << FileBytes(Marker).constData();
}
