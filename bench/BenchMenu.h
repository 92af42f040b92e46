#pragma once
// The real main window over the sample disc, as the benchmarks that drive it
// start it: shown, its start-up timer run, ready for the mouse.

#include "mainscreen/Main.h"
#include "platform/Application.h"
#include "startup/GlobalsU.h"
#include "templates/LaunchF.h"

#include <QDir>
#include <QTest>

// False when the window never came on screen.
inline bool StartMenuOnSampleDisc()
{
    QDir::setCurrent(QStringLiteral(SAMPLE_DISC_DIR));
    CreateSharedBackgrounds();
    Application->CreateForm(frmTavlin);
    Application->CreateForm(Launcher);
    frmTavlin->ButtonLoadThread->WaitFor();
    frmTavlin->show();
    if (!QTest::qWaitForWindowExposed(frmTavlin))
        return false;
    frmTavlin->tmrStartupTimer(nullptr);
    return true;
}
