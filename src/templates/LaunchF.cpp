#include "LaunchF.h"

TLauncher* Launcher = nullptr;

void TLauncher::SetupLayout()
{
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(333, 288);
    CentreOnScreen();
    btnReturn->setFocus();
}
