// The start-up lock and the bring-forward of a running copy, in-process.

#include "TestSupport.h"
#include "platform/Automation.h"
#include "platform/SingleInstance.h"

#include <QElapsedTimer>
#include <QSysInfo>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <future>

#include <gtest/gtest.h>

namespace {

// Asks for the window from another thread while this one answers.
bool AskForWindow(const QString& ClassName, const QString& Caption)
{
    auto Asked = std::async(std::launch::async, [&] { return platform::BringRunningWindowForward(ClassName, Caption); });
    while (Asked.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return Asked.get();
}

} // namespace

TEST(SingleInstance, LockIsHeldUntilReleasedAndADeadHolderCountsAsGone)
{
    platform::TStartupLock First(QStringLiteral("TestLock"));
    ASSERT_TRUE(First.Wait(1000));
    platform::TStartupLock Second(QStringLiteral("TestLock"));
    EXPECT_FALSE(Second.Wait(300));
    First.Release();
    EXPECT_TRUE(Second.Wait(1000));
    Second.Release();

    // A lock file left by a process that has ended.
    QProcess Ended;
    Ended.start(QStringLiteral("sleep"), {QStringLiteral("0.1")});
    ASSERT_TRUE(Ended.waitForStarted());
    const qint64 DeadPid = Ended.processId();
    ASSERT_TRUE(Ended.waitForFinished());
    testing_support::WriteBytes(platform::RuntimeFolder() + QStringLiteral("DeadLock.lock"),
                                QByteArray::number(DeadPid) + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    platform::TStartupLock Third(QStringLiteral("DeadLock"));
    EXPECT_TRUE(Third.Wait(3000));
}

TEST(SingleInstance, RunningWindowIsRaisedOrRestoredOnRequest)
{
    EXPECT_FALSE(AskForWindow(QStringLiteral("TfrmNone"), QStringLiteral("Nobody")));

    QWidget Window;
    Window.resize(100, 100);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    new platform::TWindowBeacon(&Window, QStringLiteral("TfrmTest"), QStringLiteral("Test"));

    automation::ClearRecorded();
    EXPECT_TRUE(AskForWindow(QStringLiteral("TfrmTest"), QStringLiteral("Test")));
    EXPECT_TRUE(automation::Recorded().contains(QStringLiteral("bring-forward raised")));

    Window.showMinimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Window.isMinimized());
    automation::ClearRecorded();
    EXPECT_TRUE(AskForWindow(QStringLiteral("TfrmTest"), QStringLiteral("Test")));
    EXPECT_TRUE(automation::Recorded().contains(QStringLiteral("bring-forward restored")));
    EXPECT_FALSE(Window.isMinimized());
}

namespace {

// Collects what the program writes as warnings while it lives.
class TWarnings {
public:
    TWarnings() { Previous = qInstallMessageHandler(&Collect); }
    ~TWarnings() { qInstallMessageHandler(Previous); }
    static inline QStringList Seen;

private:
    QtMessageHandler Previous;
    static void Collect(QtMsgType, const QMessageLogContext&, const QString& Message) { Seen << Message; }
};

} // namespace

TEST(SingleInstance, ALockThatCannotBeUsedAtAllLetsStartUpGoOnAndSaysWhy)
{
    QTemporaryDir Dir;
    // A folder that is a plain file: the lock file cannot be made at all.
    const QString NotAFolder = Dir.filePath(QStringLiteral("plain-file"));
    testing_support::WriteBytes(NotAFolder, "x");
    TWarnings Warnings;
    TWarnings::Seen.clear();
    platform::TStartupLock Lock(NotAFolder + u'/', QStringLiteral("SingleInstanceProgramHMutex"));
    QElapsedTimer Clock;
    Clock.start();
    EXPECT_TRUE(Lock.Wait(10000));
    EXPECT_LT(Clock.elapsed(), 1000) << "an error is not waited out like a busy lock";
    ASSERT_EQ(TWarnings::Seen.size(), 1);
    EXPECT_TRUE(TWarnings::Seen[0].contains(NotAFolder + QStringLiteral("/SingleInstanceProgramHMutex.lock"))) << TWarnings::Seen[0].toStdString();
    EXPECT_TRUE(TWarnings::Seen[0].contains(QStringLiteral("starting without it"))) << TWarnings::Seen[0].toStdString();
    Lock.Release();
}
