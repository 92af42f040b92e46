#include "Application.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Handlers.h"

#include <QAbstractNativeEventFilter>
#include <QFont>
#include <QFontDatabase>

#include <cstdint>

TApplication* Application = nullptr;

namespace {

// Another X client may destroy our main window outright (a window manager
// gone wrong, "xdotool windowclose"). Qt takes no notice, and the program
// would go on without a window; for us that is the window closed.
class TMainWindowDestroyWatch : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*) override
    {
        if (EventType != "xcb_generic_event_t" || !Application || !Application->MainForm())
            return false;
        // The X protocol's DestroyNotify event, as xcb hands it over.
        struct TDestroyNotify {
            std::uint8_t ResponseType, Pad;
            std::uint16_t Sequence;
            std::uint32_t Event, Window;
        };
        constexpr std::uint8_t DestroyNotify = 17;
        const auto* Notify = static_cast<const TDestroyNotify*>(Message);
        if ((Notify->ResponseType & 0x7f) != DestroyNotify)
            return false;
        const TForm* Main = Application->MainForm();
        if (Main->internalWinId() && Notify->Window == std::uint32_t(Main->internalWinId()))
            Application->Terminate();
        return false;
    }
};

} // namespace

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv)
{
    Application = this;
    // The main form's own close ends the program (see TForm::closeEvent);
    // a start-up notice closed while no other window shows must not.
    setQuitOnLastWindowClosed(false);
    InstallFontSubstitutes();
    FDestroyWatch = std::make_unique<TMainWindowDestroyWatch>();
    installNativeEventFilter(FDestroyWatch.get());
    // Reading the system's font configuration takes longer than anything
    // else at start-up; it is done beside the start sequence, which needs
    // fonts only once its forms are built. The font database locks itself.
    FFontWarmUp = std::thread([] { QFontDatabase::families(); });
}

TApplication::~TApplication()
{
    WaitForFontWarmUp();
    FreeForms();
    removeNativeEventFilter(FDestroyWatch.get());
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
    // Handlers report their own errors (see Handlers.h); anything caught
    // here has already unwound through the toolkit, which is a fault of
    // ours, counted so the tests see it. It is still reported rather than
    // ending the program.
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception& Error) {
        ++FEscapedExceptions;
        ShowException(Error);
    } catch (...) {
        ++FEscapedExceptions;
        ShowException(std::runtime_error("Unknown error"));
    }
    return false;
}

namespace platform {

void ReportHandlerError(const std::exception& Error) noexcept
{
    try {
        if (Application)
            Application->ShowException(Error);
        else
            qWarning("%s", Error.what());
    } catch (...) {
        qWarning("%s", Error.what());
    }
}

void ReportUnknownHandlerError() noexcept
{
    ReportHandlerError(std::runtime_error("Unknown error"));
}

} // namespace platform
