// Shared paths: the colour folder chosen from the screen's depth, with the
// notices it brings, and the group folders.

#include "TestSupport.h"
#include "platform/Automation.h"
#include "startup/GlobalsU.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Runs SelectColourFolder as on a screen of Depth bits, answering a notice
// with Answer.
void SelectFor(int Depth, const QString& Answer)
{
    // Starts from reset globals and known base paths, clears the recording so Recorded() holds
    // only this call's events, and queues an answer only when a notice is expected; the depth
    // variable is removed afterwards so it does not reach later tests.
    ResetGlobals();
    InterfacePath = QStringLiteral("/D/Files/Intrface/");
    PackPath = QStringLiteral("/D/Files/Pack3/");
    qputenv("TAVLIN_TEST_COLOUR_DEPTH", QByteArray::number(Depth));
    automation::ClearRecorded();
    if (!Answer.isEmpty())
        automation::QueueAnswers({Answer});
    SelectColourFolder();
    qunsetenv("TAVLIN_TEST_COLOUR_DEPTH");
}

} // namespace

TEST(SharedPaths, ColourFolderFollowsTheDepthCappedAtSixteen)
{
    const struct {
        int Depth;
        const char* Folder;
        const char* Answer; // the notice's button to press, if one shows
    } Cases[] = {
        {1, "Color1/", "<close>"}, {4, "Color4/", "<close>"}, {8, "Color8/", "OK"}, {15, "Color15/", nullptr},
        {16, "Color16/", nullptr}, {24, "Color16/", nullptr}, {32, "Color16/", nullptr},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Depth);
        SelectFor(Case.Depth, Case.Answer ? QString::fromLatin1(Case.Answer) : QString());
        EXPECT_EQ(InterfacePath, QStringLiteral("/D/Files/Intrface/") + QLatin1String(Case.Folder));
        EXPECT_EQ(ButtonsPath, QStringLiteral("/D/Files/Pack3/") + QLatin1String(Case.Folder));
        const QStringList Events = automation::Recorded();
        // Exactly one "show frmColor" for the depths that bring a notice and none otherwise; a "no
        // button" event is taken to mean the queued answer found no such button on the page shown.
        EXPECT_EQ(Events.count(QStringLiteral("show frmColor")), Case.Answer ? 1 : 0) << Events.join(", ").toStdString();
        for (const QString& Event : Events)
            EXPECT_FALSE(Event.startsWith(QStringLiteral("no button"))) << "the notice showed the wrong page: " << Event.toStdString();
    }
}

TEST(SharedPaths, ButtonFolderAppendsTheGroupNumber)
{
    ButtonsPath = QStringLiteral("/media/cdrom/Files/Pack3/Color16/");
    // The number is appended without padding and the folder ends with a slash: 10 gives Button10/,
    // 1 gives Button1/.
    EXPECT_EQ(ButtonFolder(10), QStringLiteral("/media/cdrom/Files/Pack3/Color16/Button10/"));
    EXPECT_EQ(ButtonFolder(1), QStringLiteral("/media/cdrom/Files/Pack3/Color16/Button1/"));
}

TEST(SharedPaths, FreeingSharedBitmapsTwiceIsHarmless)
{
    // ResetGlobals leaves the home background loaded; the second FreeSharedBitmaps must then find
    // every pointer already null and do nothing harmful.
    ResetGlobals();
    EXPECT_NE(HomeBackground, nullptr);
    FreeSharedBitmaps();
    FreeSharedBitmaps();
    EXPECT_EQ(HomeBackground, nullptr);
    EXPECT_EQ(HelpRollBitmap, nullptr);
    EXPECT_EQ(GroupButtonBitmaps[10], nullptr);
}
