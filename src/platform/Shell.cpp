#include "Shell.h"

#include "Automation.h"
#include "Desktop.h"
#include "Modules.h"
#include "Resolver.h"
#include "SessionBus.h"

#include <QFileInfo>
#include <QProcess>

namespace platform {

TDesktopModule* DesktopModule()
{
    static TDesktopModule* const Module = LoadModule<TDesktopModule>(QStringLiteral("tavlin_desktop"), "TavlinDesktopModule");
    return Module;
}

namespace {

bool IsProgram(const QFileInfo& Info)
{
    return Info.isFile() && Info.isExecutable();
}

bool StartProgram(const QFileInfo& Info, const QString& Parameters, const QString& Directory)
{
    QProcess Program;
    Program.setProgram(Info.absoluteFilePath());
    Program.setArguments(QProcess::splitCommand(Parameters));
    Program.setWorkingDirectory(Directory.isEmpty() ? Info.absolutePath() : ResolvePath(Directory));
    if (SessionBusKeptAway()) {
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.remove(QString::fromLatin1(SessionBusVariable));
        Program.setProcessEnvironment(Environment);
    }
    return Program.startDetached();
}

bool OpenWithDefaultProgram(const QFileInfo& Info)
{
    TDesktopModule* Desktop = DesktopModule();
    if (!Desktop) {
        automation::Record(QStringLiteral("shell-error the desktop module is not available"));
        return false;
    }
    QString Error;
    const bool Ok = Desktop->OpenWithDefaultProgram(Info.absoluteFilePath(), SessionBusKeptAway() ? SessionBusVariable : nullptr, Error);
    if (!Error.isEmpty())
        automation::Record(QStringLiteral("shell-error ") + Error);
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
