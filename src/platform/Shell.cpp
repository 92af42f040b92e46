// GLib's headers use "signals" as a name, so they come before any Qt header.
#include <gio/gio.h>

#include "Shell.h"

#include "Automation.h"
#include "Resolver.h"

#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QUrl>

namespace platform {
namespace {

bool IsProgram(const QFileInfo& Info)
{
    return Info.isFile() && Info.isExecutable();
}

bool StartProgram(const QFileInfo& Info, const QString& Parameters, const QString& Directory)
{
    const QString WorkFolder = Directory.isEmpty() ? Info.absolutePath() : ResolvePath(Directory);
    return QProcess::startDetached(Info.absoluteFilePath(), QProcess::splitCommand(Parameters), WorkFolder);
}

// GIO is loaded the first time a document is opened, not at start-up,
// where its libraries would only slow the menu's first appearance.
struct TGio {
    decltype(&g_app_info_launch_default_for_uri) LaunchDefaultForUri = nullptr;
    decltype(&g_error_free) ErrorFree = nullptr;

    TGio()
    {
        QLibrary Library(QStringLiteral("gio-2.0"), 0);
        if (!Library.load())
            return;
        LaunchDefaultForUri = reinterpret_cast<decltype(LaunchDefaultForUri)>(Library.resolve("g_app_info_launch_default_for_uri"));
        ErrorFree = reinterpret_cast<decltype(ErrorFree)>(Library.resolve("g_error_free"));
    }
};

bool OpenWithDefaultProgram(const QFileInfo& Info)
{
    static const TGio Gio;
    if (!Gio.LaunchDefaultForUri || !Gio.ErrorFree) {
        automation::Record(QStringLiteral("shell-error GIO is not available"));
        return false;
    }
    const QByteArray Uri = QUrl::fromLocalFile(Info.absoluteFilePath()).toEncoded();
    GError* Error = nullptr;
    const gboolean Ok = Gio.LaunchDefaultForUri(Uri.constData(), nullptr, &Error);
    if (Error) {
        automation::Record(QStringLiteral("shell-error ") + QString::fromUtf8(Error->message));
        Gio.ErrorFree(Error);
    }
    return Ok;
}

} // namespace

bool ShellExecute(const QString& FileName, const QString& Parameters, const QString& Directory, int ShowCmd)
{
    // The desktop decides how a document's window opens; ShowCmd is a wish
    // that only a started program's own window settings could honour.
    Q_UNUSED(ShowCmd);
    const QFileInfo Info(ResolvePath(FileName));
    automation::Record("shell " + Info.absoluteFilePath());
    if (!Info.exists())
        return false;
    return IsProgram(Info) ? StartProgram(Info, Parameters, Directory) : OpenWithDefaultProgram(Info);
}

} // namespace platform
