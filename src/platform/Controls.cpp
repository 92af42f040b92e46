#include "Controls.h"

#include "Forms.h"

#include <QPainter>

TLabel::TLabel(QWidget* Parent) : QLabel(Parent)
{
    setAutoFillBackground(false);
}

QColor TLabel::FontColour() const
{
    return palette().color(QPalette::WindowText);
}

void TLabel::SetFontColour(const QColor& Colour)
{
    QPalette P = palette();
    P.setColor(QPalette::WindowText, Colour);
    setPalette(P);
}

// Sizing to the caption needs the fonts, which are still being read while a
// layout is built; a label sizes itself when its caption is set or when it
// first shows, whichever comes first.
void TLabel::SetAutoSize(bool Value)
{
    FAutoSize = Value;
}

void TLabel::showEvent(QShowEvent* Event)
{
    QLabel::showEvent(Event);
    if (FAutoSize)
        adjustSize();
}

void TLabel::SetCaption(const QString& Caption)
{
    setText(Caption);
    if (FAutoSize)
        adjustSize();
}

TPanel::TPanel(QWidget* Parent) : QFrame(Parent)
{
    setFrameShape(QFrame::NoFrame);
}

void TPanel::SetColour(const QColor& Colour)
{
    FColour = Colour;
    setAutoFillBackground(FColour.isValid());
    if (FColour.isValid()) {
        QPalette P = palette();
        P.setColor(QPalette::Window, FColour);
        setPalette(P);
    }
}

void TPanel::SetBevelOuter(TBevelCut Cut)
{
    FBevelOuter = Cut;
    update();
}

void TPanel::SetBevelWidth(int Width)
{
    FBevelWidth = Width;
    update();
}

void TPanel::SetCaption(const QString& Caption)
{
    FCaption = Caption;
    update();
}

void TPanel::paintEvent(QPaintEvent* Event)
{
    if (autoFillBackground() && FBevelOuter == bvNone && FCaption.isEmpty()) {
        QFrame::paintEvent(Event);
        return;
    }
    QPainter Painter(this);
    if (FColour.isValid())
        Painter.fillRect(rect(), FColour);
    if (FBevelOuter != bvNone) {
        const QColor Light = palette().color(QPalette::Light), Dark = palette().color(QPalette::Dark);
        const QColor TopLeft = FBevelOuter == bvRaised ? Light : Dark, BottomRight = FBevelOuter == bvRaised ? Dark : Light;
        for (int i = 0; i < FBevelWidth; ++i) {
            const QRect R = rect().adjusted(i, i, -i, -i);
            Painter.setPen(TopLeft);
            Painter.drawLine(R.topLeft(), R.topRight());
            Painter.drawLine(R.topLeft(), R.bottomLeft());
            Painter.setPen(BottomRight);
            Painter.drawLine(R.bottomLeft(), R.bottomRight());
            Painter.drawLine(R.topRight(), R.bottomRight());
        }
    }
    if (!FCaption.isEmpty()) {
        Painter.setPen(palette().color(QPalette::WindowText));
        Painter.drawText(rect(), Qt::AlignCenter, FCaption);
    }
}

TBevel::TBevel(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::paintEvent(QPaintEvent*)
{
    QPainter Painter(this);
    Painter.setPen(palette().color(QPalette::Dark));
    Painter.drawLine(0, 0, width() - 1, 0);
    Painter.setPen(palette().color(QPalette::Light));
    Painter.drawLine(0, 1, width() - 1, 1);
}

TButton::TButton(QWidget* Parent) : QPushButton(Parent)
{
    // Connected before any handler from the layout, so the form's modal result
    // is set first and the handler may still change it.
    connect(this, &QPushButton::clicked, this, [this] {
        if (FModalResult != 0)
            if (auto* Form = qobject_cast<TForm*>(window()))
                Form->SetModalResult(FModalResult);
        emit Click(this);
    });
}

TTimer::TTimer(QWidget* Parent) : QWidget(Parent)
{
    setVisible(false);
    setAttribute(Qt::WA_DontShowOnScreen);
    FTimer.setInterval(1000);
    connect(&FTimer, &QTimer::timeout, this, [this] { emit Timer(this); });
}

void TTimer::SetInterval(int Milliseconds)
{
    FTimer.setInterval(Milliseconds);
    Restart();
}

void TTimer::SetEnabled(bool Value)
{
    FEnabled = Value;
    Restart();
}

void TTimer::Restart()
{
    FTimer.stop();
    if (FEnabled && FTimer.interval() > 0)
        FTimer.start();
}
