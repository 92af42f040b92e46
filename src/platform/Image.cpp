#include "Image.h"

#include "Handlers.h"

#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget* Parent) : QWidget(Parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TImage::SetTransparent(bool Value)
{
    if (FTransparent == Value)
        return;
    FTransparent = Value;
    PictureChanged();
}

void TImage::SetCenter(bool Value)
{
    FCenter = Value;
    update();
}

void TImage::AssignPicture(const QImage& Bitmap)
{
    FPicture = Bitmap;
    if (FAutoSize && !FPicture.isNull())
        resize(FPicture.size());
    PictureChanged();
}

void TImage::ClearPicture()
{
    if (FPicture.isNull())
        return;
    FPicture = QImage();
    PictureChanged();
}

QImage& TImage::Canvas()
{
    if (FPicture.isNull()) {
        FPicture = QImage(qMax(width(), 1), qMax(height(), 1), QImage::Format_RGB32);
        FPicture.fill(Qt::white);
    }
    return FPicture;
}

void TImage::Changed()
{
    PictureChanged();
}

void TImage::Draw(int X, int Y, const QImage& Bitmap)
{
    // A bitmap that covers the whole canvas leaves nothing of it: the canvas
    // becomes that bitmap, shared until either is drawn on.
    const QSize CanvasSize = HasPicture() ? FPicture.size() : QSize(qMax(width(), 1), qMax(height(), 1));
    if (X == 0 && Y == 0 && Bitmap.size() == CanvasSize && Bitmap.format() == QImage::Format_RGB32) {
        if (FPicture == Bitmap)
            return; // the same pixels again: nothing to repaint
        FPicture = Bitmap;
        PictureChanged();
        return;
    }
    QImage& Surface = Canvas();
    {
        QPainter Painter(&Surface);
        Painter.drawImage(X, Y, Bitmap);
    }
    PictureChanged();
}

void TImage::PictureChanged()
{
    // The masked copy is kept for the picture it was made from: the bar's
    // buttons take the same shared pictures again and again.
    if (FMaskedFrom != FPicture.cacheKey())
        FMasked = QImage();
    // A picture that covers the whole control hides what lies beneath it, so
    // nothing beneath needs painting when it changes; a transparent one, a
    // smaller one or none lets the screen behind show.
    const QRect Covered(PictureOrigin(), FPicture.size());
    setAttribute(Qt::WA_OpaquePaintEvent, !FTransparent && !FPicture.isNull() && Covered.contains(rect()));
    update();
}

QPoint TImage::PictureOrigin() const
{
    if (!FCenter)
        return {0, 0};
    return {(width() - FPicture.width()) / 2, (height() - FPicture.height()) / 2};
}

void TImage::paintEvent(QPaintEvent*)
{
    ++FPaintCount;
    if (FPicture.isNull())
        return;
    QPainter Painter(this);
    if (!FTransparent) {
        Painter.drawImage(PictureOrigin(), FPicture);
        return;
    }
    if (FMasked.isNull()) {
        FMaskedFrom = FPicture.cacheKey();
        FMasked = FPicture.convertToFormat(QImage::Format_ARGB32);
        const QRgb Key = FMasked.pixel(0, FMasked.height() - 1);
        for (int y = 0; y < FMasked.height(); ++y) {
            QRgb* Line = reinterpret_cast<QRgb*>(FMasked.scanLine(y));
            for (int x = 0; x < FMasked.width(); ++x)
                if (Line[x] == Key)
                    Line[x] = 0;
        }
    }
    Painter.drawImage(PictureOrigin(), FMasked);
}

TImage* TImage::ImageUnderPointer(const QPointF& GlobalPos) const
{
    QWidget* Top = window();
    QWidget* Hit = Top->childAt(Top->mapFromGlobal(GlobalPos.toPoint()));
    auto* Image = qobject_cast<TImage*>(Hit);
    return Image && Image->isEnabled() ? Image : nullptr;
}

void TImage::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton)
        FClicked = true;
    const QPoint P = Event->position().toPoint();
    platform::HandleEvent([&] { emit MouseDown(this, Event->button(), Event->modifiers(), P.x(), P.y()); });
}

void TImage::mouseMoveEvent(QMouseEvent* Event)
{
    // Qt grabs the mouse for every button; only the left one captures here.
    const bool Uncaptured = Event->buttons() != Qt::NoButton && !(Event->buttons() & Qt::LeftButton);
    TImage* Target = Uncaptured ? ImageUnderPointer(Event->globalPosition()) : this;
    if (!Target)
        return;
    const QPoint P = Target->mapFromGlobal(Event->globalPosition().toPoint());
    platform::HandleEvent([&] { emit Target->MouseMove(Target, Event->modifiers(), P.x(), P.y()); });
}

void TImage::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton) {
        TImage* Target = ImageUnderPointer(Event->globalPosition());
        if (Target) {
            const QPoint P = Target->mapFromGlobal(Event->globalPosition().toPoint());
            platform::HandleEvent([&] { emit Target->MouseUp(Target, Event->button(), Event->modifiers(), P.x(), P.y()); });
        }
        return;
    }
    const QPoint P = Event->position().toPoint();
    const bool WasClicked = FClicked;
    FClicked = false;
    const bool Inside = WasClicked && rect().contains(P);
    platform::HandleEvent([&] {
        if (Inside)
            emit Click(this);
        emit MouseUp(this, Event->button(), Event->modifiers(), P.x(), P.y());
    });
}
