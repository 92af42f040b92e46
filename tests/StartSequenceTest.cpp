// The main window's start sequence, in-process on the sample disc.

#include "TestSupport.h"
#include "mainscreen/Main.h"
#include "platform/Application.h"
#include "platform/BmpReader.h"
#include "startup/GlobalsU.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The form is made in every SetUp but never shown here. Tests that need it shown call show
// themselves.
class StartSequence : public ::testing::Test {
protected:
    std::unique_ptr<TCurrentFolder> Here;

    void SetUp() override
    {
        ResetGlobals();
        // Held by a pointer so that the current folder can be restored in TearDown, only after the
        // forms are freed.
        Here = std::make_unique<TCurrentFolder>(SampleDiscDir());
        Application->CreateForm(frmTavlin);
    }
    void TearDown() override
    {
        Application->FreeForms();
        frmTavlin = nullptr;
        Here.reset();
    }
    // Uses EXPECT rather than ASSERT so that the helper can still return. A missing child is
    // recorded as a failure and comes back as nullptr, which the callers check.
    template <class W = QWidget>
    W* Component(const char* Name)
    {
        auto* Found = frmTavlin->findChild<W*>(QLatin1String(Name));
        EXPECT_NE(Found, nullptr) << Name;
        return Found;
    }
};

bool SamePixels(const QImage& A, const QImage& B)
{
    // Both images are converted to opaque 32-bit RGB, so a 16-colour bitmap and its converted copy
    // compare equal pixel for pixel.
    return A.convertToFormat(QImage::Format_RGB32) == B.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST_F(StartSequence, BuildsTheWindowAsDesigned)
{
    EXPECT_EQ(frmTavlin->windowTitle(), "Tavlin");
    EXPECT_EQ(frmTavlin->size(), QSize(640, 480));
    // The window stays disabled until the start-up timer has fired. That timer only starts when
    // the window is shown.
    EXPECT_FALSE(frmTavlin->isEnabled());
    EXPECT_EQ(frmTavlin->lblDisk->text(), "Disk 12");
    EXPECT_EQ(InterfacePath, SampleDiscDir() + "Files/Intrface/Color16/");
    EXPECT_EQ(ButtonsPath, SampleDiscDir() + "Files/Pack3/Color16/");
    EXPECT_EQ(SoundsPath, SampleDiscDir() + "Files/Sounds/");
    EXPECT_EQ(VideoPath, SampleDiscDir() + "Files/Video/");
    EXPECT_EQ(SampleFile, "SETUP.SH");

    // Each entry gives an object name, its expected parent's object name, its geometry relative to
    // that parent, and whether it is hidden.
    const struct {
        const char* Name;
        const char* Parent;
        QRect Geometry;
        bool Hidden;
    } Layout[] = {
        {"imgBackGrnd", "frmTavlin", {0, 0, 640, 480}, false},  {"btnHelp", "frmTavlin", {16, 175, 114, 27}, false},
        {"btnContents", "frmTavlin", {18, 205, 114, 27}, false}, {"btnQuit", "frmTavlin", {16, 265, 114, 27}, false},
        {"btnLogo", "frmTavlin", {12, 25, 125, 120}, false},    {"btnContact", "frmTavlin", {17, 235, 113, 27}, false},
        {"pnlText", "frmTavlin", {420, 110, 193, 348}, true},   {"imgText", "pnlText", {0, 0, 193, 348}, false},
        {"lblPlay", "pnlText", {11, 202, 66, 21}, false},       {"lblStop", "pnlText", {115, 202, 64, 21}, false},
        {"pnlVideo", "pnlText", {4, 66, 181, 139}, true},       {"pnlCards", "frmTavlin", {162, 110, 245, 346}, true},
        {"nbkCards", "pnlCards", {0, 0, 245, 346}, false},      {"imgInfo", "pnlInfo", {0, 0, 245, 346}, false},
        {"imgOrderForm", "pnlInfo", {40, 182, 173, 24}, false}, {"imgTemplate", "pnlTempl", {3, 3, 239, 340}, false},
        {"Label2", "pnlTempl", {13, 240, 62, 95}, false},       {"lbxTemplate", "pnlTempl", {91, 241, 145, 94}, false},
        {"pnlLauncher", "frmTavlin", {295, 357, 83, 83}, true}, {"imgLauncher", "pnlLauncher", {0, 0, 83, 83}, false},
        {"nbkHeader", "frmTavlin", {156, 65, 453, 25}, true},   {"imgHeader", "Button", {0, 0, 457, 25}, false},
    };
    for (const auto& Item : Layout) {
        SCOPED_TRACE(Item.Name);
        QWidget* W = Component(Item.Name);
        ASSERT_NE(W, nullptr);
        EXPECT_EQ(W->parentWidget()->objectName(), Item.Parent);
        EXPECT_EQ(W->geometry(), Item.Geometry);
        EXPECT_EQ(W->isHidden(), Item.Hidden);
    }
    EXPECT_EQ(frmTavlin->lblDisk->pos(), QPoint(50, 120));
    EXPECT_EQ(frmTavlin->nbkCards->currentIndex(), 0);
    EXPECT_EQ(frmTavlin->nbkHeader->currentIndex(), 0);
    EXPECT_FALSE(frmTavlin->imgOrderForm->isEnabled());
    EXPECT_EQ(frmTavlin->tmrStartup->Interval(), 1500);
    EXPECT_FALSE(frmTavlin->tmrStartup->Enabled());

    // Slot 0 is nullptr so that each button sits at the index of its Tag. Only tags 1–3 are
    // transparent.
    const TImage* Bar[] = {nullptr, frmTavlin->btnHelp, frmTavlin->btnContents, frmTavlin->btnQuit, frmTavlin->btnLogo, frmTavlin->btnContact};
    for (int Tag = 1; Tag <= 5; ++Tag) {
        EXPECT_EQ(Bar[Tag]->Tag(), Tag);
        EXPECT_EQ(Bar[Tag]->Transparent(), Tag <= 3);
        EXPECT_EQ(Bar[Tag]->cursor().shape(), Qt::PointingHandCursor);
        // The navigation buttons get no picture at creation. Their states change only after the
        // start-up delay.
        EXPECT_FALSE(Bar[Tag]->HasPicture());
        EXPECT_EQ(frmTavlin->NavStates[std::size_t(Tag)], 0);
    }
    EXPECT_EQ(frmTavlin->imgLauncher->Tag(), 11);
    EXPECT_EQ(frmTavlin->imgHeader->cursor().shape(), Qt::PointingHandCursor);

    for (int i = 1; i <= 10; ++i) {
        const TGroupBtn* Button = frmTavlin->GroupButton(i);
        EXPECT_EQ(Button->parentWidget(), frmTavlin);
        // Buttons are spaced 35 pixels apart: button 1 is at y = 111, and button 10 at y = 426.
        EXPECT_EQ(Button->geometry(), QRect(161, 35 * i + 76, 245, 28));
        EXPECT_EQ(Button->Tag(), i);
        EXPECT_EQ(Button->RightPictureName, QStringLiteral("B%1R.BMP").arg(i));
        EXPECT_EQ(Button->LeftPictureName, QStringLiteral("B%1L.BMP").arg(i));
        EXPECT_EQ(Button->PictureNumber, i);
        EXPECT_FALSE(Button->Pictures[FaceRollover].isNull());
    }
    EXPECT_EQ(frmTavlin->GroupButton(3)->Title, "Address Book");
    EXPECT_TRUE(frmTavlin->GroupButton(3)->IconFolder);
    EXPECT_TRUE(VideoLayouts[2].HasClip);
    EXPECT_NE(frmTavlin->TemplateIcon, nullptr);
}

TEST_F(StartSequence, OnAnyOtherScreenItIsAFramedCentredWindow)
{
    const QSize Screen = QGuiApplication::primaryScreen()->geometry().size();
    // A 640 × 480 screen takes the other path, which the SmallScreen test covers.
    ASSERT_NE(Screen.height(), 480);
    const Qt::WindowFlags Flags = frmTavlin->windowFlags();
    EXPECT_FALSE(Flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(Flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(Flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(frmTavlin->isMaximized());
    // Exactly centred: on a 1024 x 768 screen at 192, 144.
    const QRect Area = QGuiApplication::primaryScreen()->availableGeometry();
    // Uses the available area rather than the full screen geometry. Integer division rounds an odd
    // leftover down.
    EXPECT_EQ(frmTavlin->pos(), Area.topLeft() + QPoint((Area.width() - 640) / 2, (Area.height() - 480) / 2));
}

// Run under a 640 x 480 screen by its own test entry (see CMakeLists.txt).
TEST(SmallScreen, OnA640By480ScreenTheWindowIsTheScreen)
{
    // Skipped, not failed, when the screen is any other size.
    if (QGuiApplication::primaryScreen()->geometry().size() != QSize(640, 480))
        GTEST_SKIP() << "needs a 640 x 480 screen";
    ResetGlobals();
    TCurrentFolder Here(SampleDiscDir());
    Application->CreateForm(frmTavlin);
    // The frameless flag is already set when the form is made, before it is shown.
    EXPECT_TRUE(frmTavlin->windowFlags() & Qt::FramelessWindowHint);
    frmTavlin->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frmTavlin));
    EXPECT_TRUE(frmTavlin->isMaximized());
    // Without a frame, the frame geometry is the whole screen.
    EXPECT_EQ(frmTavlin->frameGeometry(), QRect(0, 0, 640, 480));
    Application->FreeForms();
    frmTavlin = nullptr;
}

TEST_F(StartSequence, DrawsTheHomeBackground)
{
    const QImage Back = platform::ReadBitmapFile(InterfacePath + "back.bmp");
    // The displayed picture and the shared HomeBackground must both match back.bmp.
    EXPECT_TRUE(SamePixels(frmTavlin->imgBackGrnd->Picture(), Back));
    EXPECT_TRUE(SamePixels(HomeBackground->Image, Back));
    EXPECT_TRUE(SamePixels(CardBackground->Image, platform::ReadBitmapFile(InterfacePath + "back2.bmp")));
}

TEST_F(StartSequence, LoaderThreadFillsAllTenRightPictures)
{
    // Blocks until the loader thread ends, so all ten bitmaps can be checked without polling.
    frmTavlin->ButtonLoadThread->WaitFor();
    EXPECT_TRUE(frmTavlin->ButtonLoadThread->Finished());
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(GroupButtonBitmaps[std::size_t(i)], nullptr);
        EXPECT_EQ(GroupButtonBitmaps[std::size_t(i)]->Image.size(), QSize(193, 348));
        EXPECT_TRUE(SamePixels(GroupButtonBitmaps[std::size_t(i)]->Image, platform::ReadBitmapFile(ButtonFolder(i) + QStringLiteral("B%1R.BMP").arg(i))));
    }
}

namespace {

// Starts a clock when the window's show event arrives, before the window's
// own show handler (and with it the start-up timer) runs.
class TShowClock : public QObject {
public:
    // Stays invalid until the first Show event. The !isValid test keeps a later Show from
    // restarting it.
    QElapsedTimer Clock;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Show && !Clock.isValid())
            Clock.start();
        // The base filter returns false, so the Show event still reaches the window's own handler.
        return QObject::eventFilter(Watched, Event);
    }
};

} // namespace

TEST_F(StartSequence, ShowingStartsTheDelayAfterWhichTheMenuTakesInput)
{
    TShowClock Show;
    frmTavlin->installEventFilter(&Show);
    frmTavlin->show();
    // show() delivers the Show event at once, so the clock must already be running here.
    ASSERT_TRUE(Show.Clock.isValid());
    const QElapsedTimer& Clock = Show.Clock;
    for (int i = 1; i <= 10; ++i) {
        TGroupBtn* Button = frmTavlin->GroupButton(i);
        // After showing, each group button carries its face with the title drawn over it. So its
        // picture differs from the plain face.
        EXPECT_EQ(Button->PaintState, 2);
        ASSERT_TRUE(Button->HasPicture());
        EXPECT_NE(Button->Picture(), Button->Pictures[FaceNormal]) << "the title is drawn over the face";
    }
    EXPECT_TRUE(frmTavlin->tmrStartup->Enabled());

    QTest::qWait(1000);
    // 1.4 s leaves 100 ms before the 1500 ms interval. Past it, the window may have become
    // enabled, and the checks are skipped.
    if (Clock.elapsed() < 1400) { // a slow machine may already be past the delay
        EXPECT_FALSE(frmTavlin->isEnabled());
        EXPECT_EQ(HelpRollBitmap, nullptr);
        EXPECT_EQ(frmTavlin->NavStates[1], 0);
    }
    // Polled every millisecond, so the moment it is enabled is measured closely.
    while (!frmTavlin->isEnabled() && Clock.elapsed() < 5000)
        QTest::qWait(1);
    const qint64 Enabled = Clock.elapsed();
    ASSERT_TRUE(frmTavlin->isEnabled());
    // The delay is measured from the Show event, so it cannot be shorter than the timer's 1500 ms
    // interval.
    EXPECT_GE(Enabled, 1500);
    // There are nine navigation bitmaps: a roll and a down picture for four buttons, and only a
    // roll picture for the logo.
    for (TBitmap* Bitmap : {HelpRollBitmap.get(), HelpDownBitmap.get(), ContRollBitmap.get(), ContDownBitmap.get(), ContactRBitmap.get(),
                            ContactDBitmap.get(), QuitRollBitmap.get(), QuitDownBitmap.get(), LogoRollBitmap.get()}) {
        ASSERT_NE(Bitmap, nullptr);
        EXPECT_FALSE(Bitmap->Empty());
    }
    for (int Tag = 1; Tag <= 5; ++Tag)
        EXPECT_EQ(frmTavlin->NavStates[std::size_t(Tag)], 2);
    // The states become 2, but btnHelp is still given no picture.
    EXPECT_FALSE(frmTavlin->btnHelp->HasPicture());
    // The timer stops once it has fired, so the enabling happens only once.
    EXPECT_FALSE(frmTavlin->tmrStartup->Enabled());
}

TEST(StartSequenceQuit, AQuickQuitWhileThePicturesLoadIsSafe)
{
    TCurrentFolder Here(SampleDiscDir());
    // Each round frees the form straight after making it, while the loader thread may still be
    // running. The bitmap array must then come back empty.
    for (int Round = 0; Round < 5; ++Round) {
        ResetGlobals();
        Application->CreateForm(frmTavlin);
        Application->FreeForms();
        frmTavlin = nullptr;
        for (const auto& Bitmap : GroupButtonBitmaps)
            EXPECT_EQ(Bitmap, nullptr);
    }
}
