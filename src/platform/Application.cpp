#include "Application.h"

#include "Automation.h"
#include "Dialogs.h"

#include <QFont>
#include <QFontDatabase>

TApplication* Application = nullptr;

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv)
{
    Application = this;
    // The main form's own close ends the program (see TForm::closeEvent);
    // a start-up notice closed while no other window shows must not.
    setQuitOnLastWindowClosed(false);
    InstallFontSubstitutes();
    // Reading the system's font configuration takes longer than anything
    // else at start-up; it is done beside the start sequence, which needs
    // fonts only once its forms are built. The font database locks itself.
    FFontWarmUp = std::thread([] { QFontDatabase::families(); });
}

TApplication::~TApplication()
{
    WaitForFontWarmUp();
    FreeForms();
    if (Application == this)
        Application = nullptr;
}

void TApplication::InstallFontSubstitutes()
{
    // The discs' forms name Windows fonts; the metric-compatible Liberation
    // faces keep their text where it was designed to be.
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
    QFont::insertSubstitution("System", "Liberation Sans");
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QFont::insertSubstitution("Times New Roman", "Liberation Serif");
}

void TApplication::WaitForFontWarmUp()
{
    if (FFontWarmUp.joinable())
        FFontWarmUp.join();
}

void TApplication::SetTitle(const QString& Title)
{
    FTitle = Title;
    setApplicationDisplayName(Title);
}

void TApplication::Adopt(TForm* Form)
{
    FForms.push_back(Form);
    if (!FMainForm)
        FMainForm = Form;
}

void TApplication::Run()
{
    if (!FTerminated && FMainForm) {
        automation::WatchFirstPaint(FMainForm);
        FMainForm->show();
        if (!FTerminated)
            exec();
    }
    FreeForms();
}

void TApplication::Terminate()
{
    FTerminated = true;
    emit Terminating();
    exit(0); // ends a running loop; before the loop starts, Run sees the flag
}

void TApplication::FreeForms()
{
    while (!FForms.empty()) {
        TForm* Form = FForms.back();
        FForms.pop_back();
        if (Form == FMainForm)
            FMainForm = nullptr;
        Form->Free();
    }
}

void TApplication::ShowException(const std::exception& Error)
{
    platform::MessageDlg(QString::fromUtf8(Error.what()), FTitle, platform::TMsgDlgType::mtError);
}

bool TApplication::notify(QObject* Receiver, QEvent* Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception& Error) {
        ShowException(Error);
    } catch (...) {
        ShowException(std::runtime_error("Unknown error"));
    }
    return false;
}
