// The image control: its canvas, transparency and mouse rules.

#include "TestSupport.h"
#include "platform/Image.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

QImage Filled(int W, int H, QColor Colour)
{
    // RGB32 carries no alpha, so every filled picture is fully opaque.
    QImage Image(W, H, QImage::Format_RGB32);
    Image.fill(Colour);
    return Image;
}

// A shown window with two images side by side over a green background image.
struct TTwoImages {
    // Background, Left and Right are created with Window as parent, which frees them when it is
    // destroyed.
    QWidget Window;
    TImage* Background;
    TImage* Left;
    TImage* Right;
    TTwoImages()
    {
        Window.resize(200, 100);
        // Created first so Left and Right, its later siblings, are stacked above it.
        Background = new TImage(&Window);
        Background->setGeometry(0, 0, 200, 100);
        // Green everywhere, so any window pixel not covered by Left or Right shows green.
        Background->Draw(0, 0, Filled(200, 100, Qt::green));
        Left = new TImage(&Window);
        // Left covers window x 10 to 89, Right x 110 to 189, both y 10 to 89, with background
        // between them.
        Left->setGeometry(10, 10, 80, 80);
        Right = new TImage(&Window);
        Right->setGeometry(110, 10, 80, 80);
        Window.show();
        // Waits until the window is shown so grabs and mouse events reach painted widgets.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }
    // Tests send mouse events to the window, which passes them to the child under the pointer as
    // real input would.
    QWindow* Handle() { return Window.windowHandle(); }
};

} // namespace

TEST(ImageControl, FirstDrawingMakesAWhiteCanvasOfTheControlsSize)
{
    TImage Image;
    Image.resize(100, 50);
    EXPECT_FALSE(Image.HasPicture());
    // Drawing on an empty control first makes a white 100 x 50 canvas, then puts the 30 x 20 red
    // picture at its origin, so (10, 10) is red and (50, 40) white.
    Image.Draw(0, 0, Filled(30, 20, Qt::red));
    ASSERT_EQ(Image.Picture().size(), QSize(100, 50));
    EXPECT_EQ(Image.Picture().pixel(10, 10), QColor(Qt::red).rgb());
    EXPECT_EQ(Image.Picture().pixel(50, 40), QColor(Qt::white).rgb());
    // A smaller picture drawn later keeps what it does not cover.
    Image.Draw(0, 0, Filled(10, 10, Qt::blue));
    EXPECT_EQ(Image.Picture().pixel(5, 5), QColor(Qt::blue).rgb());
    EXPECT_EQ(Image.Picture().pixel(25, 15), QColor(Qt::red).rgb());
    Image.ClearPicture();
    EXPECT_FALSE(Image.HasPicture());
}

TEST(ImageControl, AssignedPictureIsACopyAndCanSizeTheControl)
{
    TImage Image;
    Image.resize(10, 10);
    // With auto size on, assigning a picture resizes the control from 10 x 10 to the picture's 40
    // x 30.
    Image.SetAutoSize(true);
    QImage Shared = Filled(40, 30, Qt::yellow);
    Image.AssignPicture(Shared);
    EXPECT_EQ(Image.size(), QSize(40, 30));
    // This drawing must go into the control's own copy, leaving Shared yellow.
    Image.Draw(0, 0, Filled(5, 5, Qt::black));
    EXPECT_EQ(Shared.pixel(1, 1), QColor(Qt::yellow).rgb()) << "drawing on the image changed the shared bitmap";
}

TEST(ImageControl, TransparentImageShowsWhatLiesBeneathWhereItHasTheBottomLeftColour)
{
    TTwoImages Scene;
    // Magenta except a blue square at 20 to 39, so the bottom-left pixel (0, 79), the key colour,
    // is magenta.
    QImage Picture = Filled(80, 80, Qt::magenta);
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 40; ++x)
            Picture.setPixel(x, y, QColor(Qt::blue).rgb());
    Scene.Left->AssignPicture(Picture);
    Scene.Right->AssignPicture(Picture);
    // Only Left is transparent; Right, with the same picture, stays opaque for contrast.
    Scene.Left->SetTransparent(true);
    const QImage Shown = GrabWidget(&Scene.Window);
    EXPECT_EQ(Shown.pixel(10 + 5, 10 + 5), QColor(Qt::green).rgb());   // key colour: background shows
    EXPECT_EQ(Shown.pixel(10 + 25, 10 + 25), QColor(Qt::blue).rgb());  // the picture itself
    EXPECT_EQ(Shown.pixel(110 + 5, 10 + 5), QColor(Qt::magenta).rgb()); // opaque image covers all
}

TEST(ImageControl, LeftButtonCapturesTheMouseUntilReleased)
{
    TTwoImages Scene;
    QSignalSpy LeftUp(Scene.Left, &TImage::MouseUp), RightUp(Scene.Right, &TImage::MouseUp);
    QSignalSpy LeftMove(Scene.Left, &TImage::MouseMove), LeftClick(Scene.Left, &TImage::Click);
    // Pressing at window (50, 50) is Left's (40, 40); the move and release at (150, 50) are over
    // Right.
    QTest::mousePress(Scene.Handle(), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(Scene.Handle(), QPoint(150, 50));
    QTest::mouseRelease(Scene.Handle(), Qt::LeftButton, {}, QPoint(150, 50));
    // The release goes to Left, not to Right under the pointer, and it arrives at x 140 = 150 −
    // 10.
    ASSERT_EQ(LeftUp.count(), 1);
    EXPECT_EQ(RightUp.count(), 0);
    EXPECT_EQ(LeftUp[0][1].value<Qt::MouseButton>(), Qt::LeftButton);
    EXPECT_EQ(LeftUp[0][3].toInt(), 140); // in the pressed image's own coordinates
    EXPECT_GE(LeftMove.count(), 1);
    EXPECT_EQ(LeftClick.count(), 0) << "released outside: no click";

    // Press and release both at (40, 40), inside Left at its (30, 30): this counts as a click.
    QTest::mouseClick(Scene.Handle(), Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(LeftClick.count(), 1);
}

TEST(ImageControl, RightButtonDoesNotCapture)
{
    TTwoImages Scene;
    QSignalSpy LeftDown(Scene.Left, &TImage::MouseDown), LeftUp(Scene.Left, &TImage::MouseUp);
    QSignalSpy RightUp(Scene.Right, &TImage::MouseUp), RightMove(Scene.Right, &TImage::MouseMove);
    QSignalSpy LeftClick(Scene.Left, &TImage::Click);
    // The same path as the left-button test, with the right button.
    QTest::mousePress(Scene.Handle(), Qt::RightButton, {}, QPoint(50, 50));
    QTest::mouseMove(Scene.Handle(), QPoint(150, 50));
    QTest::mouseRelease(Scene.Handle(), Qt::RightButton, {}, QPoint(150, 50));
    // The press goes to Left, but the release goes to Right, under the pointer, at x 40 = 150 −
    // 110.
    ASSERT_EQ(LeftDown.count(), 1);
    EXPECT_EQ(LeftDown[0][1].value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(LeftUp.count(), 0);
    ASSERT_EQ(RightUp.count(), 1);
    EXPECT_EQ(RightUp[0][1].value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(RightUp[0][3].toInt(), 40);
    EXPECT_GE(RightMove.count(), 1);
    EXPECT_EQ(LeftClick.count(), 0);
}

TEST(ImageControl, RepaintsOnlyWhenThePictureChanges)
{
    TTwoImages Scene;
    // Lets the first paints after showing finish before counting.
    QTest::qWait(50);
    const int Before = Scene.Left->PaintCount();
    // Moves over Left that change no picture must not repaint it.
    QTest::mouseMove(Scene.Handle(), QPoint(30, 30));
    QTest::mouseMove(Scene.Handle(), QPoint(31, 30));
    QCoreApplication::processEvents();
    EXPECT_EQ(Scene.Left->PaintCount(), Before);
    // A new picture is painted by the event loop, without being asked.
    Scene.Left->AssignPicture(Filled(80, 80, Qt::red));
    // QTRY polls and runs events for up to 5 seconds until the count rises.
    QTRY_VERIFY_WITH_TIMEOUT(Scene.Left->PaintCount() > Before, 5000);
}
