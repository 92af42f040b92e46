/*
 * Reads the arguments left to right into a TCommandLine. Help or version ends the reading at once.
 * --scale takes the next argument. At most one disc folder or .iso file is accepted. Any problem
 * returns a refusal with Action Refuse and a message.
 */
#include "CommandLine.h"

#include <QFileInfo>

namespace {

TCommandLine Refusal(const QString& Problem)
{
    TCommandLine Line;
    Line.Action = TCommandLine::Refuse;
    // Each refusal message ends with a hint to run --help.
    Line.Problem = Problem + QStringLiteral(" (see tavlin --help)");
    return Line;
}

} // namespace

QString UsageText()
{
    return QStringLiteral(
        "Usage: tavlin [--scale N] [DISC-FOLDER | IMAGE.iso]\n"
        "\n"
        "Runs the start-up menu of a Tavlin CD-ROM. Without a disc it runs on the\n"
        "disc in the current folder (the folder that holds \"tavlin.cfg\").\n"
        "\n"
        "  DISC-FOLDER  the disc's root folder (a mounted disc or a copy of one)\n"
        "  IMAGE.iso    an ISO 9660 image of the disc; it is unpacked once into\n"
        "               $XDG_CACHE_HOME/tavlin/ and reused after that\n"
        "  --scale N    show the 640 x 480 window N times larger (1 turns it off;\n"
        "               by default the largest whole multiple the screen holds)\n"
        "  --help       this text\n"
        "  --version    the program's version\n");
}

TCommandLine ReadCommandLine(int Argc, char** Argv)
{
    TCommandLine Line;
    for (int i = 1; i < Argc; ++i) {
        const QString Arg = QString::fromLocal8Bit(Argv[i]);
        // Arguments are checked in order, so "--scale 0 --help" is refused before --help is
        // reached, while "--scale 2 --help" shows help.
        if (Arg == u"--help" || Arg == u"-h") {
            Line.Action = TCommandLine::ShowHelp;
            return Line;
        }
        if (Arg == u"--version") {
            Line.Action = TCommandLine::ShowVersion;
            return Line;
        }
        if (Arg == u"--scale") {
            bool Ok = false;
            // When --scale is the last argument, Scale becomes 0 and Ok stays false, so it is
            // refused. "--scale x" fails toInt, and "--scale 9" is above 8.
            Line.Scale = i + 1 < Argc ? QString::fromLocal8Bit(Argv[++i]).toInt(&Ok) : 0;
            if (!Ok || Line.Scale < 1 || Line.Scale > 8)
                return Refusal(QStringLiteral("tavlin: --scale takes a whole number from 1 to 8"));
            continue;
        }
        // Anything beginning with '-' that matched no option above is refused, including a lone
        // "-".
        if (Arg.startsWith(u'-'))
            return Refusal(QStringLiteral("tavlin: unknown option %1").arg(Arg));
        // A second disc argument is refused, whether it is a folder or an image.
        if (!Line.Disc.isEmpty())
            return Refusal(QStringLiteral("tavlin: one disc at a time"));
        const QFileInfo Info(Arg);
        if (Info.isDir()) {
            Line.Disc = Info.absoluteFilePath();
        } else if (Info.isFile() && Info.suffix().compare(QLatin1String("iso"), Qt::CaseInsensitive) == 0) {
            Line.Disc = Info.absoluteFilePath();
            Line.IsImage = true;
        } else if (Info.exists()) {
            return Refusal(QStringLiteral("tavlin: %1 is neither a disc folder nor an ISO image").arg(Arg));
        } else {
            return Refusal(QStringLiteral("tavlin: no such folder or image: %1").arg(Arg));
        }
    }
    // With no arguments, Line comes back exactly as constructed.
    return Line;
}
