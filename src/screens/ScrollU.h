#pragma once
// A panel that scrolls lines of text through its face one pixel per tick,
// like film credits: the lines are drawn once into an off-screen bitmap when
// scrolling starts, and each tick copies the next window of it.

#include "platform/Controls.h"

#include <QImage>
#include <QRect>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <stdexcept>

enum TJustification : std::uint8_t { tjCenter, tjLeft, tjRight };

class EMarqueeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TMarquee : public TPanel {
    Q_OBJECT
    Q_PROPERTY(bool ScrollDown READ ScrollDown WRITE SetScrollDown)
    Q_PROPERTY(bool Continuous READ Continuous WRITE SetContinuous)
    Q_PROPERTY(int Interval READ Interval WRITE SetInterval)

public:
    explicit TMarquee(QWidget* Owner = nullptr);
    ~TMarquee() override;

    bool ScrollDown() const { return FScrollDown; }
    void SetScrollDown(bool Value) { FScrollDown = Value; }
    TJustification Justify() const { return FJustify; }
    void SetJustify(TJustification Value) { FJustify = Value; }
    const QStringList& Items() const { return FItems; }
    void SetItems(const QStringList& Lines);
    bool Continuous() const { return FContinuous; }
    void SetContinuous(bool Value) { FContinuous = Value; }
    int Interval() const;
    void SetInterval(int Milliseconds);

    void StartScroll();
    virtual void StopScroll();

    std::unique_ptr<QImage> OffscreenBitmap;
    QRect ViewRect;
    std::int32_t LineHeight = 0;
    std::int32_t ScrollPos = 0;
    QRect BitmapRect;
    QTimer* ScrollTimer;
    bool Running = false;

    // The timer's event: one step and a repaint of ViewRect.
    void TimerTick();

signals:
    void OnDone(QObject* Sender);

protected:
    virtual void RenderLines();
    void paintEvent(QPaintEvent* Event) override;

private:
    QStringList FItems;
    TJustification FJustify = tjCenter;
    bool FScrollDown = false;
    bool FContinuous = true;

    void ScrollStep();
    void ResetScrollPos();
    void MeasureLineHeight();
    void CalcRects();
    void DrawLine(QPainter& Canvas, QRect Rect, int Index);
};
