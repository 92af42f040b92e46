#include "SingleInstance.h"

#include "Automation.h"
#include "Signals.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

QString SocketPath(const QString& Folder, const QString& ClassName, const QString& Caption)
{
    return Folder.isEmpty() ? QString() : Folder + ClassName + u'-' + Caption + QStringLiteral(".window");
}

// A folder only this user can reach: a real folder (not a link to one),
// owned by this user, with no permissions for anyone else.
bool IsPrivateFolder(const QString& Folder)
{
    struct stat Info {};
    return ::lstat(QFile::encodeName(Folder).constData(), &Info) == 0 && S_ISDIR(Info.st_mode) && Info.st_uid == ::getuid() &&
           (Info.st_mode & 077) == 0;
}

QString WithSeparator(const QString& Folder)
{
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

const QByteArray ForwardRequest = "forward\n";
const QByteArray ForwardReply = "done\n";

const char* LockErrorText(const QLockFile& Lock)
{
    switch (Lock.error()) {
    case QLockFile::PermissionError: return "no permission to create it";
    case QLockFile::UnknownError: return "the file cannot be created";
    default: return "unexpected error";
    }
}

} // namespace

QString RuntimeFolder()
{
    // Never a folder shared with other users (such as /tmp): whoever can
    // write there could hold the lock or answer for our window.
    const QString Runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!Runtime.isEmpty() && IsPrivateFolder(Runtime))
        return WithSeparator(Runtime);
    QString Cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (Cache.isEmpty() || !QDir::isAbsolutePath(Cache))
        Cache = QDir::homePath() + QStringLiteral("/.cache");
    const QString Own = Cache + QStringLiteral("/tavlin/runtime");
    QDir().mkpath(Cache + QStringLiteral("/tavlin"));
    ::mkdir(QFile::encodeName(Own).constData(), 0700);
    if (IsPrivateFolder(Own))
        return WithSeparator(Own);
    return {};
}

TStartupLock::TStartupLock(const QString& Name) : TStartupLock(RuntimeFolder(), Name) {}

TStartupLock::TStartupLock(const QString& Folder, const QString& Name)
    : FPath(Folder.isEmpty() ? QString() : Folder + Name + QStringLiteral(".lock"))
{
    if (FPath.isEmpty())
        return;
    FLock = std::make_unique<QLockFile>(FPath);
    // Only a dead holder frees the lock; a copy that is slow to start (say,
    // waiting on a notice) keeps it however long that takes.
    FLock->setStaleLockTime(0);
}

TStartupLock::~TStartupLock() = default;

bool TStartupLock::Wait(int Milliseconds)
{
    // Waited for in short slices, so that a request to end (Ctrl+C while a
    // copy waits for another one to start) is not held up.
    if (!FLock) {
        qWarning("No private runtime folder for the start-up lock; starting without it.");
        return true;
    }
    QDeadlineTimer Deadline(Milliseconds);
    for (;;) {
        if (FLock->tryLock(int(std::min<qint64>(100, Deadline.remainingTime()))))
            return true;
        if (FLock->error() != QLockFile::LockFailedError) {
            // A lock that cannot be used at all (a folder we may not write,
            // a full disk) must not keep the menu from starting: go on
            // without it, and say why.
            qWarning("The start-up lock %s cannot be used (%s); starting without it.", qPrintable(FPath), LockErrorText(*FLock));
            return true;
        }
        if (Deadline.hasExpired() || EndRequested())
            return false;
    }
}

void TStartupLock::Release()
{
    if (FLock)
        FLock->unlock();
}

namespace {

sockaddr_un SocketAddress(const QString& Path)
{
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const QByteArray Native = QFile::encodeName(Path);
    std::strncpy(Address.sun_path, Native.constData(), sizeof Address.sun_path - 1);
    return Address;
}

bool PeerIsThisUser(int Fd)
{
    ucred Credentials{};
    socklen_t Length = sizeof Credentials;
    return ::getsockopt(Fd, SOL_SOCKET, SO_PEERCRED, &Credentials, &Length) == 0 && Credentials.uid == ::getuid();
}

bool WaitFor(int Fd, short Events, int Milliseconds)
{
    pollfd Poll{Fd, Events, 0};
    return ::poll(&Poll, 1, Milliseconds) == 1 && (Poll.revents & Events);
}

} // namespace

bool BringRunningWindowForward(const QString& ClassName, const QString& Caption)
{
    return BringRunningWindowForward(RuntimeFolder(), ClassName, Caption);
}

bool BringRunningWindowForward(const QString& Folder, const QString& ClassName, const QString& Caption)
{
    const QString Path = SocketPath(Folder, ClassName, Caption);
    if (Path.isEmpty())
        return false;
    const int Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Fd < 0)
        return false;
    const sockaddr_un Address = SocketAddress(Path);
    // A socket that answers for another user is not our running copy.
    if (::connect(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0 || !PeerIsThisUser(Fd)) {
        ::close(Fd);
        return false;
    }
    if (::send(Fd, ForwardRequest.constData(), std::size_t(ForwardRequest.size()), MSG_NOSIGNAL) > 0 && WaitFor(Fd, POLLIN, 5000)) {
        // The reply only says the window took the request; a busy window (one
        // playing its quit sound, say) still counts as found.
        char Reply[16];
        [[maybe_unused]] const auto Got = ::recv(Fd, Reply, sizeof Reply, 0);
    }
    ::close(Fd);
    return true;
}

TWindowBeacon::TWindowBeacon(QWidget* Window, const QString& ClassName, const QString& Caption)
    : QObject(Window), FWindow(Window), FPath(SocketPath(RuntimeFolder(), ClassName, Caption))
{
    if (FPath.isEmpty()) {
        qWarning("No private runtime folder: a second copy will not find this window.");
        return;
    }
    // A socket left by a copy that died is in the way; the start-up lock
    // makes sure no live copy owns it at this point.
    QFile::remove(FPath);
    FListener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const sockaddr_un Address = SocketAddress(FPath);
    const mode_t OldMask = ::umask(0077);
    const bool Bound = FListener >= 0 && ::bind(FListener, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) == 0;
    ::umask(OldMask);
    if (!Bound || ::listen(FListener, 8) != 0) {
        qWarning("Cannot listen on %s: %s", qPrintable(FPath), std::strerror(errno));
        return;
    }
    FNotifier = new QSocketNotifier(FListener, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TWindowBeacon::Accept);
}

TWindowBeacon::~TWindowBeacon()
{
    while (!FPeers.empty())
        Drop(FPeers.begin()->first);
    if (FListener >= 0) {
        ::close(FListener);
        QFile::remove(FPath);
    }
}

void TWindowBeacon::Accept()
{
    for (;;) {
        const int Peer = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (Peer < 0)
            return;
        // Only the same user's copies may move this window.
        if (!PeerIsThisUser(Peer)) {
            ::close(Peer);
            continue;
        }
        auto* Notifier = new QSocketNotifier(Peer, QSocketNotifier::Read, this);
        FPeers[Peer] = Notifier;
        connect(Notifier, &QSocketNotifier::activated, this, [this, Peer] { Read(Peer); });
    }
}

void TWindowBeacon::Read(int Peer)
{
    char Buffer[32];
    const auto Got = ::recv(Peer, Buffer, sizeof Buffer, 0);
    if (Got > 0 && QByteArray(Buffer, int(Got)) == ForwardRequest) {
        BringForward();
        ::send(Peer, ForwardReply.constData(), std::size_t(ForwardReply.size()), MSG_NOSIGNAL);
    }
    Drop(Peer);
}

void TWindowBeacon::Drop(int Peer)
{
    const auto It = FPeers.find(Peer);
    if (It == FPeers.end())
        return;
    It->second->setEnabled(false);
    It->second->deleteLater();
    FPeers.erase(It);
    ::close(Peer);
}

void TWindowBeacon::BringForward()
{
    if (FWindow->isMinimized()) {
        FWindow->showNormal();
        automation::Record("bring-forward restored");
    } else {
        FWindow->raise();
        FWindow->activateWindow();
        automation::Record("bring-forward raised");
    }
}

} // namespace platform
