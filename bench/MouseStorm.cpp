// Mouse storm: 100,000 pointer moves across the group buttons, the bar and
// the bare screen picture of the real main window (offscreen, sample disc),
// counting state changes, the repaints of the changed controls and every
// paint event of the window, and timing each handled move against a bare
// widget that receives the same moves in the same run and, on each move
// where the menu changed a state, repaints a button-sized rectangle.
//
// Targets: exactly one repaint per real state change and none otherwise;
// median cost per move at most twice the bare widget's; mean cost of a move
// that changes a state at most 1.5 times the bare widget's on those moves.

#include "BenchMenu.h"
#include "mainscreen/Main.h"
#include "platform/Application.h"
#include "startup/GlobalsU.h"
#include "templates/LaunchF.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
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

// The values of V at the moves marked in Which.
std::vector<double> At(const std::vector<double>& V, const std::vector<bool>& Which)
{
    std::vector<double> Picked;
    for (std::size_t i = 0; i < V.size(); ++i)
        if (Which[i])
            Picked.push_back(V[i]);
    return Picked;
}

// Counts every paint event the application delivers.
class TPaintCounter : public QObject {
public:
    long Paints = 0;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Paints;
        return QObject::eventFilter(Watched, Event);
    }
};

// The bare widget: paints a button-sized rectangle when asked.
class TBare : public QWidget {
protected:
    void paintEvent(QPaintEvent* Event) override
    {
        QPainter Painter(this);
        Painter.fillRect(Event->rect(), Colour = Colour == Qt::white ? Qt::gray : Qt::white);
    }

private:
    QColor Colour = Qt::white;
};

} // namespace

int main(int Argc, char** Argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication App(Argc, Argv);
    const int Moves = Argc > 1 ? std::max(1000, std::atoi(Argv[1])) : 100000;
    const std::vector<QPoint> Path = StormPath(Moves);

    if (!StartMenuOnSampleDisc())
        return 2;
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
    std::vector<bool> Changed, GroupChanged;
    Changed.reserve(Path.size());
    auto Check = [&] {
        const long Before = Changes;
        bool Group = false;
        for (std::size_t w = 0; w < Watched.size(); ++w) {
            Group = Group || (w < 10 && Watched[w].second() != States[w]);
            const int State = Watched[w].second(), Painted = Watched[w].first->PaintCount();
            const int Expected = State != States[w] ? 1 : 0;
            Changes += Expected;
            Extra += std::max(0, Painted - Paints[w] - Expected);
            Missing += std::max(0, Expected - (Painted - Paints[w]));
            States[w] = State;
            Paints[w] = Painted;
        }
        Changed.push_back(Changes != Before);
        GroupChanged.push_back(Group);
    };
    TPaintCounter Counter;
    App.installEventFilter(&Counter);
    const std::vector<double> Menu = TimeMoves(frmTavlin->windowHandle(), Path, Check);
    App.removeEventFilter(&Counter);

    // The same moves to the bare widget; where the menu changed a state, it
    // repaints a group button's rectangle, as that change must at least.
    TBare Bare;
    Bare.setMouseTracking(true);
    Bare.setFixedSize(640, 480);
    Bare.show();
    if (!QTest::qWaitForWindowExposed(&Bare))
        return 2;
    std::vector<double> Floor;
    Floor.reserve(Path.size());
    QElapsedTimer Clock;
    for (std::size_t i = 0; i < Path.size(); ++i) {
        Clock.start();
        QTest::mouseMove(Bare.windowHandle(), Path[i]);
        if (Changed[i])
            Bare.update(QRect(161, 111, 245, 28));
        QCoreApplication::processEvents();
        Floor.push_back(double(Clock.nsecsElapsed()));
    }

    const double Ratio = Median(Menu) / Median(Floor);
    const double ChangeRatio = Mean(At(Menu, Changed)) / Mean(At(Floor, Changed));
    std::printf("moves             %d\n", Moves);
    std::printf("state changes     %ld, repaints beyond them %ld, missing %ld (target: 0 and 0)\n", Changes, Extra, Missing);
    std::printf("paint events      %ld in all, %.2f per state change\n", Counter.Paints, double(Counter.Paints) / double(std::max(1L, Changes)));
    std::printf("cost per move     median: menu %.1f us, bare widget %.1f us, ratio %.2f (target <= 2)\n", Median(Menu) / 1000, Median(Floor) / 1000, Ratio);
    std::printf("                  mean:   menu %.1f us, bare widget %.1f us (includes the repaints)\n", Mean(Menu) / 1000, Mean(Floor) / 1000);
    std::printf("moves that change mean:   menu %.1f us, bare widget %.1f us, ratio %.2f (target <= 1.5)\n", Mean(At(Menu, Changed)) / 1000,
                Mean(At(Floor, Changed)) / 1000, ChangeRatio);
    std::vector<bool> BarOnly(Changed.size());
    for (std::size_t i = 0; i < Changed.size(); ++i)
        BarOnly[i] = Changed[i] && !GroupChanged[i];
    std::printf("  of which        group buttons (and the right-hand picture): %.1f us on %zu moves; bar only: %.1f us on %zu moves\n",
                Mean(At(Menu, GroupChanged)) / 1000, At(Menu, GroupChanged).size(), Mean(At(Menu, BarOnly)) / 1000, At(Menu, BarOnly).size());
    Application->FreeForms();
    return Extra == 0 && Missing == 0 && Ratio <= 2.0 && ChangeRatio <= 1.5 ? 0 : 1;
}
