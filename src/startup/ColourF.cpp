/*
 * Shows one page of a fixed-size, centred notice dialog and waits for it. The dialog's close
 * button ends the program.
 */
#include "ColourF.h"

#include "startup/GlobalsU.h"

void TfrmColor::SetupLayout()
{
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(459, 336);
    CentreOnScreen();
}

void TfrmColor::btnCloseClick(QObject*)
{
    QuitProgram();
}

void ShowColourNotice(int Index)
{
    auto* Notice = new TfrmColor();
    // The notice is freed whether ShowModal returns normally or throws; any exception is rethrown
    // after the notice is freed.
    try {
        Notice->Create();
        Notice->nbkColour->setCurrentIndex(Index);
        Notice->ShowModal();
    } catch (...) {
        Notice->Free();
        throw;
    }
    Notice->Free();
}
