// The program's entry: one copy at a time, the disc description must be in
// the current folder, then the two permanent forms and the message loop.

#include "mainscreen/Main.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Resolver.h"
#include "platform/SessionBus.h"
#include "platform/Signals.h"
#include "platform/SingleInstance.h"
#include "startup/GlobalsU.h"
#include "templates/LaunchF.h"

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

int RunProgram(int Argc, char** Argv)
{
    TApplication App(Argc, Argv);
    // An end request from outside ends the program as closing its window does.
    platform::TEndSignals EndSignals;
    QObject::connect(&EndSignals, &platform::TEndSignals::EndRequest, &App, [] { Application->Terminate(); });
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
    platform::KeepSessionBusFromBeingLaunched();
    const int Code = RunProgram(Argc, Argv);
    platform::TEndSignals::EndAsSignalled();
    return Code;
}
