// Start-up benchmark: the time from process start to the main window's first
// paint, and the peak memory, of the menu on the sample disc against the
// floor program, the two alternating in each round, on Qt's offscreen
// platform and in an X server (Xvfb, started here), as a desktop user starts
// it. The menu runs with SDL's dummy audio driver, so its audio output opens
// as on a machine with sound.
//
//   startup_bench [ROUNDS]
//
// Targets: the menu within 1.1 times the floor's median time and 1.1 times
// its median peak memory, on both platforms. Also lists the libraries the
// menu has mapped at its first paint.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct TSample {
    double Milliseconds;
    long PeakKilobytes;
};

// Starts Program in Folder, waits for it, and reads when it was shown.
bool RunOnce(const char* Program, const std::vector<std::string>& Args, const QString& Folder, const QString& Log, TSample& Sample)
{
    QFile::remove(Log);
    const auto Start = std::chrono::steady_clock::now();
    const pid_t Child = fork();
    if (Child == 0) {
        if (chdir(Folder.toLocal8Bit().constData()) != 0)
            _exit(127);
        std::vector<char*> Argv{const_cast<char*>(Program)};
        for (const std::string& A : Args)
            Argv.push_back(const_cast<char*>(A.c_str()));
        Argv.push_back(nullptr);
        execv(Program, Argv.data());
        _exit(127);
    }
    int Status = 0;
    rusage Usage{};
    if (wait4(Child, &Status, 0, &Usage) != Child || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        return false;
    QFile File(Log);
    if (!File.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& Line : File.readAll().split('\n'))
        if (Line.startsWith("shown-at ")) {
            const long long Shown = Line.mid(9).toLongLong();
            const long long Began = std::chrono::duration_cast<std::chrono::nanoseconds>(Start.time_since_epoch()).count();
            Sample = {double(Shown - Began) / 1e6, Usage.ru_maxrss};
            return true;
        }
    return false;
}

struct TStats {
    double Min, Median, Max;
};

TStats Stats(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    const double Median = V.size() % 2 ? V[V.size() / 2] : (V[V.size() / 2 - 1] + V[V.size() / 2]) / 2;
    return {V.front(), Median, V.back()};
}

// An X server of our own on a free display; empty when none could start.
QString StartXServer(QProcess& Server)
{
    Server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
    QByteArray Number;
    while (!Number.endsWith('\n') && Server.waitForReadyRead(10000))
        Number += Server.readAllStandardOutput();
    return Number.endsWith('\n') ? u':' + QString::fromLatin1(Number.trimmed()) : QString();
}

// One platform's rounds; false when a run failed. Prints the figures and
// sets Met to whether both targets were met.
bool Measure(const char* Platform, int Rounds, const QString& Disc, const QString& Log, bool& Met)
{
    setenv("QT_QPA_PLATFORM", Platform, 1);
    std::vector<double> MenuMs, FloorMs, MenuKb, FloorKb, TimeRatios, MemoryRatios;
    for (int Round = 0; Round < Rounds + 1; ++Round) {
        TSample Menu{}, Floor{};
        // Which of the two goes first alternates, so neither always finds
        // the caches just warmed by the other.
        const bool MenuFirst = Round % 2 == 0;
        bool Ok = true;
        if (MenuFirst)
            Ok = RunOnce(TAVLIN_PATH, {}, Disc, Log, Menu) && RunOnce(FLOOR_PATH, {Disc.toStdString()}, Disc, Log, Floor);
        else
            Ok = RunOnce(FLOOR_PATH, {Disc.toStdString()}, Disc, Log, Floor) && RunOnce(TAVLIN_PATH, {}, Disc, Log, Menu);
        if (!Ok)
            return false;
        if (Round == 0)
            continue; // the first round warms the file cache
        MenuMs.push_back(Menu.Milliseconds);
        FloorMs.push_back(Floor.Milliseconds);
        MenuKb.push_back(double(Menu.PeakKilobytes));
        FloorKb.push_back(double(Floor.PeakKilobytes));
        TimeRatios.push_back(Menu.Milliseconds / Floor.Milliseconds);
        MemoryRatios.push_back(double(Menu.PeakKilobytes) / double(Floor.PeakKilobytes));
    }
    const TStats T = Stats(TimeRatios), M = Stats(MemoryRatios);
    const double TimeRatio = Stats(MenuMs).Median / Stats(FloorMs).Median, MemoryRatio = Stats(MenuKb).Median / Stats(FloorKb).Median;
    std::printf("%s, %d rounds\n", Platform, Rounds);
    std::printf("  start to shown  menu %.1f ms   floor %.1f ms   ratio of medians %.3f (target <= 1.1)\n", Stats(MenuMs).Median,
                Stats(FloorMs).Median, TimeRatio);
    std::printf("                  per-round ratio min %.3f  median %.3f  max %.3f\n", T.Min, T.Median, T.Max);
    std::printf("  peak memory     menu %.0f KiB  floor %.0f KiB  ratio of medians %.3f (target <= 1.1)\n", Stats(MenuKb).Median,
                Stats(FloorKb).Median, MemoryRatio);
    std::printf("                  per-round ratio min %.3f  median %.3f  max %.3f\n", M.Min, M.Median, M.Max);
    Met = TimeRatio <= 1.1 && MemoryRatio <= 1.1;
    return true;
}

} // namespace

int main(int Argc, char** Argv)
{
    QCoreApplication App(Argc, Argv);
    const int Rounds = Argc > 1 ? std::max(3, std::atoi(Argv[1])) : 21;
    QTemporaryDir Scratch;
    const QString Log = Scratch.filePath("events.log"), Maps = Scratch.filePath("maps.txt");
    setenv("TAVLIN_EVENT_LOG", Log.toLocal8Bit().constData(), 1);
    setenv("TAVLIN_EXIT_WHEN_SHOWN", "1", 1);
    setenv("XDG_RUNTIME_DIR", Scratch.path().toLocal8Bit().constData(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const QString Disc = QStringLiteral(SAMPLE_DISC_DIR);

    bool OffscreenMet = false, XcbMet = false;
    if (!Measure("offscreen", Rounds, Disc, Log, OffscreenMet)) {
        std::fprintf(stderr, "startup_bench: a run failed (offscreen)\n");
        return 2;
    }
    QProcess Server;
    const QString Display = StartXServer(Server);
    if (Display.isEmpty()) {
        std::fprintf(stderr, "startup_bench: Xvfb did not start\n");
        return 2;
    }
    setenv("DISPLAY", Display.toLocal8Bit().constData(), 1);
    if (!Measure("xcb", Rounds, Disc, Log, XcbMet)) {
        std::fprintf(stderr, "startup_bench: a run failed (xcb)\n");
        return 2;
    }

    // What the menu has mapped at its first paint, under X.
    setenv("TAVLIN_MAPS_FILE", Maps.toLocal8Bit().constData(), 1);
    TSample Once{};
    if (RunOnce(TAVLIN_PATH, {}, Disc, Log, Once)) {
        QFile File(Maps);
        if (File.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> Files = File.readAll().trimmed().split('\n');
            int Libraries = 0;
            for (const QByteArray& F : Files)
                Libraries += F.contains(".so") ? 1 : 0;
            std::printf("libraries mapped at the first paint (xcb): %d\n", Libraries);
            for (const QByteArray& F : Files)
                if (F.contains(".so"))
                    std::printf("  %s\n", F.constData());
        }
    }
    Server.terminate();
    Server.waitForFinished();
    return OffscreenMet && XcbMet ? 0 : 1;
}
