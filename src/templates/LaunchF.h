#pragma once
// The launcher dialog: explains that no program for a card's templates was
// found. One instance lives from start to end of the program.

#include "platform/Forms.h"
#include "ui_LaunchF.h"

class TLauncher : public TForm, public Ui::TLauncher {
    Q_OBJECT

public:
    using TForm::TForm;

protected:
    void SetupLayout() override;
};

extern TLauncher* Launcher;
