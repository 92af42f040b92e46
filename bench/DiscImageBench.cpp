// Disc images and scaling, in one run:
// - unpacking the sample disc's ISO image and a 600 MB one (the sample padded
//   with large clips) with the menu's own unpacker, against `bsdtar -xf` of
//   the same image into the same file system (target: within 1.2 times);
// - a start on an image unpacked before, against a start on the same disc
//   as a folder, to the first paint (target: within 1.1 times);
// - a start at 2x (an Xvfb screen of 1920 x 1080) against one at 1x.
//
// Usage: disc_image_bench [runs]   (default 5; starts take 11)

#include "platform/DiscImages.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Milliseconds a program took to end; negative when it failed.
double Timed(const QString& Program, const QStringList& Args, const QProcessEnvironment& Env = QProcessEnvironment::systemEnvironment(),
             const QString& Folder = QString())
{
    // The clock starts before the process is launched, so each figure includes the program's own
    // start-up as well as its work.
    QProcess P;
    P.setProcessEnvironment(Env);
    if (!Folder.isEmpty())
        P.setWorkingDirectory(Folder);
    QElapsedTimer Clock;
    Clock.start();
    P.start(Program, Args);
    // A run counts as failed on a ten-minute timeout, a crash or any exit code other than 0; the
    // caller sees -1 and tests for a negative value.
    if (!P.waitForFinished(600000) || P.exitStatus() != QProcess::NormalExit || P.exitCode() != 0) {
        std::fprintf(stderr, "%s %s failed: %s\n", qPrintable(Program), qPrintable(Args.join(u' ')), P.readAllStandardError().constData());
        return -1;
    }
    return double(Clock.nsecsElapsed()) / 1e6;
}

bool MakeImage(const QString& Folder, const QString& Image)
{
    // Builds an ISO image of Folder with xorriso in its mkisofs mode, without Rock Ridge
    // extensions; true only when xorriso exited with 0.
    return Timed(QStringLiteral("xorriso"), {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-quiet"), QStringLiteral("--norock"),
                                             QStringLiteral("-l"), QStringLiteral("-o"), Image, Folder}) >= 0;
}

// Large clips of noise beside the disc's own, to MiB in all.
bool Pad(const QString& Folder, int MiB)
{
    // The fixed seed writes the same noise on every run. The block is 2^18 quint32 values, 4 bytes
    // each, so 1 MiB.
    QRandomGenerator Random(12);
    std::vector<quint32> Block(1 << 18); // 1 MiB
    // Each clip holds at most 200 MiB. For 580 MiB the clips are PAD0, PAD1 and PAD2, with 200,
    // 200 and 180 MiB.
    for (int Clip = 0; Clip * 200 < MiB; ++Clip) {
        QFile File(Folder + QStringLiteral("/FILES/VIDEO/PAD%1.AVI").arg(Clip));
        if (!File.open(QIODevice::WriteOnly))
            return false;
        // The second condition stops the last clip at the total, so in the 580 MiB case PAD2 ends
        // after block 180.
        for (int i = 0; i < 200 && Clip * 200 + i < MiB; ++i) {
            Random.fillRange(Block.data(), qsizetype(Block.size()));
            File.write(reinterpret_cast<const char*>(Block.data()), qint64(Block.size() * 4));
        }
    }
    return true;
}

void CompareUnpacking(const QString& Name, const QString& Image, const QString& Work, int Runs)
{
    std::vector<double> Ours, Theirs;
    for (int i = 0; i < Runs; ++i) {
        // Each run sets XDG_CACHE_HOME to Work/cache and deletes that folder and the bsdtar folder
        // at its end, so every run starts with neither present.
        const QString Cache = Work + QStringLiteral("/cache"), Out = Work + QStringLiteral("/bsdtar");
        qputenv("XDG_CACHE_HOME", Cache.toUtf8());
        QElapsedTimer Clock;
        Clock.start();
        // An empty path means the unpacker failed; the function then returns and prints nothing.
        if (platform::UnpackedDiscImage(Image).isEmpty())
            return;
        Ours.push_back(double(Clock.nsecsElapsed()) / 1e6);
        QDir().mkpath(Out);
        Theirs.push_back(Timed(QStringLiteral("bsdtar"), {QStringLiteral("-xf"), Image, QStringLiteral("-C"), Out}));
        for (const QString& Folder : {Cache, Out}) {
            // Write permission is added first so removeRecursively can delete unpacked files and
            // folders that are read-only.
            QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), Folder});
            QDir(Folder).removeRecursively();
        }
    }
    // Both sides are compared by their medians, and the ratio is ours over bsdtar.
    std::printf("unpacking %s (%.0f MiB): ours %.0f ms, bsdtar %.0f ms: %.2f x (target <= 1.2)\n", qPrintable(Name),
                double(QFileInfo(Image).size()) / 1048576.0, Median(Ours), Median(Theirs), Median(Ours) / Median(Theirs));
}

double StartToShown(const QStringList& Args, const QProcessEnvironment& Env, const QString& Folder, int Runs)
{
    std::vector<double> Times;
    // Failed starts are dropped rather than counted, and -1 comes back only when every start
    // failed.
    for (int i = 0; i < Runs; ++i)
        if (const double Ms = Timed(QStringLiteral(TAVLIN_PATH), Args, Env, Folder); Ms >= 0)
            Times.push_back(Ms);
    return Times.empty() ? -1 : Median(Times);
}

QString StartXServer(QProcess& Server)
{
    // With -displayfd 1, Xvfb prints its display number and a newline on standard output. It is
    // read until the newline comes, giving up after 10 seconds without output.
    Server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1920x1080x24"});
    QByteArray Number;
    while (!Number.endsWith('\n') && Server.waitForReadyRead(10000))
        Number += Server.readAllStandardOutput();
    if (!Number.endsWith('\n'))
        return {};
    // An output of "99\n" becomes the display ":99".
    const QString Display = u':' + QString::fromLatin1(Number.trimmed());
    // Ready when a client gets through.
    QElapsedTimer Waited;
    Waited.start();
    // xdpyinfo is retried for up to 10 seconds until it connects; if it never does, the result is
    // empty.
    while (!Waited.hasExpired(10000))
        if (QProcess::execute(QStringLiteral("xdpyinfo"), {QStringLiteral("-display"), Display, QStringLiteral("-queryExtensions")}) == 0)
            return Display;
    return {};
}

} // namespace

int main(int Argc, char** Argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(Argc, Argv);
    const int Runs = Argc > 1 ? std::max(1, std::atoi(Argv[1])) : 5;
    QTemporaryDir Work;
    const QString Sample = Work.filePath(QStringLiteral("SAMPLE.ISO")), Large = Work.filePath(QStringLiteral("LARGE.ISO"));
    const QString Padded = Work.filePath(QStringLiteral("padded"));
    // The padded disc is a full copy of the sample plus 580 MiB of noise clips, which gives the
    // image of about 600 MB.
    if (!MakeImage(QStringLiteral(SAMPLE_DISC_DIR), Sample) || Timed(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral(SAMPLE_DISC_DIR), Padded}) < 0 ||
        !Pad(Padded, 580) || !MakeImage(Padded, Large))
        return 1;
    QDir(Padded).removeRecursively();
    CompareUnpacking(QStringLiteral("the sample disc"), Sample, Work.path(), Runs);
    // The large image gets at most three runs, however many were asked for.
    CompareUnpacking(QStringLiteral("a 600 MB image"), Large, Work.path(), std::min(Runs, 3));

    // Starts, to the first paint.
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("TAVLIN_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    Env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    Env.insert(QStringLiteral("XDG_CACHE_HOME"), Work.filePath(QStringLiteral("starts")));
    Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Work.path());
    // Work holds XDG_RUNTIME_DIR for the starts, and that folder must be accessible by its owner
    // only.
    QFile::setPermissions(Work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // This process gets the same XDG_CACHE_HOME as the starts before it unpacks Sample itself.
    qputenv("XDG_CACHE_HOME", Work.filePath(QStringLiteral("starts")).toUtf8());
    const QString Unpacked = platform::UnpackedDiscImage(Sample);
    // The first median is of starts given the image, the second of starts given the folder it was
    // unpacked to; each takes 11 runs.
    const double Cached = StartToShown({Sample}, Env, Work.path(), 11), Folder = StartToShown({Unpacked}, Env, Work.path(), 11);
    std::printf("start on an unpacked image %.1f ms, on the same disc as a folder %.1f ms: %.2f x (target <= 1.1)\n", Cached, Folder, Cached / Folder);

    QProcess Server;
    const QString Display = StartXServer(Server);
    if (Display.isEmpty())
        return 1;
    // From here on, the started programs draw on the Xvfb display through xcb instead of
    // offscreen.
    Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    Env.insert(QStringLiteral("DISPLAY"), Display);
    // With no arguments the start takes its default scale, which the report calls 2x. The second
    // set passes --scale 1.
    const double Twice = StartToShown({}, Env, QStringLiteral(SAMPLE_DISC_DIR), 11);
    const double Once = StartToShown({QStringLiteral("--scale"), QStringLiteral("1")}, Env, QStringLiteral(SAMPLE_DISC_DIR), 11);
    std::printf("start at 2x on a 1920 x 1080 Xvfb %.1f ms, at 1x %.1f ms: %.2f x\n", Twice, Once, Twice / Once);
    Server.terminate();
    Server.waitForFinished(5000);
    return 0;
}
