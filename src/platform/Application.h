#pragma once
// The application object: title, main form, the forms it owns, the message
// loop, the terminate request and the default error report (an exception
// that leaves any event handler is shown in a message box and the program
// goes on).

#include "Forms.h"

#include <QApplication>

#include <exception>
#include <memory>
#include <thread>
#include <vector>

class QAbstractNativeEventFilter;

class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& Argc, char** Argv);
    ~TApplication() override;

    QString Title() const { return FTitle; }
    void SetTitle(const QString& Title);

    // Creates a form the application owns. Reference is set before the
    // form's creation handler runs; the first form created is the main form.
    template <class F>
    void CreateForm(F*& Reference)
    {
        Reference = new F();
        Adopt(Reference);
        Reference->Create();
    }
    TForm* MainForm() const { return FMainForm; }

    // Shows the main form and runs the message loop until Terminate; then
    // frees the owned forms, newest first. Returns at once when Terminate
    // came before it.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Frees the owned forms, newest first (also done at the end of Run).
    void FreeForms();

    // Waits until the font configuration, read on a worker thread from the
    // start, is in. That thread reads the environment, so nothing may change
    // the environment (setenv) before this has returned.
    void WaitForFontWarmUp();

    // The default error report.
    void ShowException(const std::exception& Error);

    bool notify(QObject* Receiver, QEvent* Event) override;
    // Exceptions that reached the message loop past every handler's own
    // report; none should.
    int EscapedExceptions() const { return FEscapedExceptions; }

signals:
    void Terminating();

private:
    QString FTitle;
    TForm* FMainForm = nullptr;
    std::vector<TForm*> FForms;
    bool FTerminated = false;
    int FEscapedExceptions = 0;
    std::thread FFontWarmUp;
    std::unique_ptr<QAbstractNativeEventFilter> FDestroyWatch;

    void Adopt(TForm* Form);
    static void InstallFontSubstitutes();
};

extern TApplication* Application;
