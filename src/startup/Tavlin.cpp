// The program's entry: the command line (a disc folder may be named), one
// copy at a time, the disc description must be in the current folder, then
// the two permanent forms and the message loop.

#include "mainscreen/Main.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/DiscImages.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Scaling.h"
#include "platform/Resolver.h"
#include "platform/SessionBus.h"
#include "platform/Signals.h"
#include "platform/SingleInstance.h"
#include "startup/CommandLine.h"
#include "startup/GlobalsU.h"
#include "templates/LaunchF.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace {

const QString MainWindowClass = QStringLiteral("TfrmTavlin");
const QString MainWindowCaption = QStringLiteral("Tavlin");

// Ends a copy that is not to start. Nothing of it needs cleaning up, and the
// font reader may still be running: leave at once rather than run exit
// handlers under its feet.
[[noreturn]] void EndThisCopy()
{
    platform::TEndSignals::EndAsSignalled();
    std::_Exit(0);
}

// Returns only when this copy is to go on starting; otherwise ends it.
void CheckSingleInstance(platform::TStartupLock& StartupLock)
{
    if (!StartupLock.Wait(10000))
        EndThisCopy();
    if (!platform::BringRunningWindowForward(MainWindowClass, MainWindowCaption))
        return;
    StartupLock.Release();
    EndThisCopy();
}

bool CreatePermanentForms()
{
    try {
        Application->CreateForm(frmTavlin);
        Application->CreateForm(Launcher);
        return true;
    } catch (const std::exception& Error) {
        Application->ShowException(Error);
        return false;
    }
}

// An image named on the command line: unpacked (once) and run from its
// folder. False when the program is to end: the user cancelled, or the image
// could not be read (which has been said).
bool EnterDiscImage(const QString& Image, int& Code)
{
    try {
        const QString Folder = platform::UnpackedDiscImage(Image);
        if (Folder.isEmpty())
            return false;
        QDir::setCurrent(Folder);
        return true;
    } catch (const EFileError& Error) {
        platform::MessageDlg(QString::fromUtf8(Error.what()), QStringLiteral("Error"), platform::TMsgDlgType::mtError);
        Code = 1;
        return false;
    }
}

int RunProgram(int Argc, char** Argv, const TCommandLine& Line, bool ScaleChosen)
{
    TApplication App(Argc, Argv);
    if (!ScaleChosen)
        platform::ScaleToScreen();
    // An end request from outside ends the program as closing its window does.
    platform::TEndSignals EndSignals;
    QObject::connect(&EndSignals, &platform::TEndSignals::EndRequest, &App, [] { Application->Terminate(); });
    if (int Code = 0; Line.IsImage && !EnterDiscImage(Line.Disc, Code))
        return Code;
    CreateSharedBackgrounds();
    platform::TStartupLock StartupLock(QStringLiteral("SingleInstanceProgramHMutex"));
    CheckSingleInstance(StartupLock);
    if (!platform::FileExists(DiscDescriptionFile)) {
        platform::MessageDlg(QStringLiteral("Could not find configuration file.  Please contact technical support."), QStringLiteral("Error"),
                             platform::TMsgDlgType::mtError);
        StartupLock.Release();
        return 0;
    }
    Application->SetTitle(MainWindowCaption);
    const bool Started = CreatePermanentForms();
    if (Started) {
        frmTavlin->winId(); // the window exists before a waiting copy looks for it
        new platform::TWindowBeacon(frmTavlin, MainWindowClass, MainWindowCaption);
    }
    StartupLock.Release();
    // A start sequence that failed has been reported; a half-built menu is
    // never shown.
    if (Started)
        Application->Run();
    else
        Application->FreeForms();
    return 0;
}

} // namespace

int main(int Argc, char** Argv)
{
    const TCommandLine Line = ReadCommandLine(Argc, Argv);
    switch (Line.Action) {
    case TCommandLine::ShowHelp: std::fputs(qPrintable(UsageText()), stdout); return 0;
    case TCommandLine::ShowVersion: std::printf("tavlin %s\n", TAVLIN_VERSION); return 0;
    case TCommandLine::Refuse: std::fprintf(stderr, "%s\n", qPrintable(Line.Problem)); return 2;
    case TCommandLine::Run: break;
    }
    // A disc named on the command line is run as if started from its root.
    if (!Line.Disc.isEmpty() && !Line.IsImage)
        QDir::setCurrent(Line.Disc);
    platform::KeepSessionBusFromBeingLaunched();
    const bool ScaleChosen = platform::ChooseWindowScale(Line.Scale, platform::SettingsFolder() + QStringLiteral("tavlin.conf"));
    const int Code = RunProgram(Argc, Argv, Line, ScaleChosen);
    platform::TEndSignals::EndAsSignalled();
    return Code;
}
