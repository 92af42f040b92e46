// Mouse storm: 100,000 pointer moves across the group buttons, the bar and
// the bare screen picture of the real main window (offscreen, sample disc),
// counting state changes and repaints, and timing each handled move against
// a bare widget that receives the same moves in the same run.
//
// Targets: exactly one repaint per real state change and none otherwise;
// median cost per move at most twice the bare widget's.

#include "mainscreen/Main.h"
#include "platform/Application.h"
#include "startup/GlobalsU.h"
#include "templates/LaunchF.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

std::vector<QPoint> StormPath(int Moves)
{
    std::vector<QPoint> Waypoints{{600, 30}};
    for (const QPoint P : {QPoint(73, 188), QPoint(75, 218), QPoint(73, 248), QPoint(73, 278), QPoint(74, 85)})
        Waypoints.push_back(P);
    for (int i = 1; i <= 10; ++i)
        Waypoints.push_back({283, 35 * i + 90});
    Waypoints.push_back({500, 300});
    std::vector<QPoint> Path;
    for (std::size_t w = 0; Path.size() < std::size_t(Moves); w = (w + 1) % Waypoints.size()) {
        const QPoint From = Waypoints[w], To = Waypoints[(w + 1) % Waypoints.size()];
        for (int Step = 0; Step < 12 && Path.size() < std::size_t(Moves); ++Step)
            Path.push_back(From + (To - From) * Step / 12);
    }
    return Path;
}

double Median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    return V[V.size() / 2];
}

// Nanoseconds each move took to be delivered, handled and painted.
std::vector<double> TimeMoves(QWindow* Window, const std::vector<QPoint>& Path, const std::function<void()>& AfterMove)
{
    std::vector<double> PerMove;
    PerMove.reserve(Path.size());
    QElapsedTimer Clock;
    for (const QPoint& P : Path) {
        Clock.start();
        QTest::mouseMove(Window, P);
        QCoreApplication::processEvents();
        PerMove.push_back(double(Clock.nsecsElapsed()));
        if (AfterMove)
            AfterMove();
    }
    return PerMove;
}

double Mean(const std::vector<double>& V)
{
    double Sum = 0;
    for (double X : V)
        Sum += X;
    return Sum / double(V.size());
}

} // namespace

int main(int Argc, char** Argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication App(Argc, Argv);
    const int Moves = Argc > 1 ? std::max(1000, std::atoi(Argv[1])) : 100000;
    const std::vector<QPoint> Path = StormPath(Moves);

    QDir::setCurrent(QStringLiteral(SAMPLE_DISC_DIR));
    CreateSharedBackgrounds();
    Application->CreateForm(frmTavlin);
    Application->CreateForm(Launcher);
    frmTavlin->ButtonLoadThread->WaitFor();
    frmTavlin->show();
    QTest::qWaitForWindowExposed(frmTavlin);
    frmTavlin->tmrStartupTimer(nullptr);
    QTest::qWait(50);

    // Every control whose look depends on a recorded state.
    std::vector<std::pair<TImage*, std::function<int()>>> Watched;
    for (int i = 1; i <= 10; ++i)
        Watched.emplace_back(frmTavlin->GroupButton(i), [i] { return int(frmTavlin->GroupButton(i)->PaintState); });
    for (int Tag = 1; Tag <= 5; ++Tag)
        Watched.emplace_back(frmTavlin->NavButton(Tag), [Tag] { return int(frmTavlin->NavStates[std::size_t(Tag)]); });
    std::vector<int> States, Paints;
    for (auto& [Image, State] : Watched) {
        States.push_back(State());
        Paints.push_back(Image->PaintCount());
    }
    long Changes = 0, Extra = 0, Missing = 0;
    auto Check = [&] {
        for (std::size_t w = 0; w < Watched.size(); ++w) {
            const int State = Watched[w].second(), Painted = Watched[w].first->PaintCount();
            const int Expected = State != States[w] ? 1 : 0;
            Changes += Expected;
            Extra += std::max(0, Painted - Paints[w] - Expected);
            Missing += std::max(0, Expected - (Painted - Paints[w]));
            States[w] = State;
            Paints[w] = Painted;
        }
    };
    const std::vector<double> Menu = TimeMoves(frmTavlin->windowHandle(), Path, Check);

    QWidget Bare;
    Bare.setMouseTracking(true);
    Bare.setFixedSize(640, 480);
    Bare.show();
    QTest::qWaitForWindowExposed(&Bare);
    const std::vector<double> Floor = TimeMoves(Bare.windowHandle(), Path, {});

    const double Ratio = Median(Menu) / Median(Floor);
    std::printf("moves             %d\n", Moves);
    std::printf("state changes     %ld, repaints beyond them %ld, missing %ld (target: 0 and 0)\n", Changes, Extra, Missing);
    std::printf("cost per move     median: menu %.1f us, bare widget %.1f us, ratio %.2f (target <= 2)\n", Median(Menu) / 1000, Median(Floor) / 1000, Ratio);
    std::printf("                  mean:   menu %.1f us, bare widget %.1f us (includes the repaints)\n", Mean(Menu) / 1000, Mean(Floor) / 1000);
    Application->FreeForms();
    return Extra == 0 && Missing == 0 && Ratio <= 2.0 ? 0 : 1;
}
