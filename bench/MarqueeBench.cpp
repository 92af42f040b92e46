// Marquee benchmark: a 259 x 106 panel scrolling 34 credits-sized lines at
// an interval of 25 ms for 10 seconds. Reports the processor time used and
// checks that every tick's paint covers only the view rectangle.
//
//   marquee_bench [SECONDS]
//
// Target: under 1 % of one core on average.

#include "BenchSupport.h"
#include "platform/Application.h"
#include "screens/ScrollU.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

class TPaintCheck : public QObject {
public:
    QRect Expected;
    long Paints = 0, Outside = 0;
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint) {
            ++Paints;
            if (static_cast<QPaintEvent*>(Event)->rect() != Expected)
                ++Outside;
        }
        return false;
    }
};

} // namespace

int main(int Argc, char** Argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication App(Argc, Argv);
    const int Seconds = Argc > 1 ? std::max(1, std::atoi(Argv[1])) : 10;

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
    QTest::qWaitForWindowExposed(&Window);
    Marquee->StartScroll();
    QTest::qWait(200);

    TPaintCheck Check;
    Check.Expected = Marquee->ViewRect;
    Marquee->installEventFilter(&Check);
    const double Before = CpuSeconds();
    QElapsedTimer Clock;
    Clock.start();
    // A plain event loop: QTest::qWait would wake every 10 ms by itself.
    QEventLoop Loop;
    QTimer::singleShot(Seconds * 1000, Qt::PreciseTimer, &Loop, &QEventLoop::quit);
    Loop.exec();
    const double Wall = double(Clock.elapsed()) / 1000;
    const double Cpu = (CpuSeconds() - Before) / Wall * 100;
    Marquee->removeEventFilter(&Check);

    std::printf("marquee           259 x 106, 34 lines, interval 25 ms, %.1f s\n", Wall);
    std::printf("paints            %ld (%.1f per second), outside the view rectangle %ld\n", Check.Paints, Check.Paints / Wall, Check.Outside);
    std::printf("CPU               %.2f %% of one core (target < 1)\n", Cpu);
    return Cpu < 1.0 && Check.Outside == 0 ? 0 : 1;
}
