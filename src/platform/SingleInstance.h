#pragma once
// What keeps two copies of the program from starting together, and lets a
// second copy find the first one's window and bring it forward.
//
// The start-up lock is a per-user lock file; a lock whose holder has died
// counts as free. The running copy's window listens on a per-user Unix
// socket named after its class and caption, and answers only copies run by
// the same user; a second copy asks it to come forward through that socket.

#include <QLockFile>
#include <QObject>
#include <QString>

#include <map>
#include <memory>

class QSocketNotifier;
class QWidget;

namespace platform {

// The per-user folder for the lock and the socket: $XDG_RUNTIME_DIR when it
// is a real folder owned by this user and closed to others, else a private
// folder of ours in the user's cache folder; empty when neither can be had.
QString RuntimeFolder();

class TStartupLock {
public:
    explicit TStartupLock(const QString& Name);
    TStartupLock(const QString& Folder, const QString& Name);
    ~TStartupLock();
    // True once the lock is held, or when it cannot be used at all (said on
    // standard error); false when Milliseconds passed first, or the program
    // was asked to end while waiting.
    bool Wait(int Milliseconds);
    void Release();

private:
    QString FPath;
    std::unique_ptr<QLockFile> FLock;
};

// FindWindow and bring it forward: true when a running window with this class
// and caption was found (and asked to come forward), false when there is none.
// A window whose socket is answered by another user's process counts as none.
bool BringRunningWindowForward(const QString& ClassName, const QString& Caption);
bool BringRunningWindowForward(const QString& Folder, const QString& ClassName, const QString& Caption);

// Makes Window findable by BringRunningWindowForward: a request restores it
// when minimized, else raises and activates it.
class TWindowBeacon : public QObject {
    Q_OBJECT

public:
    TWindowBeacon(QWidget* Window, const QString& ClassName, const QString& Caption);
    ~TWindowBeacon() override;

private:
    QWidget* FWindow;
    QString FPath;
    int FListener = -1;
    QSocketNotifier* FNotifier = nullptr;
    std::map<int, QSocketNotifier*> FPeers;
    void Accept();
    void Read(int Peer);
    void Drop(int Peer);
    void BringForward();
};

} // namespace platform
