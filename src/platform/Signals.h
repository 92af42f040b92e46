#pragma once
// The requests to end that come from outside the window: SIGTERM (logging
// out, shutting down, kill), SIGINT (Ctrl+C in a terminal) and SIGHUP (the
// terminal gone). Each is turned into an ordinary event of the message loop,
// so the program ends the way it does when its window is closed: forms freed,
// threads joined, lock and beacon released.

#include <QObject>

class QSocketNotifier;

namespace platform {

// True once an end request has arrived. Code that blocks the message loop
// for a while (a sound played to its end, the start-up lock's wait) looks at
// it and gives up early.
bool EndRequested();

class TEndSignals : public QObject {
    Q_OBJECT

public:
    // Takes over the three signals for the rest of the process: only one may
    // ever be made. Signals that arrive after its end are still recorded.
    explicit TEndSignals(QObject* Parent = nullptr);
    ~TEndSignals() override;

    // The signal that asked the program to end, or 0.
    static int Received();
    // Once everything is cleaned up: ends the process with the default action
    // of the signal received, so whoever started the program sees it ended by
    // that signal (status 128 + the signal's number in a shell). Returns when
    // no signal arrived.
    static void EndAsSignalled();

signals:
    void EndRequest(int Signal);

private:
    QSocketNotifier* FNotifier = nullptr;
    void Deliver();
};

} // namespace platform
