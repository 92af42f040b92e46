#pragma once
// The credits screen, opened by the logo: a full-window picture with the
// credits rising through a small white window, endlessly, while the screen
// is open. It repeats the side screens' bar without the logo.

#include "mainscreen/NavBar.h"
#include "platform/Forms.h"
#include "ui_CredFrm.h"

#include <array>
#include <cstdint>

class TImage;
class TMarquee;

class TfrmCredits : public TForm, public Ui::TfrmCredits {
    Q_OBJECT

public:
    using TForm::TForm;

    TMarquee* Marquee = nullptr;
    std::array<std::uint8_t, 6> NavStates{}; // buttons 1..5, all 0 at first
    TNavBar NavBar{NavStates};

    void SetNavButtonState(int Tag, std::uint8_t State);

public slots:
    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    virtual void FormClose(QObject* Sender, TCloseAction& Action);
    virtual void FormDestroy(QObject* Sender);
    virtual void NavMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void btnHelpMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void btnContactMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void btnHelpMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void btnContactMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void imgCreditsMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);

protected:
    void SetupLayout() override;

private:
    void ReleaseAction(QObject* Sender);
};

// The credits, one line each; blank lines are a single space.
const QStringList& CreditsLines();
