/*
 * Builds the fixed-size, centred notice dialog from its designer layout.
 */
#include "PaletF.h"

void TfrmPalet::SetupLayout()
{
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(433, 287);
    CentreOnScreen();
}
