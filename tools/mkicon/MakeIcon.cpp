// Draws the program's icon (the design of data/tavlin.svg) as a PNG of the
// size given, for icon themes that want bitmaps.
//
//   mkicon OUTPUT.png SIZE

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

// Sets up an offscreen Qt GUI application, checks the arguments, then paints layered shapes onto a
// transparent square image and saves it as PNG. It exits with 2 on wrong usage, 1 if saving fails
// and 0 on success.
int main(int Argc, char** Argv)
{
    // Must be set before QGuiApplication is constructed so the tool can run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication App(Argc, Argv);
    if (Argc != 3) {
        std::fprintf(stderr, "usage: mkicon OUTPUT.png SIZE\n");
        return 2;
    }
    // atoi yields 0 for non-numeric text, and no range check follows.
    const int Size = std::atoi(Argv[2]);
    QImage Icon(Size, Size, QImage::Format_ARGB32_Premultiplied);
    Icon.fill(Qt::transparent);
    QPainter P(&Icon);
    P.setRenderHint(QPainter::Antialiasing);
    // Shapes use a 48-unit grid, so a Size of 96 scales by 2 and the outer circle's radius of 22
    // becomes 44 pixels.
    P.scale(Size / 48.0, Size / 48.0);
    P.setPen(QPen(QColor(0x5a, 0x5f, 0x6b), 1.5));
    P.setBrush(QColor(0xc8, 0xcc, 0xd4));
    P.drawEllipse(QPointF(24, 24), 22, 22);
    P.setPen(QPen(QColor(0x5a, 0x5f, 0x6b), 1));
    P.setBrush(Qt::white);
    P.drawEllipse(QPointF(24, 24), 6, 6);
    P.setPen(QPen(QColor(0x0e, 0x0e, 0x3a), 1));
    P.setBrush(QColor(0x20, 0x20, 0x6e));
    // Painted after both circles, so it covers their middle; the bars drawn next sit on top of it.
    P.drawRoundedRect(QRectF(9, 12, 30, 24), 3, 3);
    P.setPen(Qt::NoPen);
    P.fillRect(QRectF(12, 16, 10, 3), QColor(0xf0, 0xb0, 0x30));
    P.fillRect(QRectF(12, 22, 10, 3), Qt::white);
    P.fillRect(QRectF(12, 28, 10, 3), Qt::white);
    P.fillRect(QRectF(25, 16, 11, 15), QColor(0x3a, 0x8f, 0x5a));
    // Finishes painting before the image is saved.
    P.end();
    return Icon.save(QString::fromLocal8Bit(Argv[1]), "PNG") ? 0 : 1;
}
