#include "SingleInstance.h"

#include "Automation.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>

namespace platform {
namespace {

QString SocketPath(const QString& ClassName, const QString& Caption)
{
    return RuntimeFolder() + ClassName + u'-' + Caption + QStringLiteral(".window");
}

const QByteArray ForwardRequest = "forward\n";
const QByteArray ForwardReply = "done\n";

} // namespace

QString RuntimeFolder()
{
    QString Folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (Folder.isEmpty())
        Folder = QDir::tempPath();
    QDir().mkpath(Folder);
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

TStartupLock::TStartupLock(const QString& Name)
    : FLock(std::make_unique<QLockFile>(RuntimeFolder() + Name + QStringLiteral(".lock")))
{
    // Only a dead holder frees the lock; a copy that is slow to start (say,
    // waiting on a notice) keeps it however long that takes.
    FLock->setStaleLockTime(0);
}

TStartupLock::~TStartupLock() = default;

bool TStartupLock::Wait(int Milliseconds)
{
    return FLock->tryLock(Milliseconds);
}

void TStartupLock::Release()
{
    FLock->unlock();
}

bool BringRunningWindowForward(const QString& ClassName, const QString& Caption)
{
    QLocalSocket Socket;
    Socket.connectToServer(SocketPath(ClassName, Caption));
    if (!Socket.waitForConnected(2000))
        return false;
    Socket.write(ForwardRequest);
    Socket.waitForBytesWritten(2000);
    // The reply only says the window took the request; a busy window (one
    // playing its quit sound, say) still counts as found.
    Socket.waitForReadyRead(5000);
    return true;
}

TWindowBeacon::TWindowBeacon(QWidget* Window, const QString& ClassName, const QString& Caption)
    : QObject(Window), FWindow(Window), FServer(new QLocalServer(this))
{
    const QString Path = SocketPath(ClassName, Caption);
    // A socket left by a copy that died is in the way; the start-up lock
    // makes sure no live copy owns it at this point.
    QLocalServer::removeServer(Path);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(Path))
        qWarning("Cannot listen on %s: %s", qPrintable(Path), qPrintable(FServer->errorString()));
    connect(FServer, &QLocalServer::newConnection, this, &TWindowBeacon::Answer);
}

TWindowBeacon::~TWindowBeacon()
{
    FServer->close();
}

void TWindowBeacon::Answer()
{
    while (QLocalSocket* Peer = FServer->nextPendingConnection()) {
        connect(Peer, &QLocalSocket::disconnected, Peer, &QObject::deleteLater);
        connect(Peer, &QLocalSocket::readyRead, this, [this, Peer] {
            if (!Peer->canReadLine())
                return;
            if (Peer->readLine() != ForwardRequest) {
                Peer->disconnectFromServer();
                return;
            }
            if (FWindow->isMinimized()) {
                FWindow->showNormal();
                automation::Record("bring-forward restored");
            } else {
                FWindow->raise();
                FWindow->activateWindow();
                automation::Record("bring-forward raised");
            }
            Peer->write(ForwardReply);
            Peer->flush();
        });
    }
}

} // namespace platform
