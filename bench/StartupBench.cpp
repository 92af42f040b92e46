// Start-up benchmark: the time from process start to the main window's first
// paint, and the peak memory, of the menu on the sample disc against the
// floor program, alternating the two in one run.
//
//   startup_bench [ROUNDS]
//
// Target: the menu within 1.25 times the floor's median time and 1.25 times
// its median peak memory.

#include <QCoreApplication>
#include <QFile>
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

double Median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    return V.size() % 2 ? V[V.size() / 2] : (V[V.size() / 2 - 1] + V[V.size() / 2]) / 2;
}

} // namespace

int main(int Argc, char** Argv)
{
    QCoreApplication App(Argc, Argv);
    const int Rounds = Argc > 1 ? std::max(3, std::atoi(Argv[1])) : 21;
    QTemporaryDir Scratch;
    const QString Log = Scratch.filePath("events.log");
    setenv("TAVLIN_EVENT_LOG", Log.toLocal8Bit().constData(), 1);
    setenv("TAVLIN_EXIT_WHEN_SHOWN", "1", 1);
    setenv("XDG_RUNTIME_DIR", Scratch.path().toLocal8Bit().constData(), 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const QString Disc = QStringLiteral(SAMPLE_DISC_DIR);

    std::vector<double> MenuMs, FloorMs, MenuKb, FloorKb;
    for (int Round = 0; Round < Rounds + 1; ++Round) {
        TSample Menu{}, Floor{};
        if (!RunOnce(TAVLIN_PATH, {}, Disc, Log, Menu) || !RunOnce(FLOOR_PATH, {Disc.toStdString()}, Disc, Log, Floor)) {
            std::fprintf(stderr, "startup_bench: a run failed\n");
            return 2;
        }
        if (Round == 0)
            continue; // the first round warms the file cache
        MenuMs.push_back(Menu.Milliseconds);
        FloorMs.push_back(Floor.Milliseconds);
        MenuKb.push_back(double(Menu.PeakKilobytes));
        FloorKb.push_back(double(Floor.PeakKilobytes));
    }
    const double TimeRatio = Median(MenuMs) / Median(FloorMs), MemoryRatio = Median(MenuKb) / Median(FloorKb);
    std::printf("rounds            %d (%s platform)\n", Rounds, getenv("QT_QPA_PLATFORM"));
    std::printf("start to shown    menu %.1f ms   floor %.1f ms   ratio %.3f (target <= 1.25)\n", Median(MenuMs), Median(FloorMs), TimeRatio);
    std::printf("peak memory       menu %.0f KiB  floor %.0f KiB  ratio %.3f (target <= 1.25)\n", Median(MenuKb), Median(FloorKb), MemoryRatio);
    return TimeRatio <= 1.25 && MemoryRatio <= 1.25 ? 0 : 1;
}
