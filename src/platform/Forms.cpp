#include "Forms.h"

#include "Application.h"
#include "Automation.h"
#include "Handlers.h"

#include <QCloseEvent>
#include <QMoveEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <vector>
#include <QFont>

TForm::TForm(QWidget* Parent) : QWidget(Parent) {}

namespace {

// Layouts give font heights in pixels ("FontHeight" -13 is a 13-pixel
// font), as the discs' forms were designed; parents come before children,
// so a child that names only its face still takes its parent's height.
void ApplyFontHeights(QWidget* Root)
{
    QList<QWidget*> Widgets{Root};
    Widgets += Root->findChildren<QWidget*>();
    for (QWidget* Widget : Widgets) {
        const QVariant Height = Widget->property("FontHeight");
        if (!Height.isValid())
            continue;
        QFont Font = Widget->font();
        Font.setPixelSize(qAbs(Height.toInt()));
        Widget->setFont(Font);
    }
}

} // namespace

void TForm::Create()
{
    SetupLayout();
    ApplyFontHeights(this);
    emit OnCreate(this);
}

void TForm::Free()
{
    emit OnDestroy(this);
    automation::Record("free " + objectName());
    delete this;
}

void TForm::Close()
{
    TCloseAction Action = caHide;
    emit OnClose(this, Action);
    if (Action == caFree)
        Release();
    else if (Action != caNone)
        hide();
}

void TForm::Release()
{
    hide();
    QMetaObject::invokeMethod(this, [this] { Free(); }, Qt::QueuedConnection);
}

namespace {

// Keeps a child form over the whole client area of its parent.
class TClientAlign : public QObject {
public:
    TClientAlign(QWidget* Form, QWidget* Parent) : QObject(Form), FForm(Form) { Parent->installEventFilter(this); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Resize)
            FForm->setGeometry(static_cast<QWidget*>(Watched)->rect());
        return false;
    }

private:
    QWidget* FForm;
};

} // namespace

void TForm::AlignToClientOf(QWidget* Parent)
{
    setParent(Parent, Qt::Widget);
    setGeometry(Parent->rect());
    new TClientAlign(this, Parent);
    raise();
}

void TForm::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange && isWindow() && isEnabled())
        automation::Record("enabled " + objectName());
}

void TForm::SetModalResult(int Value)
{
    FModalResult = Value;
    if (Value != mrNone)
        emit ModalResultChanged();
}

int TForm::ShowModal()
{
    FModalResult = mrNone;
    FModal = true;
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop Loop;
    connect(this, &TForm::ModalResultChanged, &Loop, &QEventLoop::quit);
    connect(Application, &TApplication::Terminating, &Loop, &QEventLoop::quit);
    // Each time the form waits for the user, a scripted answer may come.
    do {
        FModalResult = mrNone;
        automation::AnswerDialog(this);
        while (FModalResult == mrNone && !Application->Terminated())
            Loop.exec();
        if (FModalResult == mrNone)
            FModalResult = mrCancel;
    } while (!CloseAllowed() && !Application->Terminated());
    TCloseAction Action = caHide;
    platform::HandleEvent([&] { emit OnClose(this, Action); });
    FModal = false;
    hide();
    return FModalResult;
}

bool TForm::CloseAllowed()
{
    // A handler that fails has been reported; the form stays, as after a veto.
    bool CanClose = true;
    bool Answered = false;
    platform::HandleEvent([&] {
        emit OnCloseQuery(this, CanClose);
        Answered = true;
    });
    return Answered && CanClose;
}

namespace {

// The form itself may never get a paint event (its children can cover it
// whole); its window's first exposure is what paints it. That exposure is
// handled here, so the steps come once the first picture is on the screen:
// the immediate ones at once, in order, the others from the event loop.
class TFirstPaintSteps : public QObject {
public:
    explicit TFirstPaintSteps(QWidget* Form) : QObject(Form), FForm(Form)
    {
        setObjectName(QStringLiteral("FirstPaintSteps"));
        Form->installEventFilter(this);
        WatchWindow();
    }
    void Add(std::function<void()> Step, bool Immediate) { (Immediate ? FImmediate : FQueued).push_back(std::move(Step)); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched == FForm && Event->type() == QEvent::Show)
            WatchWindow();
        if (Watched != FWindow || Event->type() != QEvent::Expose || !FWindow->isExposed())
            return false;
        FForm->removeEventFilter(this);
        FWindow->removeEventFilter(this);
        static_cast<QObject*>(FWindow)->event(Event); // paints and flushes the window
        for (const auto& Step : FImmediate)
            platform::HandleEvent(Step);
        QTimer::singleShot(0, this, [this] {
            for (const auto& Step : FQueued)
                platform::HandleEvent(Step);
            deleteLater();
        });
        return true;
    }

private:
    QWidget* FForm;
    QWindow* FWindow = nullptr;
    std::vector<std::function<void()>> FImmediate, FQueued;

    void WatchWindow()
    {
        if (FWindow || !FForm->windowHandle())
            return;
        FWindow = FForm->windowHandle();
        FWindow->installEventFilter(this);
    }
};

TFirstPaintSteps* FirstPaintSteps(QWidget* Form)
{
    auto* Steps = Form->findChild<TFirstPaintSteps*>(QStringLiteral("FirstPaintSteps"), Qt::FindDirectChildrenOnly);
    return Steps ? Steps : new TFirstPaintSteps(Form);
}

} // namespace

void TForm::AfterFirstPaint(std::function<void()> Step)
{
    platform::AfterFirstPaint(this, std::move(Step));
}

namespace platform {

void AfterFirstPaint(QWidget* Form, std::function<void()> Step, bool Immediately)
{
    FirstPaintSteps(Form)->Add(std::move(Step), Immediately);
}

} // namespace platform

void TForm::SetColour(const QColor& Colour)
{
    FColour = Colour;
    setAutoFillBackground(FColour.isValid());
    QPalette P = palette();
    P.setColor(QPalette::Window, FColour);
    setPalette(P);
}

void TForm::CentreOnScreen()
{
    const QScreen* Screen = QGuiApplication::primaryScreen();
    if (!Screen)
        return;
    // The whole window, frame included, is centred. A window manager's frame
    // is known only once the window is on screen; until then the frame
    // counts as nothing, and the first move that shows it centres again.
    const QRect Area = Screen->availableGeometry();
    const QSize Whole = frameGeometry().size();
    move(Area.topLeft() + QPoint((Area.width() - Whole.width()) / 2, (Area.height() - Whole.height()) / 2));
    FCentreWithFrame = frameGeometry().size() == size();
}

void TForm::moveEvent(QMoveEvent* Event)
{
    QWidget::moveEvent(Event);
    if (FCentreWithFrame && isWindow() && frameGeometry().size() != size()) {
        FCentreWithFrame = false;
        CentreOnScreen();
    }
}

void TForm::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (Event->spontaneous())
        return;
    automation::Record("show " + objectName());
    platform::HandleEvent([this] { emit OnShow(this); });
}

void TForm::closeEvent(QCloseEvent* Event)
{
    if (FModal) {
        SetModalResult(mrCancel);
        Event->ignore(); // ShowModal hides the form once its loop has ended
        return;
    }
    QWidget::closeEvent(Event);
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}
