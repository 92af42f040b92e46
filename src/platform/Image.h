#pragma once
// The image control of the forms: a windowless-looking picture with a canvas,
// optional transparency and VCL-style mouse events.
//
// - The picture is null until something is assigned or drawn. The first
//   drawing on an image without a picture makes a white bitmap of the
//   control's size, so a smaller picture drawn at 0,0 leaves the rest as it
//   was.
// - A transparent image leaves out every pixel that has the colour of the
//   picture's bottom-left pixel.
// - Any mouse button fires MouseDown, MouseMove and MouseUp. The left button
//   captures the mouse until it is released; the others do not, so their
//   moves and release go to the image under the pointer at that moment.
//   Click follows a left press and release inside the control.

#include <QImage>
#include <QWidget>

class TImage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)

public:
    explicit TImage(QWidget* Parent = nullptr);

    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value) { FAutoSize = Value; }

    const QImage& Picture() const { return FPicture; }
    bool HasPicture() const { return !FPicture.isNull(); }
    // The image's picture becomes a copy of Bitmap.
    void AssignPicture(const QImage& Bitmap);
    void ClearPicture();
    // The drawing surface, made at the control's size when there is no picture.
    // Call Changed() after drawing on it.
    QImage& Canvas();
    void Changed();
    // Canvas.Draw: Bitmap at its own size with its top-left at X, Y.
    void Draw(int X, int Y, const QImage& Bitmap);

    // How often the control has painted itself (for tests and benchmarks).
    int PaintCount() const { return FPaintCount; }

signals:
    void MouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void MouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Click(QObject* Sender);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    int FTag = 0;
    bool FTransparent = false;
    bool FCenter = false;
    bool FAutoSize = false;
    bool FClicked = false;
    int FPaintCount = 0;
    QImage FPicture;
    QImage FMasked; // FPicture with its transparent colour cut out, made on demand
    qint64 FMaskedFrom = 0; // the cache key of the picture it was made from

    void PictureChanged();
    QPoint PictureOrigin() const;
    TImage* ImageUnderPointer(const QPointF& GlobalPos) const;
};
