// The disc checker: time to check the sample disc and to render its proof
// sheet, and the same on a disc the generator makes with ten times as many
// files, in one run. Each figure is the median of several whole runs of the
// real tavlin-check.
//
// Usage: check_bench [runs]   (default 5)

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Milliseconds one run of the program took; negative when it failed.
double Run(const QString& Program, const QStringList& Args)
{
    QProcess P;
    QElapsedTimer Clock;
    Clock.start();
    P.start(Program, Args);
    if (!P.waitForFinished(600000) || P.exitStatus() != QProcess::NormalExit || P.exitCode() > 1) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(Program), P.readAllStandardError().constData());
        return -1;
    }
    return double(Clock.nsecsElapsed()) / 1e6;
}

double MedianOfRuns(int Runs, const QString& Program, const QStringList& Args)
{
    std::vector<double> Times;
    for (int i = 0; i < Runs; ++i)
        Times.push_back(Run(Program, Args));
    return Median(Times);
}

int Files(const QString& Folder)
{
    int Count = 0;
    for (QDirIterator It(Folder, QDir::Files, QDirIterator::Subdirectories); It.hasNext(); It.next())
        ++Count;
    return Count;
}

} // namespace

int main(int Argc, char** Argv)
{
    QCoreApplication App(Argc, Argv);
    const int Runs = Argc > 1 ? std::max(1, std::atoi(Argv[1])) : 5;
    QTemporaryDir Work;
    const QString Large = Work.filePath(QStringLiteral("large"));
    if (Run(QStringLiteral(MKDISC_PATH), {Large, QStringLiteral("--files-times"), QStringLiteral("10")}) < 0)
        return 1;
    const QString Check = QStringLiteral(CHECK_PATH);
    const QString Sheet = Work.filePath(QStringLiteral("sheet.png"));
    for (const QString& Disc : {QStringLiteral(SAMPLE_DISC_DIR), Large}) {
        const double Checked = MedianOfRuns(Runs, Check, {Disc});
        const double Proofed = MedianOfRuns(Runs, Check, {QStringLiteral("--proof"), Sheet, Disc});
        std::printf("%s (%d files): check %.0f ms, check and proof sheet %.0f ms (medians of %d runs)\n",
                    Disc == Large ? "ten times the files" : "sample disc", Files(Disc), Checked, Proofed, Runs);
    }
    return 0;
}
