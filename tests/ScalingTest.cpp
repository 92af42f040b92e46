// The window on a large screen: the real executable in an X server of the
// test's own, shown at twice its size, its pictures' pixels repeated
// exactly, and the pointer mapped back so the buttons answer where they are
// shown.

#include "ProgramRuns.h"
#include "TestSupport.h"

#include "platform/BmpReader.h"
#include "platform/Resolver.h"
#include "platform/Scaling.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Captures Window with the X tool import through X.Run, so it reads the test's own display, and
// converts to RGB32 so pixel comparisons use one format.
QImage Screenshot(const TXServer& X, const QString& Window, const QString& Path)
{
    X.Run(QStringLiteral("import"), {QStringLiteral("-window"), Window, Path});
    return QImage(Path).convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(Scaling, TheFactorIsTheLargestWholeMultipleTheScreenHolds)
{
    struct TCase {
        int Width, Height, Factor;
    };
    // The factor is the smaller whole quotient of screen by picture size: 1279 x 1000 gives 1
    // (1279/640), 2560 x 1400 gives 2 (1400/480 although 2560/640 is 4), 3840 x 2100 gives 4
    // (2100/480), and 800 x 2000 gives 1 (800/640).
    for (const TCase& C : {TCase{640, 480, 1}, TCase{1279, 1000, 1}, TCase{1280, 960, 2}, TCase{1920, 1040, 2}, TCase{2560, 1400, 2},
                           TCase{3840, 2100, 4}, TCase{800, 2000, 1}})
        EXPECT_EQ(platform::WholeScaleFor(C.Width, C.Height, 640, 480), C.Factor) << C.Width << " x " << C.Height;
}

TEST(Scaling, OnALargeScreenTheWindowIsTwiceAsLargeAndAnswersWhereItIsShown)
{
    // 1920 x 1080 holds 3 widths but only 2 heights of 640 x 480, so the factor is 2 and the
    // window's client area should be 1280 x 960.
    TXServer X({1920, 1080});
    ASSERT_TRUE(X.Ready());
    TSandbox Sandbox;
    QTemporaryDir Shots;
    TCopy Menu(Sandbox, QStringLiteral("scaled"), SampleDiscDir(), X.Settings());
    ASSERT_TRUE(Menu.WaitForEvent(QStringLiteral("enabled frmTavlin")));
    const QString Window = X.MainWindow();
    ASSERT_FALSE(Window.isEmpty());
    EXPECT_EQ(X.ClientGeometry(Window).size(), QSize(1280, 960));

    // The home picture, each pixel a 2 x 2 block of the same colour.
    const QImage Shot = Screenshot(X, Window, Shots.filePath(QStringLiteral("home.png")));
    ASSERT_EQ(Shot.size(), QSize(1280, 960));
    const QImage Back = platform::ReadBitmapFile(platform::ResolvePath(SampleDiscDir() + QStringLiteral("/Files/Intrface/Color16/back.bmp")));
    // Samples every 7th picture pixel for x in 460..628 and y in 300..468, 25 x 25 = 625 points,
    // each of which must fill the 2 x 2 block at (2x, 2y); the count guards against the loops
    // checking too little.
    int Compared = 0;
    for (int y = 300; y < 470; y += 7)
        for (int x = 460; x < 630; x += 7) {
            const QRgb Expected = Back.pixel(x, y);
            for (QPoint Corner : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
                ASSERT_EQ(Shot.pixel(QPoint(2 * x, 2 * y) + Corner), Expected) << x << "," << y;
            ++Compared;
        }
    EXPECT_GT(Compared, 500);

    // The pointer on group 3 where it is shown lights group 3 only.
    X.Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), Window, QStringLiteral("566"), QStringLiteral("390")});
    QImage Pointed;
    // Polls screenshots for up to 10 s until picture point (230, 195), shown at (460, 390),
    // differs from the home shot, meaning the highlight has been painted.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        Pointed = Screenshot(X, Window, Shots.filePath(QStringLiteral("pointed.png")));
        return Pointed.pixel(2 * 230, 2 * 195) != Shot.pixel(2 * 230, 2 * 195);
    }, 10000));
    // Picture point (230, 125) belongs to group 1 and must look as it did before the pointer
    // moved.
    EXPECT_EQ(Pointed.pixel(2 * 230, 2 * 125), Shot.pixel(2 * 230, 2 * 125)) << "group 1 stays as it was";

    // Help on the bar, clicked where it is shown, opens the help screen.
    X.Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), Window, QStringLiteral("146"), QStringLiteral("376"),
                                      QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(Menu.WaitForEvent(QStringLiteral("show frmHelp")));
}

TEST(Scaling, ScaleOneFromTheCommandLineOrTheSettingsKeepsTheWindowAtItsOwnSize)
{
    TXServer X({1920, 1080});
    ASSERT_TRUE(X.Ready());
    // Both passes share one X server; each gets a fresh sandbox so the settings file of the second
    // pass cannot affect the first.
    for (bool FromSettings : {false, true}) {
        SCOPED_TRACE(FromSettings ? "settings" : "command line");
        TSandbox Sandbox;
        if (FromSettings) {
            QDir().mkpath(Sandbox.Home() + QStringLiteral("/.config/tavlin"));
            // The settings file goes into the sandbox home before the copy starts, so the
            // "settings" pass passes no command-line arguments.
            WriteBytes(Sandbox.Home() + QStringLiteral("/.config/tavlin/tavlin.conf"), "[Display]\nscale=1\n");
        }
        const QStringList Args = FromSettings ? QStringList() : QStringList{QStringLiteral("--scale"), QStringLiteral("1")};
        TCopy Menu(Sandbox, QStringLiteral("unscaled"), SampleDiscDir(), X.Settings(), Args);
        ASSERT_TRUE(Menu.WaitForEvent(QStringLiteral("enabled frmTavlin")));
        const QString Window = X.MainWindow();
        ASSERT_FALSE(Window.isEmpty());
        EXPECT_EQ(X.ClientGeometry(Window).size(), QSize(640, 480));
        // Ends this copy and waits for it, so the next pass's copy is not running beside it when
        // its window is looked up.
        Menu.Process().terminate();
        ASSERT_TRUE(Menu.Process().waitForFinished(10000));
    }
}
