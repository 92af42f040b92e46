// The program's entry: one copy at a time, the disc description must be in
// the current folder, then the two permanent forms and the message loop.

#include "mainscreen/Main.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Resolver.h"
#include "platform/SingleInstance.h"
#include "startup/GlobalsU.h"
#include "templates/LaunchF.h"

#include <cstdlib>

namespace {

const QString MainWindowClass = QStringLiteral("TfrmTavlin");
const QString MainWindowCaption = QStringLiteral("Tavlin");

// Returns only when this copy is to go on starting; otherwise ends it.
void CheckSingleInstance(platform::TStartupLock& StartupLock)
{
    if (!StartupLock.Wait(10000))
        std::exit(0);
    if (!platform::BringRunningWindowForward(MainWindowClass, MainWindowCaption))
        return;
    StartupLock.Release();
    std::exit(0);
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

} // namespace

int main(int Argc, char** Argv)
{
    TApplication App(Argc, Argv);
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
