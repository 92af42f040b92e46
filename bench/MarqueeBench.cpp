// Marquee benchmark: a 259 x 106 panel scrolling 34 credits-sized lines at
// an interval of 25 ms for 10 seconds, on Qt's offscreen platform and in an
// X server of its own (Xvfb), where the server's processor time counts too.
// Reports the processor time used and checks that every tick's paint stays
// inside the view rectangle. The floor, measured in the same run: a plain
// panel of the same size whose timer repaints one row every 25 ms, the least
// any one-pixel scroll must do.
//
//   marquee_bench [SECONDS]
//
// Targets: ours under 0.5 % of one core; the X server's under 0.5 %.

#include "BenchSupport.h"
#include "platform/Application.h"
#include "screens/ScrollU.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPaintEvent>
#include <QPainter>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

class TPaintCheck : public QObject {
public:
    QRect Expected;
    long Paints = 0, Outside = 0;
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint) {
            ++Paints;
            if (!Expected.contains(static_cast<QPaintEvent*>(Event)->rect()))
                ++Outside;
        }
        return false;
    }
};

} // namespace

namespace {

// Processor time of another process so far, in seconds.
double CpuSecondsOf(qint64 Pid)
{
    QFile Stat(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (!Stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray Line = Stat.readAll();
    // Fields after the command's closing parenthesis; utime and stime are
    // the 14th and 15th of the line.
    const QList<QByteArray> Fields = Line.mid(Line.lastIndexOf(')') + 2).split(' ');
    return (Fields.value(11).toDouble() + Fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// Runs this program again on Platform and passes on what it prints; its exit
// status says whether the targets were met.
bool RunOn(const char* Platform, const QString& Display, qint64 ServerPid, int Seconds, bool Floor = false)
{
    QProcess Child;
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    if (Floor)
        Env.insert(QStringLiteral("MARQUEE_BENCH_FLOOR"), QStringLiteral("1"));
    Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QLatin1String(Platform));
    Env.insert(QStringLiteral("MARQUEE_BENCH_CHILD"), QString::number(ServerPid));
    if (!Display.isEmpty())
        Env.insert(QStringLiteral("DISPLAY"), Display);
    Child.setProcessEnvironment(Env);
    Child.setProcessChannelMode(QProcess::ForwardedChannels);
    Child.start(QCoreApplication::applicationFilePath(), {QString::number(Seconds)});
    Child.waitForFinished(-1);
    return Child.exitStatus() == QProcess::NormalExit && Child.exitCode() == 0;
}

int Orchestrate(int Argc, char** Argv)
{
    QCoreApplication App(Argc, Argv);
    const int Seconds = Argc > 1 ? std::max(1, std::atoi(Argv[1])) : 10;
    const bool Offscreen = RunOn("offscreen", QString(), 0, Seconds);
    RunOn("offscreen", QString(), 0, Seconds, true);
    QProcess Server;
    Server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
    QByteArray Number;
    while (!Number.endsWith('\n') && Server.waitForReadyRead(10000))
        Number += Server.readAllStandardOutput();
    if (!Number.endsWith('\n')) {
        std::fprintf(stderr, "marquee_bench: Xvfb did not start\n");
        return 2;
    }
    const QString Display = u':' + QString::fromLatin1(Number.trimmed());
    const bool X = RunOn("xcb", Display, Server.processId(), Seconds);
    RunOn("xcb", Display, Server.processId(), Seconds, true);
    Server.terminate();
    Server.waitForFinished();
    return Offscreen && X ? 0 : 1;
}

// The floor's panel: white, one row repainted per tick.
class TFloorPanel : public QWidget {
public:
    explicit TFloorPanel(QWidget* Parent) : QWidget(Parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        Timer.setTimerType(Qt::PreciseTimer);
        Timer.setInterval(25);
        connect(&Timer, &QTimer::timeout, this, [this] { update(QRect(3, height() - 4, width() - 6, 1)); });
        Timer.start();
    }

protected:
    void paintEvent(QPaintEvent* Event) override
    {
        QPainter Painter(this);
        Painter.fillRect(Event->rect(), Qt::white);
    }

private:
    QTimer Timer;
};

struct TLoad {
    double Wall, Cpu, ServerCpu; // seconds; percent of one core
};

// Runs the event loop for Seconds and measures the processor time used, ours
// and the X server's.
TLoad RunFor(int Seconds, qint64 ServerPid)
{
    const double Before = CpuSeconds(), ServerBefore = ServerPid ? CpuSecondsOf(ServerPid) : 0;
    QElapsedTimer Clock;
    Clock.start();
    // A plain event loop: QTest::qWait would wake every 10 ms by itself.
    QEventLoop Loop;
    QTimer::singleShot(Seconds * 1000, Qt::PreciseTimer, &Loop, &QEventLoop::quit);
    Loop.exec();
    const double Wall = double(Clock.elapsed()) / 1000;
    return {Wall, (CpuSeconds() - Before) / Wall * 100, ServerPid ? (CpuSecondsOf(ServerPid) - ServerBefore) / Wall * 100 : 0};
}

int Floor(const qint64 ServerPid, int Seconds)
{
    QWidget Window;
    Window.resize(640, 480);
    auto* Panel = new TFloorPanel(&Window);
    Panel->setGeometry(354, 357, 259, 106);
    Window.show();
    if (!QTest::qWaitForWindowExposed(&Window))
        return 2;
    QTest::qWait(200);
    const TLoad Load = RunFor(Seconds, ServerPid);
    std::printf("  floor: CPU, ours %.2f %%", Load.Cpu);
    if (ServerPid)
        std::printf(", X server %.2f %%", Load.ServerCpu);
    std::printf(" (a plain panel repainting one row every 25 ms)\n");
    return 0;
}

} // namespace

int main(int Argc, char** Argv)
{
    if (qEnvironmentVariableIsEmpty("MARQUEE_BENCH_CHILD"))
        return Orchestrate(Argc, Argv);
    const qint64 ServerPid = qEnvironmentVariableIntValue("MARQUEE_BENCH_CHILD");
    TApplication App(Argc, Argv);
    const int Seconds = Argc > 1 ? std::max(1, std::atoi(Argv[1])) : 10;
    if (qEnvironmentVariableIsSet("MARQUEE_BENCH_FLOOR"))
        return Floor(ServerPid, Seconds);

    QWidget Window;
    Window.resize(640, 480);
    auto* Marquee = new TMarquee(&Window);
    Marquee->setGeometry(354, 357, 259, 106);
    Marquee->SetColour(Qt::white);
    QFont Font(QStringLiteral("Arial"));
    Font.setPixelSize(13);
    Marquee->setFont(Font);
    QStringList Lines;
    for (int i = 0; i < 34; ++i)
        Lines << (i % 3 == 2 ? QStringLiteral(" ") : QStringLiteral("Credits line %1: Somebody Someone").arg(i + 1));
    Marquee->SetItems(Lines);
    Marquee->SetInterval(25);
    Window.show();
    if (!QTest::qWaitForWindowExposed(&Window))
        return 2;
    Marquee->StartScroll();
    QTest::qWait(200);

    TPaintCheck Check;
    Check.Expected = Marquee->ViewRect;
    Marquee->installEventFilter(&Check);
    const auto [Wall, Cpu, ServerCpu] = RunFor(Seconds, ServerPid);
    Marquee->removeEventFilter(&Check);

    std::printf("%s: marquee 259 x 106, 34 lines, interval 25 ms, %.1f s\n", qgetenv("QT_QPA_PLATFORM").constData(), Wall);
    std::printf("  paints          %ld (%.1f per second), outside the view rectangle %ld\n", Check.Paints, Check.Paints / Wall, Check.Outside);
    std::printf("  CPU, ours       %.2f %% of one core (target < 0.5)\n", Cpu);
    if (ServerPid)
        std::printf("  CPU, X server   %.2f %% of one core (target < 0.5)\n", ServerCpu);
    return Cpu < 0.5 && ServerCpu < 0.5 && Check.Outside == 0 ? 0 : 1;
}
