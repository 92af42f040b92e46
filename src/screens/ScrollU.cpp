#include "ScrollU.h"

#include "platform/Handlers.h"

#include <QFontInfo>
#include <QPainter>
#include <QPaintEvent>

namespace {

// Windows rectangles keep right and bottom outside; Qt's keep them inside.
QRect FromEdges(int Left, int Top, int Right, int Bottom)
{
    return QRect(QPoint(Left, Top), QPoint(Right - 1, Bottom - 1));
}

} // namespace

TMarquee::TMarquee(QWidget* Owner) : TPanel(Owner), ScrollTimer(new QTimer(this))
{
    ScrollTimer->setInterval(100);
    connect(ScrollTimer, &QTimer::timeout, this, [this] { platform::HandleEvent([this] { TimerTick(); }); });
    resize(100, 75);
    SetColour(palette().color(QPalette::Button));
    SetBevelOuter(bvRaised);
    SetBevelWidth(3);
    // Every pixel is painted here, and a tick must not erase what it copies over.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TMarquee::~TMarquee()
{
    StopScroll();
}

void TMarquee::SetItems(const QStringList& Lines)
{
    if (&Lines != &FItems)
        FItems = Lines;
}

int TMarquee::Interval() const
{
    return ScrollTimer->interval();
}

void TMarquee::SetInterval(int Milliseconds)
{
    ScrollTimer->setInterval(Milliseconds);
}

void TMarquee::StartScroll()
{
    if (Running || FItems.isEmpty())
        return;
    Running = true;
    OffscreenBitmap = std::make_unique<QImage>();
    RenderLines();
    ScrollTimer->start();
}

void TMarquee::StopScroll()
{
    if (!Running)
        return;
    ScrollTimer->stop();
    emit OnDone(this);
    Running = false;
    OffscreenBitmap.reset();
    update();
}

void TMarquee::RenderLines()
{
    MeasureLineHeight();
    CalcRects();
    QRect Line(QPoint(ViewRect.left(), 0), QPoint(ViewRect.right(), BitmapRect.bottom()));
    ResetScrollPos();
    *OffscreenBitmap = QImage(width(), BitmapRect.height(), QImage::Format_RGB32);
    QPainter Canvas;
    if (!OffscreenBitmap->isNull() && Canvas.begin(OffscreenBitmap.get())) {
        Canvas.setFont(font());
        Canvas.fillRect(BitmapRect, Colour());
        Canvas.setBrush(Qt::NoBrush);
        Canvas.setPen(palette().color(QPalette::WindowText));
    }
    for (int i = 0; i < FItems.size(); ++i) {
        Line.moveTop(height() + i * LineHeight);
        DrawLine(Canvas, Line, i);
    }
}

void TMarquee::MeasureLineHeight()
{
    // The character height plus its internal leading, as the panel's own
    // surface measures the font.
    const QFontMetrics Metrics = fontMetrics();
    const int CharacterHeight = Metrics.ascent() + Metrics.descent();
    const int InternalLeading = std::max(0, CharacterHeight - QFontInfo(font()).pixelSize());
    LineHeight = CharacterHeight + InternalLeading;
}

void TMarquee::CalcRects()
{
    const int W = width(), H = height(), B = BevelWidth();
    BitmapRect = FromEdges(0, 0, W, int(FItems.size()) * LineHeight + 2 * H);
    ViewRect = FromEdges(B, B, W - 2 * B, H - 2 * B);
}

void TMarquee::DrawLine(QPainter& Canvas, QRect Rect, int Index)
{
    // Lines are drawn whole, however long, and "&" marks a mnemonic as it
    // always has; an empty line is an empty line of full height.
    if (!Canvas.isActive())
        throw EMarqueeError("Failed to render text");
    int Flags = Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::AlignTop;
    switch (FJustify) {
    case tjCenter: Flags |= Qt::AlignHCenter; break;
    case tjLeft: Flags |= Qt::AlignLeft; break;
    case tjRight: Flags |= Qt::AlignRight; break;
    }
    Canvas.drawText(Rect, Flags, FItems[Index]);
}

void TMarquee::ResetScrollPos()
{
    ScrollPos = FScrollDown ? BitmapRect.bottom() + 1 - height() : 0;
}

void TMarquee::TimerTick()
{
    const int Before = ScrollPos;
    ScrollStep();
    // A step of one pixel moves what is already on screen and paints only
    // the row that comes into view; a new pass paints the whole view.
    const int Moved = ScrollPos - Before;
    if (Running && (Moved == 1 || Moved == -1))
        scroll(0, -Moved, ViewRect);
    else
        update(ViewRect);
}

void TMarquee::ScrollStep()
{
    if (!FScrollDown) {
        const int Last = rect().bottom() + 1 + int(FItems.size()) * LineHeight - 1;
        if (ScrollPos <= Last) {
            ++ScrollPos;
            return;
        }
    } else if (ScrollPos >= 1) {
        --ScrollPos;
        return;
    }
    if (FContinuous)
        ResetScrollPos();
    else
        StopScroll();
}

void TMarquee::paintEvent(QPaintEvent* Event)
{
    if (!Running) {
        TPanel::paintEvent(Event);
        return;
    }
    if (!OffscreenBitmap || OffscreenBitmap->isNull())
        return;
    // Only what the event asks for, from the bitmap's rows at ScrollPos.
    const QRect Asked = Event->rect() & QRect(0, 0, ViewRect.right() + 1, ViewRect.bottom() + 1);
    QPainter Canvas(this);
    Canvas.drawImage(Asked.topLeft(), *OffscreenBitmap, Asked.translated(0, ScrollPos));
}
