#pragma once
// The frame of the side screens: a full-window picture laid over the main
// window, with the navigation bar of the main screen. Only derived screens
// (help, contact) are ever shown; each opening is a fresh screen that frees
// itself when one of its bar buttons closes it.

#include "mainscreen/NavBar.h"
#include "platform/Forms.h"
#include "ui_BaseFrm.h"

#include <array>
#include <cstdint>

class TImage;

// The tag of a bar button (its number on the bar).
int NavTag(QObject* Sender);

class TfrmBase : public TForm, public Ui::TfrmBase {
    Q_OBJECT

public:
    using TForm::TForm;

    std::array<std::uint8_t, 6> NavStates{}; // buttons 1..5, all 0 (pressed) at first
    TNavBar NavBar{NavStates};

    // Shows bar button Tag in State (0 pressed, 1 rollover, 2 normal);
    // nothing when that is already its recorded state.
    void SetNavButtonState(int Tag, std::uint8_t State);

public slots:
    virtual void FormCreate(QObject* Sender);
    virtual void FormClose(QObject* Sender, TCloseAction& Action);
    virtual void NavMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void NavMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void NavMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void imgBaseMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);

protected:
    void SetupLayout() override;
    // Bar buttons' highlights as the main screen does them: the others
    // back to normal first, then Sender's rollover unless it is Inert.
    void HighlightOnly(QObject* Sender, bool Inert = false) { NavBar.HighlightOnly(NavTag(Sender), Inert); }
};

