#pragma once
// Base of every form. A form is built from its designed layout (a uic class)
// in Create(), which then raises OnCreate; Free() raises OnDestroy before the
// form goes. Handlers in the layout are bound by name to the form's slots;
// since they are virtual slots, a derived form declaring a slot of the same
// name receives those events instead.

#include <QColor>
#include <QWidget>

#include <functional>

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6 };

// What closing a form does with it; a close handler may change it.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

namespace platform {
// Runs Step once Form's window has first been painted: from the event loop
// right after, or, Immediately, before anything else happens.
void AfterFirstPaint(QWidget* Form, std::function<void()> Step, bool Immediately = false);
} // namespace platform

class TForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor Colour READ Colour WRITE SetColour)

public:
    explicit TForm(QWidget* Parent = nullptr);

    // Builds the layout and runs the creation handler. Separate from the
    // constructor so that the handler runs in the complete, derived form and
    // the program's reference to the form is already set (see CreateForm).
    void Create();
    // Runs the destroy handler, then deletes the form.
    void Free();
    // Asks the form to close: OnClose decides what that means (hide, by
    // default; caFree frees the form once the current event has been
    // handled, as Release does).
    void Close();
    // Hides the form and frees it from the event loop, after the event being
    // handled (whose handler may belong to the form) has returned.
    void Release();
    // Puts the form inside Parent as a borderless child covering Parent's
    // whole client area, and keeps it so when Parent is resized.
    void AlignToClientOf(QWidget* Parent);

    // Shows the form application-modal and waits until a modal result is set,
    // the form is closed, or the application is asked to terminate. Each
    // modal result (the frame's close button gives Cancel) first asks
    // OnCloseQuery, which may veto it: the result is then reset and the form
    // stays; once allowed, OnClose runs and may still change the result.
    int ShowModal();
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value);

    // Centres the window, frame included, on the primary screen's free area.
    void CentreOnScreen();
    // Runs Step once the form has first been painted (right after that
    // paint), for work that must not delay what the user first sees.
    void AfterFirstPaint(std::function<void()> Step);
    QColor Colour() const { return FColour; }
    void SetColour(const QColor& Colour);

signals:
    void OnCreate(QObject* Sender);
    void OnShow(QObject* Sender);
    void OnDestroy(QObject* Sender);
    void OnCloseQuery(QObject* Sender, bool& CanClose);
    void OnClose(QObject* Sender, TCloseAction& Action);
    void ModalResultChanged();

protected:
    // Builds the designed layout (the generated setupUi of the form's class).
    virtual void SetupLayout() = 0;
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    QColor FColour;
    int FModalResult = mrNone;
    bool FModal = false;
    bool FCentreWithFrame = false; // centred before the frame was known
    bool CloseAllowed();
};
