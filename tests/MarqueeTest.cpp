// The scrolling text panel on a real panel, offscreen.

#include "TestSupport.h"
#include "screens/ScrollU.h"

#include <QPaintEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Notes the rectangles the marquee is asked to paint.
class TPaintLog : public QObject {
public:
    // Every paint rectangle in arrival order since the last clear. Tests compare the whole vector,
    // so an extra repaint fails them.
    std::vector<QRect> Rects;
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            Rects.push_back(static_cast<QPaintEvent*>(Event)->rect());
        // Returning false lets the marquee still paint, so the screen grab shows real output.
        return false;
    }
};

class Marquee : public ::testing::Test {
protected:
    QWidget Window;
    // Owned by Window as its child. A test that deletes M early sets it to nullptr, and Qt removes
    // a deleted child from its parent.
    TMarquee* M = nullptr;
    void SetUp() override
    {
        Window.resize(300, 200);
        M = new TMarquee(&Window);
        // A fixed font and pixel size keep LineHeight and the ink positions the tests check the
        // same from run to run.
        QFont Font(QStringLiteral("Liberation Sans"));
        Font.setPixelSize(12);
        M->setFont(Font);
        M->SetColour(QColor(255, 255, 255));
        // The tests tick by hand; the real timer must not add ticks of its
        // own while they do (one test sets a short interval on purpose).
        M->SetInterval(60 * 60 * 1000);
        Window.show();
        // Screen grabs need an exposed window, so the test stops here if it never appears.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }
    // Calls TimerTick directly, then processes events so queued repaints land before anything is
    // checked. Each tick moves ScrollPos by one, e.g. Ticks(7) leaves it at 7.
    void Ticks(int Count)
    {
        for (int i = 0; i < Count; ++i)
            M->TimerTick();
        QCoreApplication::processEvents();
    }
    // Whether any pixel of the copied block differs from the panel colour.
    bool ShowsText()
    {
        const QImage Shown = GrabWidget(M);
        // A single non-white pixel in the covered area counts as text.
        for (int y = 0; y <= M->ViewRect.bottom(); ++y)
            for (int x = 0; x <= M->ViewRect.right(); ++x)
                if (Shown.pixel(x, y) != qRgb(255, 255, 255))
                    return true;
        return false;
    }
};

} // namespace

TEST_F(Marquee, StartsIdleWithItsDefaults)
{
    // A second marquee, without the fixture's font, colour or interval, so its defaults show.
    TMarquee Fresh(&Window); // as made, before any setting of the fixture's
    EXPECT_EQ(Fresh.size(), QSize(100, 75));
    EXPECT_EQ(Fresh.BevelWidth(), 3);
    EXPECT_TRUE(Fresh.Continuous());
    EXPECT_FALSE(Fresh.ScrollDown());
    EXPECT_EQ(Fresh.Justify(), tjCenter);
    EXPECT_FALSE(Fresh.Running);
    EXPECT_EQ(Fresh.ScrollTimer->interval(), 100);
    EXPECT_FALSE(Fresh.ScrollTimer->isActive());
}

TEST_F(Marquee, WithoutLinesNothingStartsAndNothingEnds)
{
    QSignalSpy Done(M, &TMarquee::OnDone);
    M->StartScroll();
    EXPECT_FALSE(M->Running);
    EXPECT_FALSE(M->ScrollTimer->isActive());
    EXPECT_EQ(M->OffscreenBitmap, nullptr);
    M->StopScroll();
    // Deleting a marquee that never started must not raise OnDone either.
    delete M;
    M = nullptr;
    EXPECT_EQ(Done.count(), 0);
}

TEST_F(Marquee, ASecondStartWhileRunningChangesNothing)
{
    M->SetItems({"One", "Two"});
    M->StartScroll();
    ASSERT_TRUE(M->Running);
    const QImage* Bitmap = M->OffscreenBitmap.get();
    // QImage changes its cacheKey when modified, so the same pointer and key show the bitmap was
    // neither replaced nor redrawn with "Changed".
    const qint64 Key = Bitmap->cacheKey();
    Ticks(7);
    M->SetItems({"Changed"});
    M->StartScroll();
    EXPECT_EQ(M->OffscreenBitmap.get(), Bitmap);
    EXPECT_EQ(M->OffscreenBitmap->cacheKey(), Key);
    EXPECT_EQ(M->ScrollPos, 7);
}

TEST_F(Marquee, OnePassUpwardEndsOnceWithThePlainFaceAfterTheLastLineHasLeft)
{
    M->SetItems({"Alpha", "Beta", "Gamma"});
    M->SetContinuous(false);
    int Fired = 0;
    int PosAtDone = -1;
    // Checks the state seen inside the signal: still running with a bitmap. It then tries a
    // restart, which must be ignored.
    QObject::connect(M, &TMarquee::OnDone, M, [&](QObject* Sender) {
        ++Fired;
        EXPECT_EQ(Sender, M);
        EXPECT_TRUE(M->Running);
        EXPECT_NE(M->OffscreenBitmap, nullptr);
        PosAtDone = M->ScrollPos;
        M->StartScroll(); // still running: no effect
    });
    M->StartScroll();
    // The upward pass runs from 0 to the panel height plus all lines. With a LineHeight of 15, for
    // example, Last = 75 + 45 = 120.
    const int N = 3, H = 75, Last = H + N * M->LineHeight;
    EXPECT_EQ(M->ScrollPos, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ShowsText()) << "the text enters from below";
    // ScrollPos is now 75 + LineHeight/2, so half of the first line is in view.
    Ticks(H + M->LineHeight / 2);
    EXPECT_TRUE(ShowsText());
    Ticks(Last - (H + M->LineHeight / 2));
    EXPECT_EQ(M->ScrollPos, Last);
    EXPECT_FALSE(ShowsText()) << "the last line has left at the top";
    EXPECT_EQ(Fired, 0);
    // Only the tick past Last ends the pass. The handler saw Running and the bitmap still set;
    // both are cleared after it returns.
    Ticks(1);
    EXPECT_EQ(Fired, 1);
    EXPECT_EQ(PosAtDone, Last);
    EXPECT_FALSE(M->Running);
    EXPECT_FALSE(M->ScrollTimer->isActive());
    EXPECT_EQ(M->OffscreenBitmap, nullptr);
    // The plain face: colour inside, raised bevel around.
    const QImage Face = GrabWidget(M);
    // The middle of the 100 x 75 panel.
    EXPECT_EQ(Face.pixel(50, 37), qRgb(255, 255, 255));
    // Bevel width 3: columns 0–2 are Light and columns 97–99 are Dark.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Face.pixel(i, 37), M->palette().color(QPalette::Light).rgb()) << i;
        EXPECT_EQ(Face.pixel(99 - i, 37), M->palette().color(QPalette::Dark).rgb()) << i;
    }
}

TEST_F(Marquee, ContinuousPassesStartAgainWithoutEnding)
{
    M->SetItems({"Alpha"});
    QSignalSpy Done(M, &TMarquee::OnDone);
    M->StartScroll();
    const int Last = 75 + M->LineHeight;
    // In continuous mode, the tick past Last wraps back to 0 instead of ending.
    Ticks(Last + 1);
    EXPECT_EQ(M->ScrollPos, 0);
    EXPECT_TRUE(M->Running);
    EXPECT_EQ(Done.count(), 0);
    delete M; // destroying a running marquee ends it
    M = nullptr;
    EXPECT_EQ(Done.count(), 1);
}

TEST_F(Marquee, DownwardPassesRunFromBelowTheTextToAboveIt)
{
    M->SetItems({"Alpha", "Beta"});
    M->SetScrollDown(true);
    M->SetContinuous(false);
    QSignalSpy Done(M, &TMarquee::OnDone);
    M->StartScroll();
    // A downward pass starts below the text. The bitmap holds 75 blank rows above and 75 below the
    // lines, hence 2 lines plus 150.
    const int Start = 2 * M->LineHeight + 75;
    EXPECT_EQ(M->ScrollPos, Start);
    EXPECT_EQ(M->BitmapRect.height(), 2 * M->LineHeight + 150);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ShowsText()) << "the blank below the text is in view";
    Ticks(Start);
    EXPECT_EQ(M->ScrollPos, 0);
    EXPECT_FALSE(ShowsText()) << "the blank above the text is in view";
    EXPECT_EQ(Done.count(), 0);
    Ticks(1);
    EXPECT_EQ(Done.count(), 1);
}

TEST_F(Marquee, DirectionAndSpeedChangeWhileRunning)
{
    M->SetItems({"Alpha"});
    M->StartScroll();
    Ticks(10);
    M->SetScrollDown(true);
    Ticks(3);
    // Ten up, then three down: 10 − 3 = 7. The direction changes without a restart.
    EXPECT_EQ(M->ScrollPos, 7);
    M->SetInterval(40);
    EXPECT_EQ(M->ScrollTimer->interval(), 40);
    EXPECT_TRUE(M->ScrollTimer->isActive());
    // The real timer moves it too.
    M->SetScrollDown(false);
    // With a 2 ms interval over a 100 ms wait, only more than 5 steps are required, which leaves
    // room for timer slack.
    M->SetInterval(2);
    const int Before = M->ScrollPos;
    QTest::qWait(100);
    EXPECT_GT(M->ScrollPos, Before + 5);
}

TEST_F(Marquee, EachTickRepaintsOnlyTheViewAndShowsTheBitmapRows)
{
    M->SetItems({"The quick brown fox", "jumps over", "the lazy dog", " ", "and & so on"});
    M->StartScroll();
    EXPECT_EQ(M->ViewRect, QRect(QPoint(3, 3), QPoint(93, 68))); // 3,3 to 94,69
    QCoreApplication::processEvents();
    TPaintLog Log;
    M->installEventFilter(&Log);
    bool TextSeen = false;
    int Index = 0;
    // Single ticks check the one-row repaint; larger jumps move further. Negative steps scroll
    // down.
    for (int Step : {1, 1, 1, 17, 5, 17, 1, 40, 1, 1, 3, 1, -1, -1, -4, -1}) {
        SCOPED_TRACE(Index++);
        Log.Rects.clear();
        M->SetScrollDown(Step < 0); // down as well as up
        Ticks(std::abs(Step));
        ASSERT_FALSE(Log.Rects.empty());
        for (const QRect& R : Log.Rects)
            EXPECT_TRUE(QRect(3, 3, 91, 66).contains(R)) << R.x() << "," << R.y() << " " << R.width() << " x " << R.height();
        if (Step == 1) { // one pixel further: only the new row is painted
            // Going up one pixel, only the row entering at the bottom of the view (y 68) is sent
            // as a paint.
            EXPECT_EQ(Log.Rects, std::vector<QRect>{QRect(3, 68, 91, 1)});
        }
        if (Step == -1) {
            // Going down, the entering row is the top row of the view (y 3).
            EXPECT_EQ(Log.Rects, std::vector<QRect>{QRect(3, 3, 91, 1)});
        }
        // What is on the screen inside the bevel is the block of the bitmap
        // from row ScrollPos.
        const QPoint At = M->mapTo(&Window, QPoint(3, 3));
        // Grabbing from the screen checks what is really shown. The conversion gives it the same
        // pixel format as the bitmap copy for the comparison.
        const QImage Shown = Window.screen()->grabWindow(Window.winId(), At.x(), At.y(), 91, 66).toImage().convertToFormat(QImage::Format_RGB32);
        // Bitmap row ScrollPos + 3 appears at view row 3, offset by the bevel.
        const QImage Block = M->OffscreenBitmap->copy(3, M->ScrollPos + 3, 91, 66);
        EXPECT_EQ(Shown, Block) << "at row " << M->ScrollPos;
        for (int y = 0; y < Shown.height(); ++y)
            for (int x = 0; x < Shown.width(); ++x)
                TextSeen = TextSeen || Shown.pixel(x, y) != qRgb(255, 255, 255);
    }
    EXPECT_TRUE(TextSeen) << "the text came into view";
    M->removeEventFilter(&Log);
}

TEST_F(Marquee, LinesAreJustifiedAndABlankLineKeepsItsHeight)
{
    const struct {
        TJustification Justify;
        int From, To; // where the ink of a short line may lie
    } Cases[] = {{tjLeft, 3, 45}, {tjCenter, 25, 70}, {tjRight, 50, 94}};
    for (const auto& Case : Cases) {
        // Stopping first lets StartScroll redraw with the new justification; a start while running
        // is ignored.
        M->StopScroll();
        M->SetJustify(Case.Justify);
        M->SetItems({"Ab", " ", "Cd"});
        M->StartScroll();
        const QImage& B = *M->OffscreenBitmap;
        int Left = B.width(), Right = -1;
        // The first line fills bitmap rows 75 to 75 + LineHeight − 1, just after the blank rows.
        for (int y = 75; y < 75 + M->LineHeight; ++y)
            for (int x = 0; x < B.width(); ++x)
                if (B.pixel(x, y) != qRgb(255, 255, 255)) {
                    Left = std::min(Left, x);
                    Right = std::max(Right, x);
                }
        EXPECT_GE(Left, Case.From) << int(Case.Justify);
        EXPECT_LE(Right, Case.To) << int(Case.Justify);
        // The third line starts two full line heights below the first.
        bool InkOnThird = false;
        for (int x = 0; x < B.width(); ++x)
            InkOnThird |= B.pixel(x, 75 + 2 * M->LineHeight + M->LineHeight / 2) != qRgb(255, 255, 255);
        EXPECT_TRUE(InkOnThird);
    }
}

TEST_F(Marquee, ALineThatCannotBeDrawnRaisesAndLeavesItStoppedButRunning)
{
    // A panel without width has no bitmap to draw on.
    M->resize(0, 75);
    M->SetItems({"Alpha", "Beta"});
    QSignalSpy Done(M, &TMarquee::OnDone);
    try {
        M->StartScroll();
        FAIL() << "no error";
    } catch (const EMarqueeError& Error) {
        EXPECT_STREQ(Error.what(), "Failed to render text");
    }
    // After the throw, Running stays true with no timer, so another start does nothing. StopScroll
    // then ends it, raising OnDone once.
    EXPECT_TRUE(M->Running);
    EXPECT_FALSE(M->ScrollTimer->isActive());
    M->StartScroll(); // does nothing
    EXPECT_FALSE(M->ScrollTimer->isActive());
    M->StopScroll();
    EXPECT_EQ(Done.count(), 1);
    EXPECT_FALSE(M->Running);
}
