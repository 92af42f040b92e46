#pragma once
// The notice shown instead of a clip on a 256-colour screen.

#include "platform/Forms.h"
#include "ui_PaletF.h"

class TfrmPalet : public TForm, public Ui::TfrmPalet {
    Q_OBJECT

public:
    using TForm::TForm;

protected:
    void SetupLayout() override;
};
