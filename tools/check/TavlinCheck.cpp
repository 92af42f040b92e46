// tavlin-check: what is wrong with a disc, and where.
//
//   tavlin-check [--json] [--info] DISC
//
// One finding a line, "FILE:LINE: severity: message" where a line of the
// disc description is at fault, else "PATH: severity: message". Exit status
// 0 when nothing is an error, 1 when something is, 2 when the disc cannot be
// read at all (or the arguments are wrong).

#include "DiscCheck.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: tavlin-check [--json] [--info] DISC-FOLDER\n");
    return 2;
}

} // namespace

int main(int Argc, char** Argv)
{
    // Pictures are read with the toolkit; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication App(Argc, Argv);
    QStringList Args = App.arguments().mid(1);
    const bool Json = Args.removeAll(QStringLiteral("--json")) > 0;
    const bool WithInfo = Args.removeAll(QStringLiteral("--info")) > 0;
    if (Args.size() != 1 || Args.first().startsWith(u'-'))
        return Usage();
    TDiscCheck Check(Args.first());
    const bool Readable = Check.Run();
    const QByteArray Report = Json ? Check.Json() : Check.Text(WithInfo).toUtf8();
    std::fwrite(Report.constData(), 1, std::size_t(Report.size()), stdout);
    if (!Readable)
        return 2;
    return Check.Count(TSeverity::Error) > 0 ? 1 : 0;
}
