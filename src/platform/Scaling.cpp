#include "Scaling.h"

#include "IniFiles.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSize>
#include <QtGui/private/qhighdpiscaling_p.h>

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

} // namespace

bool ChooseWindowScale(int Requested, const QString& Settings)
{
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        return true;
    const int Factor = Requested > 0 ? Requested : ScaleFromSettings(Settings);
    if (Factor > 1)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(Factor));
    return Factor > 0;
}

void ScaleToScreen()
{
    const QScreen* Screen = QGuiApplication::primaryScreen();
    if (!Screen)
        return;
    const QSize Free = Screen->availableSize();
    const int Factor = WholeScaleFor(Free.width(), Free.height(), 640, 480);
    // The toolkit's own global factor, as its QT_SCALE_FACTOR sets it, set
    // here because the screen is known only now; no window exists yet.
    if (Factor > 1)
        QHighDpiScaling::setGlobalFactor(Factor);
}

} // namespace platform
