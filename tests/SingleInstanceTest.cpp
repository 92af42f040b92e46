// The start-up lock and the bring-forward of a running copy, in-process.

#include "TestSupport.h"
#include "platform/Automation.h"
#include "platform/SingleInstance.h"

#include <QElapsedTimer>
#include <QSysInfo>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cstring>
#include <future>

#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Asks for the window from another thread while this one answers.
bool AskForWindow(const QString& ClassName, const QString& Caption)
{
    // The request runs on another thread while this one processes events every 5 ms, because the
    // beacon that answers was created on this thread and needs its event loop; a last
    // processEvents delivers anything the answer queued before the result is read.
    auto Asked = std::async(std::launch::async, [&] { return platform::BringRunningWindowForward(ClassName, Caption); });
    while (Asked.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return Asked.get();
}

} // namespace

TEST(SingleInstance, LockIsHeldUntilReleasedAndADeadHolderCountsAsGone)
{
    // A second lock of the same name cannot be taken while the first holds it, so its 300 ms wait
    // runs out; it succeeds once First releases.
    platform::TStartupLock First(QStringLiteral("TestLock"));
    ASSERT_TRUE(First.Wait(1000));
    platform::TStartupLock Second(QStringLiteral("TestLock"));
    EXPECT_FALSE(Second.Wait(300));
    First.Release();
    EXPECT_TRUE(Second.Wait(1000));
    Second.Release();

    // A lock file left by a process that has ended.
    QProcess Ended;
    // The finished sleep process supplies a pid that has ended; the lock file written for it holds
    // that pid, a program name and this host's name, one per line.
    Ended.start(QStringLiteral("sleep"), {QStringLiteral("0.1")});
    ASSERT_TRUE(Ended.waitForStarted());
    const qint64 DeadPid = Ended.processId();
    ASSERT_TRUE(Ended.waitForFinished());
    testing_support::WriteBytes(platform::RuntimeFolder() + QStringLiteral("DeadLock.lock"),
                                QByteArray::number(DeadPid) + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    platform::TStartupLock Third(QStringLiteral("DeadLock"));
    // Third has to treat the recorded holder as gone and take the lock within 3 s.
    EXPECT_TRUE(Third.Wait(3000));
}

TEST(SingleInstance, RunningWindowIsRaisedOrRestoredOnRequest)
{
    // With no window registered under these names, the request returns false.
    EXPECT_FALSE(AskForWindow(QStringLiteral("TfrmNone"), QStringLiteral("Nobody")));

    QWidget Window;
    Window.resize(100, 100);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    new platform::TWindowBeacon(&Window, QStringLiteral("TfrmTest"), QStringLiteral("Test"));

    automation::ClearRecorded();
    EXPECT_TRUE(AskForWindow(QStringLiteral("TfrmTest"), QStringLiteral("Test")));
    EXPECT_TRUE(automation::Recorded().contains(QStringLiteral("bring-forward raised")));

    // Once minimised, the window must be restored rather than only raised, which the recorded
    // event tells apart.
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
    // Collect is installed for this object's lifetime and the previous handler is put back on
    // destruction; Seen is static because the handler is a plain function with no object to write
    // to.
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
    // Seen outlives every instance, so it is emptied here before the lock is made.
    TWarnings::Seen.clear();
    // The folder given ends in a slash but names a plain file, so no lock file can be created
    // beneath it.
    platform::TStartupLock Lock(NotAFolder + u'/', QStringLiteral("SingleInstanceProgramHMutex"));
    QElapsedTimer Clock;
    Clock.start();
    // Wait must succeed well within 1 s instead of retrying for up to 10 s, and exactly one
    // warning must name the lock path and say start-up goes on.
    EXPECT_TRUE(Lock.Wait(10000));
    EXPECT_LT(Clock.elapsed(), 1000) << "an error is not waited out like a busy lock";
    ASSERT_EQ(TWarnings::Seen.size(), 1);
    EXPECT_TRUE(TWarnings::Seen[0].contains(NotAFolder + QStringLiteral("/SingleInstanceProgramHMutex.lock"))) << TWarnings::Seen[0].toStdString();
    EXPECT_TRUE(TWarnings::Seen[0].contains(QStringLiteral("starting without it"))) << TWarnings::Seen[0].toStdString();
    Lock.Release();
}

namespace {

// Sets an environment variable for as long as it lives.
class TSetting {
public:
    // Keeps both whether the variable was set and its old value, so the destructor can tell an
    // empty value from an unset one and restore either.
    TSetting(const char* Name, const QByteArray& Value) : FName(Name), FOld(qgetenv(Name)), FHad(qEnvironmentVariableIsSet(Name))
    {
        qputenv(Name, Value);
    }
    ~TSetting()
    {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }

private:
    const char* FName;
    QByteArray FOld;
    bool FHad;
};

bool PrivateFolderOfThisUser(const QString& Folder)
{
    // lstat does not follow links, so a symbolic link fails S_ISDIR; the folder must also be owned
    // by this user with mode exactly 0700.
    struct stat Info {};
    return ::lstat(QFile::encodeName(Folder).constData(), &Info) == 0 && S_ISDIR(Info.st_mode) && Info.st_uid == ::getuid() &&
           (Info.st_mode & 0777) == 0700;
}

} // namespace

TEST(SingleInstance, TheRuntimeFolderIsNeverOneOthersCanReach)
{
    QTemporaryDir Home, Elsewhere;
    TSetting HomeSetting("HOME", Home.path().toUtf8());
    TSetting NoCache("XDG_CACHE_HOME", QByteArray());
    // With HOME set and XDG_CACHE_HOME empty, the fallback folder is expected at
    // HOME/.cache/tavlin/runtime/.
    const QString Own = Home.path() + QStringLiteral("/.cache/tavlin/runtime/");

    const QString Open = Elsewhere.filePath("open"), Linked = Elsewhere.filePath("linked"), Private = Elsewhere.filePath("private");
    ASSERT_TRUE(QDir().mkpath(Open));
    ::chmod(QFile::encodeName(Open).constData(), 0777);
    ASSERT_TRUE(QDir().mkpath(Private));
    ::chmod(QFile::encodeName(Private).constData(), 0700);
    ASSERT_TRUE(QFile::link(Private, Linked));
    struct TCase {
        const char* Name;
        QString Runtime;
        QString Expected;
    };
    // Only a real directory private to this user is used as given, with a slash added; an open
    // folder, a link to a private one, a missing path or no setting all fall back to Own.
    std::vector<TCase> Cases = {
        {"private and ours", Private, Private + u'/'},
        {"open to everyone", Open, Own},
        {"a link to a private folder", Linked, Own},
        {"missing", Elsewhere.filePath("none"), Own},
        {"not set", QString(), Own},
    };
    // Another user's folder (root can hand one over).
    if (::getuid() == 0) {
        const QString Foreign = Elsewhere.filePath("foreign");
        ASSERT_TRUE(QDir().mkpath(Foreign));
        ::chmod(QFile::encodeName(Foreign).constData(), 0700);
        // As root, handing the folder to uid and gid 65534 makes it belong to a user other than
        // this one.
        ASSERT_EQ(::chown(QFile::encodeName(Foreign).constData(), 65534, 65534), 0);
        Cases.push_back({"another user's", Foreign, Own});
    }
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TSetting Runtime("XDG_RUNTIME_DIR", Case.Runtime.toUtf8());
        // Setting an empty value would still leave the variable set, so the "not set" case removes
        // it; TSetting puts back the earlier state at the end of the pass.
        if (Case.Runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(platform::RuntimeFolder(), Case.Expected);
        // Whichever folder is chosen, including a freshly made fallback, must end up as this
        // user's private directory.
        EXPECT_TRUE(PrivateFolderOfThisUser(platform::RuntimeFolder()));
    }

    // Our own fallback folder, made by someone else first, is refused too:
    // then there is no lock and no beacon rather than a shared one.
    if (::getuid() == 0) {
        TSetting Runtime("XDG_RUNTIME_DIR", Open.toUtf8());
        QDir(Own).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(Own));
        ASSERT_EQ(::chown(QFile::encodeName(Own).constData(), 65534, 65534), 0);
        // The runtime variable points at an open folder, so the fallback is used; because the
        // fallback belongs to someone else, RuntimeFolder gives an empty string.
        EXPECT_EQ(platform::RuntimeFolder(), QString());
        platform::TStartupLock Lock(QStringLiteral("SingleInstanceProgramHMutex"));
        // Without a usable folder the lock is skipped rather than shared, and the bring-forward
        // request finds no running copy.
        EXPECT_TRUE(Lock.Wait(10000)) << "starts without a lock rather than not at all";
        EXPECT_FALSE(platform::BringRunningWindowForward(QStringLiteral("TfrmTavlin"), QStringLiteral("Tavlin")));
    }
}

TEST(SingleInstance, ABeaconAnsweredByAnotherUserCountsAsNoRunningCopy)
{
    // Only root can switch the child process to another user id.
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to run a listener as another user";
    QTemporaryDir Shared;
    ::chmod(QFile::encodeName(Shared.path()).constData(), 0777);
    const QString Folder = Shared.path() + u'/';
    const QByteArray Path = QFile::encodeName(Folder + QStringLiteral("TfrmTavlin-Tavlin.window"));
    // The pipe lets the child report that it is listening before the parent asks, so the request
    // cannot fail merely because no socket exists yet.
    int Ready[2];
    ASSERT_EQ(::pipe(Ready), 0);
    // Another user's process listens where our window would, and answers.
    const pid_t Child = ::fork();
    if (Child == 0) {
        // If the switch to uid and gid 65534 fails the child exits without writing, and the
        // parent's read sees end of file.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(1);
        const int Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        // The address was zero-initialised, so the copied name stays terminated as long as it is
        // shorter than sun_path.
        std::memcpy(Address.sun_path, Path.constData(), std::size_t(Path.size()));
        if (::bind(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof Address) != 0 || ::listen(Fd, 4) != 0)
            ::_exit(2);
        [[maybe_unused]] auto Written = ::write(Ready[1], "r", 1);
        // Answers every connection with "done\n" and never returns; the parent ends it with
        // SIGKILL and reaps it with waitpid.
        for (;;) {
            const int Peer = ::accept(Fd, nullptr, nullptr);
            char Buffer[32];
            [[maybe_unused]] auto Got = ::read(Peer, Buffer, sizeof Buffer);
            Written = ::write(Peer, "done\n", 5);
            ::close(Peer);
        }
    }
    ASSERT_GT(Child, 0);
    ::close(Ready[1]);
    char Byte = 0;
    // The parent closed its write end first, so a child that exits without writing makes this read
    // return 0 instead of blocking.
    const bool Listening = ::read(Ready[0], &Byte, 1) == 1;
    ::close(Ready[0]);
    EXPECT_TRUE(Listening);
    if (Listening) {
        // Although something answers at the expected socket, the request must fail because the
        // listener belongs to another user.
        EXPECT_FALSE(platform::BringRunningWindowForward(Folder, QStringLiteral("TfrmTavlin"), QStringLiteral("Tavlin")));
    }
    ::kill(Child, SIGKILL);
    ::waitpid(Child, nullptr, 0);
}
