#include "Scaling.h"

#include "IniFiles.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace platform {

int WholeScaleFor(int Width, int Height, int WindowWidth, int WindowHeight)
{
    return std::max(1, std::min(Width / WindowWidth, Height / WindowHeight));
}

namespace {

int ScaleFromSettings(const QString& Settings)
{
    bool Ok = false;
    const int Value = TIniFile(Settings).ReadString(QStringLiteral("Display"), QStringLiteral("scale"), QString()).toInt(&Ok);
    return Ok && Value >= 1 && Value <= 8 ? Value : 0;
}

// The primary screen's free area, from a probe of the display that is gone
// before the program's own application object is made.
int ScaleFromScreen(int Argc, char** Argv)
{
    QGuiApplication Probe(Argc, Argv);
    const QScreen* Screen = QGuiApplication::primaryScreen();
    if (!Screen)
        return 1;
    const QSize Free = Screen->availableSize();
    return WholeScaleFor(Free.width(), Free.height(), 640, 480);
}

} // namespace

int ChooseWindowScale(int Argc, char** Argv, int Requested, const QString& Settings)
{
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        return 1;
    int Factor = Requested > 0 ? Requested : ScaleFromSettings(Settings);
    if (Factor == 0)
        Factor = ScaleFromScreen(Argc, Argv);
    if (Factor > 1)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(Factor));
    return Factor;
}

} // namespace platform
