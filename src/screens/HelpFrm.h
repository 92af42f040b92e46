#pragma once
// The help screen: the disc's help picture on the side-screen frame, with
// its sound. Its own Help button does nothing.

#include "screens/BaseFrm.h"

class TfrmHelp : public TfrmBase {
    Q_OBJECT

public:
    using TfrmBase::TfrmBase;

public slots:
    void FormCreate(QObject* Sender) override;
    virtual void FormShow(QObject* Sender);
    void NavMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;
    void NavMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y) override;
    void NavMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;

protected:
    void SetupLayout() override;
};
