#pragma once
// The launcher: finds the program that opens a card's templates (falling
// back to the Works file types), explains in a dialog when there is none,
// and starts the disc's sample software. One instance lives from start to
// end of the program.

#include "platform/Forms.h"
#include "ui_LaunchF.h"

class TLauncher : public TForm, public Ui::TLauncher {
    Q_OBJECT

public:
    using TForm::TForm;

    // Starts the disc's installer (SampleFile) from Folder, in that folder.
    void InstallSampleware(const QString& Folder);

public slots:
    virtual void btnReturnClick(QObject* Sender);

protected:
    void SetupLayout() override;
};

extern TLauncher* Launcher;

// The Works file type that stands for a template mask ("*.Doc": "*.Wps");
// empty for a mask without one.
QString WorksCounterpart(const QString& Mask);

// Finds the program for group Group's templates and shows them in the card
// view, or shows the launcher dialog when the program they were made for is
// missing.
void OpenGroupTemplates(int Group);
