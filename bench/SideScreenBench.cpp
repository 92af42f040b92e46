// Side screens: the help, contact and credits screens opened and closed
// through their real bar buttons, over and over, in the real main window on
// the sample disc (offscreen unless told otherwise). Each round: Help on the
// main window, Contact on the help screen, the logo on the contact screen,
// Contents on the credits screen (back to the main screen).
//
// Reports the median time from a button's release to the next screen
// painted, per step, and the resident memory after the rounds against
// before them (after a warm-up). Target: growth under 1 MiB, that is no
// screen, picture or timer left behind.
//
// Usage: side_screen_bench [rounds]   (default 1000)

#include "mainscreen/Main.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "screens/ContactFrm.h"
#include "screens/CredFrm.h"
#include "screens/HelpFrm.h"
#include "startup/GlobalsU.h"
#include "templates/LaunchF.h"

#include "BenchMenu.h"
#include "BenchSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

double ResidentMiB()
{
    QFile Statm(QStringLiteral("/proc/self/statm"));
    if (!Statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> Fields = Statm.readAll().split(' ');
    return Fields.size() > 1 ? Fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

const QPoint HelpAt{73, 188}, ContentsAt{75, 218}, ContactAt{73, 248}, LogoAt{74, 85};

// The picture control of the side screen there is, if it is the one wanted.
template <class F>
TImage* ScreenPicture()
{
    for (auto* Form : frmTavlin->findChildren<F*>(Qt::FindDirectChildrenOnly))
        if (Form->isVisible())
            return Form->template findChild<TImage*>(std::is_same_v<F, TfrmCredits> ? QStringLiteral("imgCredits") : QStringLiteral("imgBase"));
    return nullptr;
}

class TRounds {
public:
    std::vector<double> Help, Contact, Credits, Home;

    void Round(bool Keep)
    {
        Step(HelpAt, [] { return Painted(ScreenPicture<TfrmHelp>()); }, Keep ? &Help : nullptr);
        Step(ContactAt, [] { return Painted(ScreenPicture<TfrmContact>()); }, Keep ? &Contact : nullptr);
        Step(LogoAt, [] { return Painted(ScreenPicture<TfrmCredits>()); }, Keep ? &Credits : nullptr);
        const int Before = frmTavlin->imgBackGrnd->PaintCount();
        Step(ContentsAt, [Before] { return frmTavlin->findChildren<TForm*>(Qt::FindDirectChildrenOnly).isEmpty() &&
                                           frmTavlin->imgBackGrnd->PaintCount() > Before; }, Keep ? &Home : nullptr);
    }

private:
    static bool Painted(TImage* Picture) { return Picture && Picture->PaintCount() > 0; }

    template <class Done>
    void Step(QPoint At, Done IsDone, std::vector<double>* Times)
    {
        QWindow* Window = frmTavlin->windowHandle();
        QTest::mouseMove(Window, At);
        QCoreApplication::processEvents();
        QTest::mousePress(Window, Qt::LeftButton, {}, At);
        QElapsedTimer Clock;
        Clock.start();
        QTest::mouseRelease(Window, Qt::LeftButton, {}, At);
        while (!IsDone()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (Clock.hasExpired(10000)) {
                std::fprintf(stderr, "a screen did not come\n");
                std::exit(1);
            }
        }
        if (Times)
            Times->push_back(double(Clock.nsecsElapsed()) / 1e6);
    }
};

} // namespace

int main(int Argc, char** Argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    const int Rounds = Argc > 1 ? std::max(1, std::atoi(Argv[1])) : 1000;
    TApplication App(Argc, Argv);
    if (!StartMenuOnSampleDisc())
        return 1;

    TRounds Loop;
    for (int i = 0; i < 20; ++i)
        Loop.Round(false);
    QTest::qWait(50);
    const double Before = ResidentMiB();
    for (int i = 0; i < Rounds; ++i)
        Loop.Round(true);
    QTest::qWait(50);
    const double After = ResidentMiB();
    std::printf("side screens on %s, %d rounds: release to painted, median: help %.2f ms, contact %.2f ms, credits %.2f ms, "
                "back home %.2f ms; resident %.1f MiB before, %.1f MiB after (%+.2f MiB, target under 1)\n",
                qPrintable(QGuiApplication::platformName()), Rounds, Median(Loop.Help), Median(Loop.Contact), Median(Loop.Credits),
                Median(Loop.Home), Before, After, After - Before);
    Application->FreeForms();
    return 0;
}
