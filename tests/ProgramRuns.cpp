/*
 * Helpers that run separate copies of the program. TSandbox owns throwaway home and runtime
 * folders and builds an environment for an offscreen run with an event log. TCopy starts one copy
 * with that environment plus per-test settings, then reads its event log and its error output.
 * TXServer starts an Xvfb display, optionally with openbox, and queries windows on it with X
 * command-line tools. Its Settings entries, passed to a TCopy, move that copy onto the display.
 */
#include "ProgramRuns.h"

#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMargins>
#include <QRegularExpression>
#include <QTest>

namespace testing_support {

TSandbox::TSandbox()
{
    // Qt expects XDG_RUNTIME_DIR to be accessible only by its owner (0700).
    QFile::setPermissions(FRuntime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QProcessEnvironment TSandbox::Environment(const QString& Log) const
{
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRuntime.path());
    Env.insert(QStringLiteral("HOME"), FHome.path());
    Env.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.path() + QStringLiteral("/.config"));
    Env.insert(QStringLiteral("XDG_CACHE_HOME"), FHome.path() + QStringLiteral("/.cache"));
    Env.insert(QStringLiteral("TAVLIN_EVENT_LOG"), Log);
    // Removed so a copy does not inherit dialog answers or a colour depth from the test run's own
    // environment.
    Env.remove(QStringLiteral("TAVLIN_DIALOG_ANSWERS"));
    Env.remove(QStringLiteral("TAVLIN_TEST_COLOUR_DEPTH"));
    return Env;
}

TCopy::TCopy(const TSandbox& Sandbox, const QString& Name, const QString& Folder, const QStringList& Settings, const QStringList& Arguments)
    : FLog(Sandbox.LogPath(Name))
{
    QProcessEnvironment Env = Sandbox.Environment(FLog);
    // "NAME=" takes NAME out of the environment.
    for (const QString& Setting : Settings) {
        // section(u'=', 1) keeps everything after the first '=', so "A=b=c" sets A to "b=c". Both
        // "A=" and a setting with no '=' give an empty value, so A is removed.
        const QString Name = Setting.section(u'=', 0, 0), Value = Setting.section(u'=', 1);
        if (Value.isEmpty())
            Env.remove(Name);
        else
            Env.insert(Name, Value);
    }
    FProcess.setProcessEnvironment(Env);
    FProcess.setWorkingDirectory(Folder);
    // Standard error is kept apart from output, so Errors reads only error text.
    FProcess.setProcessChannelMode(QProcess::SeparateChannels);
    FProcess.start(TavlinPath(), Arguments);
    // EXPECT rather than ASSERT: a failed start is recorded, and the object is still built.
    EXPECT_TRUE(FProcess.waitForStarted());
}

TCopy::~TCopy()
{
    if (FProcess.state() != QProcess::NotRunning) {
        FProcess.kill();
        // Waiting after the kill means no copy outlives its TCopy.
        FProcess.waitForFinished();
    }
}

QString TCopy::Errors()
{
    // Reading drains the buffer, so the text is accumulated; each call returns all error text
    // received so far.
    FErrors += QString::fromUtf8(FProcess.readAllStandardError());
    return FErrors;
}

QStringList TCopy::Events() const
{
    QFile File(FLog);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    // A log that does not exist yet gives an empty list. Each event is one line, and empty lines
    // are skipped.
    return QString::fromUtf8(File.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

bool TCopy::WaitForEvent(const QString& Event, int Milliseconds)
{
    // Rereads the whole log every 20 ms while the event loop runs, until Event appears or
    // Milliseconds pass.
    QDeadlineTimer Deadline(Milliseconds);
    while (!Deadline.hasExpired()) {
        if (Events().contains(Event))
            return true;
        QTest::qWait(20);
    }
    return false;
}

::testing::AssertionResult TCopy::EndsCleanly(int Milliseconds)
{
    if (!FProcess.waitForFinished(Milliseconds))
        return ::testing::AssertionFailure() << "still running; events: " << Events().join(", ").toStdString();
    // A clean end needs a normal exit and exit code 0; a crash or any nonzero code fails.
    if (FProcess.exitStatus() != QProcess::NormalExit || FProcess.exitCode() != 0)
        return ::testing::AssertionFailure() << "ended with status " << int(FProcess.exitStatus()) << ", code " << FProcess.exitCode()
                                             << "; standard error: " << Errors().toStdString();
    return ::testing::AssertionSuccess();
}

TXServer::TXServer(QSize Screen, bool WithWindowManager)
{
    // Xvfb finds a free display itself and writes its number once it takes
    // connections.
    FServer.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                                           QStringLiteral("%1x%2x24").arg(Screen.width()).arg(Screen.height())});
    QDeadlineTimer Deadline(20000);
    QByteArray Number;
    // Stops at the newline, at the 20 s deadline, or when Xvfb exits early.
    while (!Number.endsWith('\n') && !Deadline.hasExpired() && FServer.state() != QProcess::NotRunning)
        if (FServer.waitForReadyRead(200))
            Number += FServer.readAllStandardOutput();
    if (!Number.endsWith('\n')) {
        ADD_FAILURE() << "Xvfb did not start: " << FServer.readAllStandardError().constData();
        return;
    }
    // For example, output "5\n" gives display ":5".
    const QString Display = u':' + QString::fromLatin1(Number.trimmed());
    if (WithWindowManager) {
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.insert(QStringLiteral("DISPLAY"), Display);
        FWindowManager.setProcessEnvironment(Env);
        FWindowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FWindowManager.start(QStringLiteral("openbox"), {"--sm-disable"});
        FDisplay = Display;
        // The window manager is in charge once it names itself on the root.
        while (!Deadline.hasExpired() && !Run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"))
            QTest::qWait(50);
        if (Deadline.hasExpired()) {
            ADD_FAILURE() << "the window manager did not start";
            // On timeout FDisplay stays empty, so Settings gives an empty DISPLAY.
            FDisplay.clear();
        }
        return;
    }
    FDisplay = Display;
}

TXServer::~TXServer()
{
    // The window manager stops before its server. Each process is asked to terminate and is killed
    // if it is still running after 5 s.
    for (QProcess* Process : {&FWindowManager, &FServer})
        if (Process->state() != QProcess::NotRunning) {
            Process->terminate();
            if (!Process->waitForFinished(5000)) {
                Process->kill();
                Process->waitForFinished();
            }
        }
}

QStringList TXServer::Settings() const
{
    return {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=") + FDisplay};
}

QString TXServer::Run(const QString& Tool, const QStringList& Arguments) const
{
    QProcess Process;
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("DISPLAY"), FDisplay);
    Process.setProcessEnvironment(Env);
    Process.start(Tool, Arguments);
    Process.waitForFinished(10000);
    return QString::fromUtf8(Process.readAllStandardOutput());
}

QString TXServer::MainWindow(int Milliseconds) const
{
    QDeadlineTimer Deadline(Milliseconds);
    while (!Deadline.hasExpired()) {
        // Takes the first visible window named exactly "Tavlin"; the result is empty until one
        // exists.
        const QString Found = Run("xdotool", {"search", "--onlyvisible", "--name", "^Tavlin$"}).section(u'\n', 0, 0).trimmed();
        if (!Found.isEmpty())
            return Found;
        QTest::qWait(50);
    }
    return {};
}

QRect TXServer::ClientGeometry(const QString& Window) const
{
    const QString Info = Run("xwininfo", {"-id", Window});
    auto Field = [&](const char* Name) {
        const QRegularExpressionMatch Match = QRegularExpression(QLatin1String(Name) + QStringLiteral(":\\s+(-?\\d+)")).match(Info);
        // A missing field gives -9999.
        return Match.hasMatch() ? Match.captured(1).toInt() : -9999;
    };
    return {Field("Absolute upper-left X"), Field("Absolute upper-left Y"), Field("Width"), Field("Height")};
}

QMargins TXServer::FrameExtents(const QString& Window) const
{
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const QString Line = Run("xprop", {"-id", Window, "_NET_FRAME_EXTENTS"});
    const QStringList Values = Line.section(u'=', 1).split(u',', Qt::SkipEmptyParts);
    if (Values.size() != 4)
        return {};
    // xprop lists left, right, top, bottom, but QMargins takes left, top, right, bottom, hence
    // indices 0, 2, 1, 3. For example, "= 1, 2, 3, 4" gives left 1, top 3, right 2, bottom 4.
    return {Values[0].trimmed().toInt(), Values[2].trimmed().toInt(), Values[1].trimmed().toInt(), Values[3].trimmed().toInt()};
}

} // namespace testing_support
