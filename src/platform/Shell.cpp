/*
 * Opens documents and starts programs: ShellExecute resolves the name, starts an executable
 * regular file as a detached process, and hands any other file to the desktop module, which is
 * loaded once and shared by all three entry points. When this process set the session bus
 * variable, started programs get an environment without it, and the desktop module is told its
 * name. FindExecutable asks the same module for the opening program; ExtractAssociatedIcon asks it
 * for icon names, then falls back to generic theme names and the style's file icon.
 */
#include "Shell.h"

#include "Automation.h"
#include "Desktop.h"
#include "Modules.h"
#include "Resolver.h"
#include "SessionBus.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QProcess>
#include <QStyle>

namespace platform {

TDesktopModule* DesktopModule()
{
    // A function-local static: loaded on the first call only, so a null result from a failed load
    // is kept and never retried.
    static TDesktopModule* const Module = LoadModule<TDesktopModule>(QStringLiteral("tavlin_desktop"), "TavlinDesktopModule");
    return Module;
}

namespace {

bool IsProgram(const QFileInfo& Info)
{
    return Info.isFile() && Info.isExecutable();
}

bool StartProgram(const QFileInfo& Info, const QString& Parameters, const QString& Directory, QString& Error)
{
    QProcess Program;
    Program.setProgram(Info.absoluteFilePath());
    // Split without a shell: a parameter string like a "b c" yields two arguments, a and b c.
    Program.setArguments(QProcess::splitCommand(Parameters));
    Program.setWorkingDirectory(Directory.isEmpty() ? Info.absolutePath() : ResolvePath(Directory));
    if (SessionBusKeptAway()) {
        // A copy of this process's environment with only the bus variable removed; everything else
        // passes on unchanged.
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.remove(QString::fromLatin1(SessionBusVariable));
        Program.setProcessEnvironment(Environment);
    }
    // The program outlives the menu; the QProcess object here only launches it.
    if (Program.startDetached())
        return true;
    Error = Program.errorString();
    return false;
}

bool OpenWithDefaultProgram(const QFileInfo& Info, QString& Error)
{
    TDesktopModule* Desktop = DesktopModule();
    if (!Desktop) {
        Error = QStringLiteral("the desktop module is not available");
        return false;
    }
    // Names the variable this process set, or passes null when the environment was left as it was.
    return Desktop->OpenWithDefaultProgram(Info.absoluteFilePath(), SessionBusKeptAway() ? SessionBusVariable : nullptr, Error);
}

} // namespace

bool ShellExecute(const QString& FileName, const QString& Parameters, const QString& Directory, int ShowCmd, QString* Error)
{
    // The desktop decides how a document's window opens; ShowCmd is a wish
    // that only a started program's own window settings could honour.
    Q_UNUSED(ShowCmd);
    const QFileInfo Info(ResolvePath(FileName));
    automation::Record("shell " + Info.absoluteFilePath());
    QString Reason;
    bool Ok = false;
    // A missing file fails without trying either way of opening it.
    if (!Info.exists())
        Reason = QStringLiteral("there is no such file");
    else
        Ok = IsProgram(Info) ? StartProgram(Info, Parameters, Directory, Reason) : OpenWithDefaultProgram(Info, Reason);
    if (!Ok) {
        automation::Record(QStringLiteral("shell-error ") + Reason);
        if (Error)
            *Error = Reason;
    }
    return Ok;
}

int FindExecutable(const QString& FileName, const QString& Directory, QString& Result)
{
    Result.clear();
    // A relative FileName is joined onto Directory (or the current folder when none); an absolute
    // one ignores Directory.
    const QString Path = QDir(Directory.isEmpty() ? QDir::currentPath() : ResolvePath(Directory)).absoluteFilePath(FileName);
    const QFileInfo Info(ResolvePath(Path));
    // Folders and missing files both give the not-found code.
    if (!Info.isFile())
        return SE_ERR_FNF;
    TDesktopModule* Desktop = DesktopModule();
    // Without the desktop module no association can be looked up, so the no-association code is
    // returned.
    return Desktop ? Desktop->FindProgram(Info.absoluteFilePath(), Result) : SE_ERR_NOASSOC;
}

namespace {

constexpr int IconSide = 32;

QStringList XdgIconFolders()
{
    QString DataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (DataHome.isEmpty())
        DataHome = QDir::homePath() + QStringLiteral("/.local/share");
    QString DataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (DataDirs.isEmpty())
        DataDirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList Folders{DataHome + QStringLiteral("/icons"), QDir::homePath() + QStringLiteral("/.icons")};
    for (const QString& Dir : DataDirs.split(u':', Qt::SkipEmptyParts))
        Folders << Dir + QStringLiteral("/icons");
    return Folders;
}

// Some platforms (the offscreen one, a bare X server) name no icon theme and
// search no icon folders; the desktop's folders and its usual themes are
// used then, as every desktop does.
void EnsureIconTheme()
{
    // Runs once per process, on the first icon request.
    static const bool Done = [] {
        QStringList Paths = QIcon::themeSearchPaths();
        for (const QString& Folder : XdgIconFolders())
            if (!Paths.contains(Folder))
                Paths << Folder;
        QIcon::setThemeSearchPaths(Paths);
        if (QIcon::fallbackThemeName().isEmpty())
            QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
        if (QIcon::themeName().isEmpty()) {
            // Themes are tried in this order; the first with an index.theme in any search folder
            // wins, and the empty-name check keeps later ones from replacing it.
            for (const char* Theme : {"Adwaita", "breeze", "hicolor"})
                for (const QString& Folder : Paths)
                    if (QIcon::themeName().isEmpty() && QFileInfo::exists(Folder + u'/' + QLatin1String(Theme) + QStringLiteral("/index.theme")))
                        QIcon::setThemeName(QLatin1String(Theme));
        }
        return true;
    }();
    Q_UNUSED(Done);
}

QIcon ThemeIcon(const QStringList& Names)
{
    for (const QString& Name : Names) {
        const QIcon Icon = QDir::isAbsolutePath(Name) ? QIcon(Name) : QIcon::fromTheme(Name);
        // An icon can be non-null yet draw nothing at this size; checking the pixmap skips such
        // names.
        if (!Icon.isNull() && !Icon.pixmap(IconSide, IconSide).isNull())
            return Icon;
    }
    return {};
}

} // namespace

QImage ExtractAssociatedIcon(const QString& FileName)
{
    // Must come before ThemeIcon, which relies on the search paths and theme set here.
    EnsureIconTheme();
    QStringList Names;
    if (TDesktopModule* Desktop = DesktopModule())
        Names = Desktop->ProgramIconNames(QFileInfo(ResolvePath(FileName)).absoluteFilePath());
    QIcon Icon = ThemeIcon(Names);
    if (Icon.isNull())
        Icon = ThemeIcon({QStringLiteral("x-office-document"), QStringLiteral("text-x-generic")});
    // A desktop without any icon theme still shows a document.
    if (Icon.isNull())
        Icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    return Icon.pixmap(IconSide, IconSide).toImage();
}

} // namespace platform
