// tavlin-check: what is wrong with a disc, and where; and, if asked, a proof
// sheet of every screen a user can reach on it.
//
//   tavlin-check [--json] [--info] [--proof OUT.png] [--proof-dir DIR] DISC
//
// One finding a line, "FILE:LINE: severity: message" where a line of the
// disc description is at fault, else "PATH: severity: message". Exit status
// 0 when nothing is an error, 1 when something is, 2 when the disc cannot be
// read at all (or the arguments are wrong).

#include "DiscCheck.h"
#include "ProofSheet.h"

#include "platform/Application.h"

#include <QDir>

#include <cstdio>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: tavlin-check [--json] [--info] [--proof OUT.png] [--proof-dir DIR] DISC-FOLDER\n");
    return 2;
}

// Takes "--Name VALUE" out of Args; false when the value is missing.
bool TakeOption(QStringList& Args, const QString& Name, QString& Value)
{
    const qsizetype At = Args.indexOf(Name);
    if (At < 0)
        return true;
    if (At + 1 >= Args.size())
        return false;
    Value = Args[At + 1];
    Args.remove(At, 2);
    return true;
}

bool WriteProof(const QString& Disc, const QString& Sheet, const QString& Folder)
{
    const QString Here = QDir::currentPath();
    QDir::setCurrent(Disc);
    std::vector<TProofTile> Tiles;
    try {
        Tiles = RenderProofTiles();
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "tavlin-check: the proof sheet could not be made: %s\n", Error.what());
        QDir::setCurrent(Here);
        return false;
    }
    QDir::setCurrent(Here);
    bool Written = true;
    if (!Sheet.isEmpty() && !ContactSheet(Tiles).save(Sheet, "PNG")) {
        std::fprintf(stderr, "tavlin-check: cannot write %s\n", qPrintable(Sheet));
        Written = false;
    }
    if (!Folder.isEmpty()) {
        QDir().mkpath(Folder);
        for (std::size_t i = 0; i < Tiles.size(); ++i) {
            const QString Name = QStringLiteral("%1/%2-%3.png").arg(Folder).arg(i + 1, 2, 10, QLatin1Char('0')).arg(Tiles[i].Slug);
            Written &= Tiles[i].Picture.save(Name, "PNG");
        }
    }
    return Written;
}

} // namespace

int main(int Argc, char** Argv)
{
    // Never on the user's screen, never a sound: pictures are read and
    // screens rendered offscreen, and the audio output stays closed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "tavlin-check-silent");
    // The screen's real depth: a pretended low one would stop the proof
    // sheet at the colour notice, which waits for a user.
    qunsetenv("TAVLIN_TEST_COLOUR_DEPTH");
    TApplication App(Argc, Argv);
    QStringList Args = App.arguments().mid(1);
    const bool Json = Args.removeAll(QStringLiteral("--json")) > 0;
    const bool WithInfo = Args.removeAll(QStringLiteral("--info")) > 0;
    QString Sheet, Folder;
    if (!TakeOption(Args, QStringLiteral("--proof"), Sheet) || !TakeOption(Args, QStringLiteral("--proof-dir"), Folder))
        return Usage();
    if (Args.size() != 1 || Args.first().startsWith(u'-'))
        return Usage();
    const QString Disc = QDir(Args.first()).absolutePath();
    if (!Sheet.isEmpty())
        Sheet = QDir().absoluteFilePath(Sheet);
    if (!Folder.isEmpty())
        Folder = QDir().absoluteFilePath(Folder);
    TDiscCheck Check(Disc);
    const bool Readable = Check.Run();
    const QByteArray Report = Json ? Check.Json() : Check.Text(WithInfo).toUtf8();
    std::fwrite(Report.constData(), 1, std::size_t(Report.size()), stdout);
    std::fflush(stdout);
    if (!Readable)
        return 2;
    if ((!Sheet.isEmpty() || !Folder.isEmpty()) && !WriteProof(Disc, Sheet, Folder))
        return 2;
    return Check.Count(TSeverity::Error) > 0 ? 1 : 0;
}
