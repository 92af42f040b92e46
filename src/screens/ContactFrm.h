#pragma once
// The contact screen: the disc's contact picture on the side-screen frame.
// Its own Contact button does nothing and never lights up.

#include "screens/BaseFrm.h"

class TfrmContact : public TfrmBase {
    Q_OBJECT

public:
    using TfrmBase::TfrmBase;

public slots:
    void FormCreate(QObject* Sender) override;
    void NavMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;
    void NavMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y) override;
    void NavMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;

protected:
    void SetupLayout() override;
};
