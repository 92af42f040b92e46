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
    automation::AnswerDialog(this);
    QEventLoop Loop;
    connect(this, &TForm::ModalResultChanged, &Loop, &QEventLoop::quit);
    connect(Application, &TApplication::Terminating, &Loop, &QEventLoop::quit);
    while (FModalResult == mrNone && !Application->Terminated())
        Loop.exec();
    if (FModalResult == mrNone)
        FModalResult = mrCancel;
    FModal = false;
    hide();
    return FModalResult;
}

namespace {

class TFirstPaintStep : public QObject {
public:
    TFirstPaintStep(QWidget* Form, std::function<void()> Step) : QObject(Form), FStep(std::move(Step)) { Form->installEventFilter(this); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint) {
            Watched->removeEventFilter(this);
            // Queued: the paint itself completes, and reaches the screen, first.
            QTimer::singleShot(0, this, [this] {
                platform::HandleEvent(FStep);
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> FStep;
};

} // namespace

void TForm::AfterFirstPaint(std::function<void()> Step)
{
    new TFirstPaintStep(this, std::move(Step));
}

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
