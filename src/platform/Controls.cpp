#include "Controls.h"

#include "Forms.h"
#include "Handlers.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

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
    FitCaption();
}

void TLabel::mousePressEvent(QMouseEvent* Event)
{
    FPressed = Event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(Event);
}

void TLabel::mouseReleaseEvent(QMouseEvent* Event)
{
    const bool Clicked = FPressed && Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint());
    FPressed = false;
    QLabel::mouseReleaseEvent(Event);
    if (Clicked)
        platform::HandleEvent([this] { emit Click(this); });
}

void TLabel::SetCaption(const QString& Caption)
{
    setText(Caption);
    if (FAutoSize || isVisible())
        FitCaption();
}

QSize TLabel::CaptionSize(int Width) const
{
    const int Flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    const QSize Frame = size() - contentsRect().size();
    return fontMetrics().boundingRect(QRect(0, 0, Width - Frame.width(), 1 << 20), Flags, text()).size() + Frame;
}

bool TLabel::CaptionFits(int Width, int Height) const
{
    const QSize Needed = CaptionSize(Width);
    return Needed.width() <= Width && Needed.height() <= Height;
}

// The layouts were designed for other fonts' metrics. A caption that does
// not fit its box makes the box grow, never the text cut: wider first, as
// far as the margin on the label's left is kept on its right, so the lines
// below stay where they were designed; when that is not enough, as wide as
// that and as tall as the text needs.
void TLabel::FitCaption()
{
    if (FAutoSize)
        adjustSize(); // and grown below where the size hint falls short
    if (text().isEmpty() || CaptionFits(width(), height()))
        return;
    const int Room = parentWidget() ? std::max(width(), parentWidget()->width() - 2 * x()) : width();
    int NewWidth = Room, NewHeight = height();
    if (CaptionFits(Room, height())) {
        int Low = width(), High = Room; // Low does not fit, High does
        while (High - Low > 1) {
            const int Middle = (Low + High) / 2;
            (CaptionFits(Middle, height()) ? High : Low) = Middle;
        }
        NewWidth = High;
    } else {
        NewHeight = std::max(height(), CaptionSize(Room).height());
    }
    const int Shift = alignment() & Qt::AlignHCenter ? (NewWidth - width()) / 2 : 0;
    setGeometry(x() - Shift, y(), NewWidth, NewHeight);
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
    // A single-line border, where the layout gives one.
    drawFrame(&Painter);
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
        platform::HandleEvent([this] { emit Click(this); });
    });
}

TSpeedButton::TSpeedButton(QWidget* Parent) : QToolButton(Parent)
{
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(this, &QToolButton::clicked, this, [this] { platform::HandleEvent([this] { emit Click(this); }); });
}

TTimer::TTimer(QWidget* Parent) : QWidget(Parent)
{
    setVisible(false);
    setAttribute(Qt::WA_DontShowOnScreen);
    // A coarse timer may fire up to 5 % early; an interval here is a
    // promise (the menu takes no input before its start-up delay is over).
    FTimer.setTimerType(Qt::PreciseTimer);
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TTimer::Tick);
}

void TTimer::SetInterval(int Milliseconds)
{
    FInterval = Milliseconds;
    Restart();
}

void TTimer::Tick()
{
    // Never early, whatever the system's timers do: what is left of the
    // interval is waited for again.
    const qint64 Left = qint64(FInterval) - FSince.elapsed();
    if (Left > 0) {
        FTimer.start(int(Left));
        return;
    }
    platform::HandleEvent([this] { emit Timer(this); });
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
    if (FEnabled && FInterval > 0) {
        FSince.start();
        FTimer.start(FInterval);
    }
}
