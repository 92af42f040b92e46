#pragma once
// The start-up notices for screens of 256 colours or fewer.

#include "platform/Forms.h"
#include "ui_ColourF.h"

class TfrmColor : public TForm, public Ui::TfrmColor {
    Q_OBJECT

public:
    using TForm::TForm;

public slots:
    virtual void btnCloseClick(QObject* Sender);

protected:
    void SetupLayout() override;
};

// Shows the notice on page Index (0: 16 colours, 1: 256 colours) and waits.
void ShowColourNotice(int Index);
