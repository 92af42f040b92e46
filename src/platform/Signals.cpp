#include "Signals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int Handled[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> ReceivedSignal{0};
int WakePipe[2] = {-1, -1};

// Runs in the signal's context: only async-signal-safe calls.
void OnSignal(int Signal)
{
    const int SavedErrno = errno;
    int Expected = 0;
    ReceivedSignal.compare_exchange_strong(Expected, Signal);
    const char Byte = char(Signal);
    [[maybe_unused]] const auto Written = ::write(WakePipe[1], &Byte, 1);
    errno = SavedErrno;
}

} // namespace

bool EndRequested()
{
    return ReceivedSignal.load() != 0;
}

int TEndSignals::Received()
{
    return ReceivedSignal.load();
}

TEndSignals::TEndSignals(QObject* Parent) : QObject(Parent)
{
    if (::pipe2(WakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    FNotifier = new QSocketNotifier(WakePipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TEndSignals::Deliver);
    struct sigaction Action {};
    Action.sa_handler = &OnSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    for (const int Signal : Handled)
        ::sigaction(Signal, &Action, nullptr);
}

TEndSignals::~TEndSignals()
{
    // The handlers stay: a signal that arrives while the program cleans up
    // is only recorded, and EndAsSignalled acts on it once the cleaning is
    // done. The pipe stays open for them until the process ends.
    if (FNotifier)
        FNotifier->setEnabled(false);
}

void TEndSignals::Deliver()
{
    char Bytes[16];
    while (::read(WakePipe[0], Bytes, sizeof Bytes) > 0) {
    }
    emit EndRequest(ReceivedSignal.load());
}

void TEndSignals::EndAsSignalled()
{
    const int Signal = ReceivedSignal.load();
    if (Signal == 0)
        return;
    std::signal(Signal, SIG_DFL);
    sigset_t Unblock;
    sigemptyset(&Unblock);
    sigaddset(&Unblock, Signal);
    ::sigprocmask(SIG_UNBLOCK, &Unblock, nullptr);
    std::raise(Signal);
}

} // namespace platform
