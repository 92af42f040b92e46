// Template list: the time from a click on a template card's launcher picture
// to the template list painted, in the real main window over the sample
// disc, on a desktop where Word is the default program for the card's files
// (a private one the benchmark sets up: its own application and
// mimeapps.list, the system's MIME database).
//
// - first: the first click of a run, which loads the desktop module and GIO
//   and reads the desktop's associations (one fresh process per sample);
// - later: the following clicks of a run (median of 20);
// - floor: the same clicks with the program look-up left out: the folder
//   listed and the list page shown and painted, nothing else.
//
// Usage: template_bench [first-samples]   (child runs: template_bench --once)

#include "mainscreen/Main.h"
#include "platform/Application.h"
#include "startup/GlobalsU.h"
#include "templates/LaunchF.h"

#include "BenchMenu.h"
#include "BenchSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void Write(const QString& Path, const QByteArray& Data)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile File(Path);
    if (File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        File.write(Data);
}

// A desktop of our own where a (harmless) "Winword.Exe" opens Word files.
void SetUpDesktop(const QString& Root)
{
    QDir().mkpath(Root + QStringLiteral("/share"));
    QFile::link(QStringLiteral("/usr/share/mime"), Root + QStringLiteral("/share/mime"));
    QFile::link(QStringLiteral("/usr/share/icons"), Root + QStringLiteral("/share/icons"));
    const QString Program = Root + QStringLiteral("/bin/Winword.Exe");
    Write(Program, "#!/bin/sh\n");
    QFile::setPermissions(Program, QFile::ReadOwner | QFile::ExeOwner);
    Write(Root + QStringLiteral("/data/applications/bench-word.desktop"),
          ("[Desktop Entry]\nType=Application\nName=Word\nExec=" + Program + " %f\nMimeType=application/msword;\n").toUtf8());
    Write(Root + QStringLiteral("/config/mimeapps.list"), "[Default Applications]\napplication/msword=bench-word.desktop\n");
    qputenv("XDG_DATA_HOME", (Root + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_DATA_DIRS", (Root + QStringLiteral("/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (Root + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", (Root + QStringLiteral("/xdg")).toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

// Counts the paints of the template list.
class TPaintWatch : public QObject {
public:
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

class TBench {
public:
    TBench()
    {
        if (!StartMenuOnSampleDisc())
            std::fprintf(stderr, "the main window was never shown\n");
        frmTavlin->lbxTemplate->viewport()->installEventFilter(&FWatch);
    }

    // Milliseconds from the click (or from Show's start) to the list painted.
    double Time(bool Floor)
    {
        OpenCard();
        const int Before = FWatch.Paints;
        QElapsedTimer Clock;
        Clock.start();
        if (Floor) {
            Launcher->Files->SetMask(frmTavlin->GroupButton(1)->TemplateMask);
            Launcher->Files->SetDirectory(ButtonFolder(1));
            frmTavlin->ShowTemplateList();
        } else {
            Click(frmTavlin->imgLauncher->mapTo(frmTavlin, frmTavlin->imgLauncher->rect().center()));
        }
        while (FWatch.Paints == Before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double Ms = double(Clock.nsecsElapsed()) / 1e6;
        if (frmTavlin->lbxTemplate->count() != 3)
            std::fprintf(stderr, "the list shows %d names, not 3\n", frmTavlin->lbxTemplate->count());
        return Ms;
    }

private:
    TPaintWatch FWatch;

    void Click(QPoint P)
    {
        QTest::mousePress(frmTavlin->windowHandle(), Qt::LeftButton, {}, P);
        QTest::mouseRelease(frmTavlin->windowHandle(), Qt::LeftButton, {}, P);
    }
    void OpenCard()
    {
        frmTavlin->ShowGroupPage();
        QTest::mouseMove(frmTavlin->windowHandle(), {283, 125});
        Click({283, 125});
        QTest::qWait(20);
    }
};

int RunOnce()
{
    TBench Bench;
    std::printf("%.3f\n", Bench.Time(false));
    return 0;
}

int RunAll(int FirstSamples)
{
    const QString Self = QCoreApplication::applicationFilePath();
    std::vector<double> First;
    for (int i = 0; i < FirstSamples; ++i) {
        QProcess Child;
        Child.start(Self, {QStringLiteral("--once")});
        if (!Child.waitForFinished(60000) || Child.exitCode() != 0) {
            std::fprintf(stderr, "a first-click run failed: %s\n", Child.readAllStandardError().constData());
            Child.kill();
            return 1;
        }
        First.push_back(Child.readAllStandardOutput().trimmed().toDouble());
    }
    TBench Bench;
    Bench.Time(false); // the first, already measured above
    Bench.Time(true);
    std::vector<double> Later, Floor;
    for (int i = 0; i < 20; ++i) {
        Later.push_back(Bench.Time(false));
        Floor.push_back(Bench.Time(true));
    }
    std::printf("template list on %s: first click %.1f ms (median of %d runs), later %.2f ms, floor %.2f ms (medians of 20): %.2f x floor\n",
                qPrintable(QGuiApplication::platformName()), Median(First), FirstSamples, Median(Later), Median(Floor),
                Median(Later) / Median(Floor));
    return 0;
}

} // namespace

int main(int Argc, char** Argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A child run ("--once") inherits its parent's desktop.
    const bool Once = Argc > 1 && QByteArray(Argv[1]) == "--once";
    QTemporaryDir Desktop;
    if (!Once)
        SetUpDesktop(Desktop.path());
    qputenv("SDL_AUDIODRIVER", "dummy");
    TApplication App(Argc, Argv);
    return Once ? RunOnce() : RunAll(Argc > 1 ? std::max(1, std::atoi(Argv[1])) : 10);
}
