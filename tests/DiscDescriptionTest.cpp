// The disc description file: line rules, entries and their fields.

#include "TestSupport.h"
#include "disc/WeeklyU.h"
#include "mainscreen/ButtonsU.h"
#include "platform/Errors.h"
#include "startup/GlobalsU.h"

#include <functional>
#include <limits>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Slots 1 to 10 hold group buttons, and slot 0 stays null. operator[] dereferences without any
// check, so only 1 to 10 may be used.
struct TDisc {
    std::array<std::unique_ptr<TGroupBtn>, 11> Owned;
    // Value-initialised, so every slot the loop does not fill is null.
    TGroupButtonList Buttons{};
    TGroupBtn& operator[](int i) { return *Buttons[std::size_t(i)]; }
};

struct TCase {
    const char* Name;
    QByteArray Content;
    std::function<void(TDisc&)> Check;
};

// Reads Content as "tavlin.cfg" with both passes, faces from the sample disc.
void ReadBothPasses(const QByteArray& Content, TDisc& Disc)
{
    // Clears DiscNumber, SampleFile and the other globals so that values from one case cannot show
    // up in the next.
    ResetGlobals();
    // Faces load from the sample disc's Color16 folder, so the picture numbers in the cases refer
    // to real pictures.
    InterfacePath = SampleDiscDir() + QStringLiteral("Files/Intrface/Color16/");
    for (int i = 1; i <= 10; ++i) {
        Disc.Owned[std::size_t(i)] = std::make_unique<TGroupBtn>(nullptr);
        Disc.Buttons[std::size_t(i)] = Disc.Owned[std::size_t(i)].get();
    }
    QTemporaryDir Dir;
    WriteBytes(Dir.filePath(QStringLiteral("tavlin.cfg")), Content);
    // The reader looks for tavlin.cfg in the current folder. Dir is declared first, so it outlives
    // the folder switch that Here undoes on destruction.
    TCurrentFolder Here(Dir.path());
    // First pass ScanPackNumber, then ReadDiscDescription. The packno cases show what each pass
    // takes from the file.
    ScanPackNumber();
    ReadDiscDescription(Disc.Buttons);
}

const QString Clip = QStringLiteral("A.AVI");

// As these cases show, an entry is applied only when another CR-ended line follows it, which is
// why most contents end in an empty line. The Ctrl-Z case loses discno too, because it becomes the
// last line.
const std::vector<TCase> Cases = {
    {"video on the last line with a line break is not applied", "discno$1\r\nvideo$2|66|4|139|181|202|A.AVI\r\n",
     [](TDisc&) {
         EXPECT_EQ(DiscNumber, "1");
         // DiscNumber being "1" above proves the line before the video entry was read, so the
         // video entry alone is left unapplied.
         EXPECT_FALSE(VideoLayouts[2].HasClip);
     }},
    {"video on the last line without a line break is not applied", "discno$1\r\nvideo$2|66|4|139|181|202|A.AVI",
     [](TDisc&) { EXPECT_FALSE(VideoLayouts[2].HasClip); }},
    {"video followed by an empty line is applied field by field", "video$2|66|4|139|181|202|A.AVI\r\n\r\n",
     [](TDisc&) {
         const TVideoLayout& L = VideoLayouts[2];
         EXPECT_TRUE(L.HasClip);
         EXPECT_EQ(L.PanelTop, 66);
         EXPECT_EQ(L.PanelLeft, 4);
         EXPECT_EQ(L.PanelHeight, 139);
         EXPECT_EQ(L.PanelWidth, 181);
         EXPECT_EQ(L.ControlsTop, 202);
         EXPECT_EQ(L.ClipFile, Clip);
     }},
    {"video with a bad height keeps what came before it", "video$2|1|1|1|1|1|OLD.AVI\r\nvideo$2|66|4|x|181|202|A.AVI\r\n\r\n",
     [](TDisc&) {
         // Top and left are stored before the bad height stops the entry. Height, width, controls
         // top and clip keep the earlier line's values, and HasClip stays true from that line.
         const TVideoLayout& L = VideoLayouts[2];
         EXPECT_TRUE(L.HasClip);
         EXPECT_EQ(L.PanelTop, 66);
         EXPECT_EQ(L.PanelLeft, 4);
         EXPECT_EQ(L.PanelHeight, 1);
         EXPECT_EQ(L.PanelWidth, 1);
         EXPECT_EQ(L.ControlsTop, 1);
         EXPECT_EQ(L.ClipFile, "OLD.AVI");
     }},
    {"video for a group outside 1 to 10 changes nothing", "video$12|66|4|139|181|202|A.AVI\r\nvideo$0|1|1|1|1|1|B.AVI\r\n\r\n",
     [](TDisc&) {
         for (const TVideoLayout& L : VideoLayouts)
             EXPECT_FALSE(L.HasClip);
     }},
    {"lines may end in CR alone", "discno$7\rsample$S.EXE\r\r", [](TDisc&) {
         EXPECT_EQ(DiscNumber, "7");
         EXPECT_EQ(SampleFile, "S.EXE");
     }},
    {"a file with line feeds only is one unread line", "discno$7\nsample$S.EXE\n", [](TDisc&) {
         // With no CR anywhere, the whole content is one line with nothing after it, so nothing is
         // applied.
         EXPECT_EQ(DiscNumber, "");
         EXPECT_EQ(SampleFile, "");
     }},
    {"a lone line feed stays in the value", "discno$7\nX\r\n\r\n", [](TDisc&) { EXPECT_EQ(DiscNumber, "7\nX"); }},
    {"Ctrl-Z at the start of a line ends the file", "discno$1\r\n\x1A" "sample$S.EXE\r\n\r\n", [](TDisc&) {
         EXPECT_EQ(DiscNumber, "");
         EXPECT_EQ(SampleFile, "");
     }},
    {"values run to the end of the line, $ included", "sample$SET$UP.EXE \r\n\r\n",
     [](TDisc&) { EXPECT_EQ(SampleFile, "SET$UP.EXE "); }},
    {"keys in capitals count; a blank before $ does not", "DISCNO$5\r\nSample$A\r\nsample $B\r\nno dollar here\r\nother$D\r\n\r\n",
     [](TDisc&) {
         // Keys match in any letter case, so DISCNO and Sample count. "sample $B" has a blank
         // before $ and is not the sample key, so SampleFile stays "A".
         EXPECT_EQ(DiscNumber, "5");
         EXPECT_EQ(SampleFile, "A");
     }},
    {"the first packno and the last discno win", "packno$3\r\ndiscno$1\r\npackno$4\r\ndiscno$2\r\n\r\n", [](TDisc&) {
         EXPECT_EQ(PackNumber, "3");
         EXPECT_EQ(DiscNumber, "2");
     }},
    {"packno on the last line is not read", "discno$1\r\npackno$3", [](TDisc&) { EXPECT_EQ(PackNumber, ""); }},
    {"button fields fill the group", "button$4|Four| 2|n|T.BMP|*.Doc|spare|y\r\n\r\n", [](TDisc& D) {
         EXPECT_EQ(D[4].Title, "Four");
         // The picture number " 2" is taken despite its leading blank, which matches ConvertNumber
         // accepting leading spaces.
         EXPECT_EQ(D[4].PictureNumber, 2);
         EXPECT_FALSE(D[4].Pictures[FaceNormal].isNull());
         EXPECT_FALSE(D[4].IconFolder);
         EXPECT_EQ(D[4].TemplatePicture, "T.BMP");
         EXPECT_EQ(D[4].TemplateMask, "*.Doc");
         EXPECT_EQ(D[4].SpareText, "spare");
         EXPECT_TRUE(D[4].HasSampleware);
     }},
    {"button groups 0, 11 and x change nothing", "button$0|Zero|1|n|||\r\nbutton$11|Eleven|1|n|||\r\nbutton$x|X|1|n|||\r\n\r\n",
     [](TDisc& D) {
         for (int i = 1; i <= 10; ++i) {
             EXPECT_EQ(D[i].Title, "");
             EXPECT_EQ(D[i].PictureNumber, 0);
         }
     }},
    {"flags are exactly y: Y counts, yes does not", "button$1|T|3|Y|a|b|c|yes\r\n\r\n", [](TDisc& D) {
         // Y in either case sets IconFolder, and faces then load from Icon/. "yes" is not exactly
         // y, so HasSampleware stays false.
         EXPECT_TRUE(D[1].IconFolder);
         EXPECT_FALSE(D[1].HasSampleware);
         // an icon-folder group takes its faces from Icon/
         EXPECT_FALSE(D[1].Pictures[FaceDown].isNull());
     }},
    {"the last field is the whole rest, bars included", "button$1|T|2|n|a|b|c|y|z\r\n\r\n",
     [](TDisc& D) { EXPECT_FALSE(D[1].HasSampleware); }},
    {"seven fields read as an empty spare field", "button$1|T|2|n|a|b|y\r\n\r\n", [](TDisc& D) {
         EXPECT_EQ(D[1].TemplateMask, "b");
         EXPECT_EQ(D[1].SpareText, "");
         EXPECT_TRUE(D[1].HasSampleware);
     }},
    {"an entry that ends after the picture number's bar", "button$1|T|2|\r\n\r\n", [](TDisc& D) {
         EXPECT_EQ(D[1].Title, "T");
         EXPECT_EQ(D[1].PictureNumber, 2);
         EXPECT_EQ(D[1].TemplatePicture, "");
         EXPECT_EQ(D[1].TemplateMask, "");
         EXPECT_FALSE(D[1].IconFolder);
         EXPECT_FALSE(D[1].HasSampleware);
     }},
    {"a picture number that is no number loads no faces, keeps the rest and reading goes on",
     "button$1|T|2\r\nbutton$2|U|z|n|P.BMP|*.Xls||y\r\ndiscno$9\r\n\r\n", [](TDisc& D) {
         // Group 1's "2" has no bar after it and is not taken, and group 2's "z" is no number.
         // Both leave PictureNumber at 0 and load no faces, yet their other fields and the discno
         // line are applied.
         EXPECT_EQ(D[1].Title, "T");
         EXPECT_EQ(D[1].PictureNumber, 0);
         EXPECT_EQ(D[2].Title, "U");
         EXPECT_EQ(D[2].PictureNumber, 0);
         EXPECT_TRUE(D[2].Pictures[FaceNormal].isNull());
         EXPECT_EQ(D[2].TemplatePicture, "P.BMP");
         EXPECT_TRUE(D[2].HasSampleware);
         EXPECT_EQ(DiscNumber, "9");
     }},
    {"a second entry with the same picture number loads nothing, even from another folder",
     "button$3|T|3|y|||\r\nbutton$3|U|3|n|||\r\n\r\n", [](TDisc& D) {
         // Group 3's faces lie in Icon/ only: a reload from the plain folder would find none.
         EXPECT_EQ(D[3].Title, "U");
         // The second entry clears IconFolder, but its faces are still the ones loaded from Icon/
         // by the first entry.
         EXPECT_FALSE(D[3].IconFolder);
         for (const QImage& Face : D[3].Pictures)
             EXPECT_FALSE(Face.isNull());
     }},
    {"single-byte text is read as such", "discno$Nr. 3 \xE9t\xE9\r\n\r\n",
     [](TDisc&) { EXPECT_EQ(DiscNumber, QString::fromUtf8("Nr. 3 \u00e9t\u00e9")); }},
};

} // namespace

TEST(DiscDescription, ReadsEachCaseAsTheFileRulesSay)
{
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // A fresh TDisc per case, so no button carries state into the next case.
        TDisc Disc;
        ReadBothPasses(Case.Content, Disc);
        Case.Check(Disc);
    }
}

TEST(DiscDescription, ConvertsNumbersByTheFileRules)
{
    // Leading blanks and a sign are allowed, but trailing characters are not. $ and 0x mark hex,
    // and hex wraps into 32 bits: $FFFFFFFF is -1. Decimal beyond the int32 range and hex beyond
    // 32 bits give no value.
    const struct {
        const char* Text;
        std::optional<std::int32_t> Value;
    } Cases[] = {
        {"42", 42}, {"  -5", -5}, {"+7", 7}, {"$1F", 31}, {"0x10", 16}, {"0X10", 16}, {"-$10", -16}, {"$FFFFFFFF", -1},
        {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<std::int32_t>::min()}, {"2147483648", std::nullopt},
        {"", std::nullopt}, {" ", std::nullopt}, {"5 ", std::nullopt}, {"1a", std::nullopt}, {"$", std::nullopt},
        {"0x", std::nullopt}, {"--1", std::nullopt}, {"$100000000", std::nullopt},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ConvertNumber(Case.Text), Case.Value) << '"' << Case.Text << '"';
}

TEST(DiscDescription, AMissingFileIsAnInputOutputError)
{
    QTemporaryDir Dir;
    TCurrentFolder Here(Dir.path());
    // With no tavlin.cfg in the current folder, the first pass already throws EInOutError.
    EXPECT_THROW(ScanPackNumber(), EInOutError);
}
