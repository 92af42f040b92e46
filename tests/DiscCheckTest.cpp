// The disc checker, run as the real executable: clean on the sample disc,
// and on copies the test damages, one fault each, every fault reported once
// where it lies.

#include "MenuTest.h"
#include "TestSupport.h"

#include "mainscreen/Main.h"
#include "platform/Resolver.h"
#include "screens/HelpFrm.h"
#include "startup/GlobalsU.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <functional>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Result of one checker run: the exit code, or -1 when the process did not end normally, and
// everything it wrote to standard output.
struct TRun {
    int Exit = -1;
    QString Out;
};

// Runs the checker at the build-time path TAVLIN_CHECK_PATH and waits up to 60 seconds. A run that
// does not finish fails the current test through EXPECT_TRUE, but whatever output was read is
// still returned.
TRun Check(const QStringList& Args)
{
    QProcess Checker;
    Checker.start(QStringLiteral(TAVLIN_CHECK_PATH), Args);
    EXPECT_TRUE(Checker.waitForFinished(60000));
    // The exit code counts only for a normal exit, so a crashed or killed checker reports -1,
    // which no test expects. Standard error is not read, so every finding the tests look for must
    // reach standard output.
    return {Checker.exitStatus() == QProcess::NormalExit ? Checker.exitCode() : -1, QString::fromUtf8(Checker.readAllStandardOutput())};
}

QString Description(const TScratchDisc& Disc)
{
    // Latin-1 maps each byte to one character, so EditLine can re-encode the edited text with
    // toLatin1 and get the untouched bytes back unchanged.
    return QString::fromLatin1(FileBytes(platform::ResolvePath(Disc.Root() + QStringLiteral("tavlin.cfg"))));
}

// The disc description with line Old (whole, without its CR LF) replaced by
// New; New empty removes the line.
void EditLine(const TScratchDisc& Disc, const QString& Old, const QString& New)
{
    // The split is on CR LF exactly, so Old must match a whole line. With an empty Old, indexOf
    // finds the first empty line, so the tests use "" to turn the first blank line of the
    // description into a new entry.
    QStringList Lines = Description(Disc).split(QStringLiteral("\r\n"));
    const qsizetype At = Lines.indexOf(Old);
    // ASSERT_GE only returns from this helper. The calling test goes on, and the unchanged disc
    // then shows up as further failures.
    ASSERT_GE(At, 0) << qPrintable(Old);
    if (New.isEmpty())
        Lines.removeAt(At);
    else
        Lines[At] = New;
    // The file's final CR LF survives because the split left an empty last element for it, and
    // join puts the separator back before that element.
    Disc.Replace(QStringLiteral("tavlin.cfg"), Lines.join(QStringLiteral("\r\n")).toLatin1());
}

// The line number of Text in the disc description, counted from 1.
int LineOf(const TScratchDisc& Disc, const QString& Text)
{
    // If Text is absent, indexOf gives -1, so this returns 0. The expected prefix then becomes
    // "tavlin.cfg:0", which no finding matches. Lines are counted in the damaged file, so a
    // removed line shifts every later number down by one.
    return int(Description(Disc).split(QStringLiteral("\r\n")).indexOf(Text)) + 1;
}

QByteArray Garbage()
{
    // 40 copies of a 32-byte text line, 1280 bytes in all. The tests write this over picture,
    // sound and clip files in place of their real content.
    return QByteArray("this is not what its name says\r\n").repeated(40);
}

// A real BMP, Side x Side and filled blue, encoded in memory through a QBuffer. The launcher case
// passes 40 so that its size differs from the 83 x 83 room the checker reports.
QByteArray SmallBitmap(int Side)
{
    QImage Picture(Side, Side, QImage::Format_RGB888);
    Picture.fill(Qt::blue);
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Picture.save(&Buffer, "BMP");
    return Bytes;
}

} // namespace

TEST(DiscCheck, TheSampleDiscHasNoErrorsOrWarnings)
{
    const TRun Text = Check({QStringLiteral(SAMPLE_DISC_DIR)});
    EXPECT_EQ(Text.Exit, 0) << qPrintable(Text.Out);
    // ": error: " and ": warning: " are the separators that follow the location in each finding
    // line, the same shape as the Prefix built in the fault test below.
    EXPECT_FALSE(Text.Out.contains(QStringLiteral(": error: ")));
    EXPECT_FALSE(Text.Out.contains(QStringLiteral(": warning: ")));
    // The same findings as JSON, the notes among them.
    const TRun Json = Check({QStringLiteral("--json"), QStringLiteral(SAMPLE_DISC_DIR)});
    EXPECT_EQ(Json.Exit, 0);
    const QJsonObject Report = QJsonDocument::fromJson(Json.Out.toUtf8()).object();
    // With toInt(-1), a missing or non-numeric "errors" or "warnings" field fails the check
    // instead of reading as 0.
    EXPECT_EQ(Report[QStringLiteral("errors")].toInt(-1), 0);
    EXPECT_EQ(Report[QStringLiteral("warnings")].toInt(-1), 0);
    const QJsonArray Findings = Report[QStringLiteral("findings")].toArray();
    // There are no errors or warnings, so any findings present are of a lower severity. Stopping
    // here keeps the search below from passing on an empty list.
    ASSERT_FALSE(Findings.isEmpty());
    bool CaseNoted = false;
    // Holds only if some finding is filed under the stored lower-case path back.bmp and its
    // message uses the upper-case name BACK.BMP.
    for (const QJsonValue& F : Findings)
        CaseNoted |= F[QStringLiteral("file")].toString() == u"Files/Intrface/Color16/back.bmp" &&
                     F[QStringLiteral("message")].toString().contains(QStringLiteral("BACK.BMP"));
    EXPECT_TRUE(CaseNoted);
}

TEST(DiscCheck, EachFaultIsReportedOnceWhereItLies)
{
    // Damage runs on a fresh copy before the checker does. Where runs afterwards, so a line number
    // it names is taken from the damaged description.
    struct TCase {
        const char* Fault;
        std::function<void(const TScratchDisc&)> Damage;
        // What the one finding must hold: its file (and line, from the
        // damaged description, when it names a line), severity and words.
        std::function<QString(const TScratchDisc&)> Where;
        const char* Severity;
        const char* Words;
    };
    // At looks its line up in the damaged file and gives "tavlin.cfg:N". File gives a fixed path
    // with no line number. Both capture string literals, which live as long as the program.
    auto At = [](const char* Line) { return [Line](const TScratchDisc& D) { return QStringLiteral("tavlin.cfg:%1").arg(LineOf(D, QLatin1String(Line))); }; };
    auto File = [](const char* Path) { return [Path](const TScratchDisc&) { return QString::fromLatin1(Path); }; };
    // The first case overwrites the closing comment line, so the new entry has no line after it.
    // An empty Old puts the new entry on the first blank line; for discno$13 that line lies before
    // the sample's discno$12, so the sample's own entry is the one reported as given again. The
    // link case expects the path spelled "FILES/ELSEWHERE".
    const TCase Cases[] = {
        {"an entry on the last line",
         [](const TScratchDisc& D) { EditLine(D, QStringLiteral("# end of disc description"), QStringLiteral("video$7|10|10|50|50|60|X.AVI")); },
         At("video$7|10|10|50|50|60|X.AVI"), "error", "never read"},
        {"a video number that is not one",
         [](const TScratchDisc& D) { EditLine(D, QStringLiteral("video$2|66|4|139|181|202|CLIP2.AVI"), QStringLiteral("video$2|66|4x|139|181|202|CLIP2.AVI")); },
         At("video$2|66|4x|139|181|202|CLIP2.AVI"), "error", "panel left \"4x\" is not a number"},
        {"an unknown key",
         [](const TScratchDisc& D) { EditLine(D, QStringLiteral(""), QStringLiteral("colour$16")); }, At("colour$16"), "warning", "unknown key \"colour\""},
        {"an entry given twice",
         [](const TScratchDisc& D) { EditLine(D, QStringLiteral(""), QStringLiteral("discno$13")); }, At("discno$12"), "warning",
         "given again (first on line 2)"},
        {"a group without its button entry",
         [](const TScratchDisc& D) { EditLine(D, QStringLiteral("button$6|About This Disc|6|y||||n"), QString()); }, File("tavlin.cfg"), "warning",
         "group 6 has no \"button\" entry"},
        {"a group number out of range",
         [](const TScratchDisc& D) { EditLine(D, QStringLiteral(""), QStringLiteral("button$11|Eleven|1|n||||n")); }, At("button$11|Eleven|1|n||||n"),
         "error", "\"11\" is not 1 to 10"},
        {"a clip panel outside the window",
         [](const TScratchDisc& D) { EditLine(D, QStringLiteral("video$5|80|16|120|160|210|Clip5.avi"), QStringLiteral("video$5|400|600|120|160|210|Clip5.avi")); },
         At("video$5|400|600|120|160|210|Clip5.avi"), "warning", "does not lie inside the 640 x 480 window"},
        {"no disc number",
         [](const TScratchDisc& D) { EditLine(D, QStringLiteral("discno$12"), QString()); }, File("tavlin.cfg"), "error", "no \"discno\" entry"},
        {"a missing screen picture",
         [](const TScratchDisc& D) { D.Remove(QStringLiteral("Files/Intrface/Color16/Help.BMP")); }, File("Files/Intrface/Color16/Help.BMP"), "error", "missing"},
        {"a broken picture",
         [](const TScratchDisc& D) { D.Replace(QStringLiteral("Files/Intrface/Color8/back.bmp"), Garbage()); }, File("Files/Intrface/Color8/back.bmp"),
         "error", "back.bmp"},
        {"a launcher picture of the wrong size",
         [](const TScratchDisc& D) { D.Replace(QStringLiteral("Files/Intrface/Color16/Install.BMP"), SmallBitmap(40)); },
         File("Files/Intrface/Color16/Install.BMP"), "warning", "40 x 40 where the screen has room for 83 x 83"},
        {"a broken sound",
         [](const TScratchDisc& D) { D.Replace(QStringLiteral("Files/Sounds/Help.Wav"), Garbage()); }, File("Files/Sounds/Help.Wav"), "error", "Help.Wav"},
        {"a missing clip",
         [](const TScratchDisc& D) { D.Remove(QStringLiteral("Files/Video/CLIP2.AVI")); }, File("Files/Video/CLIP2.AVI"), "error", "group 2's clip cannot play"},
        {"a broken clip",
         [](const TScratchDisc& D) { D.Replace(QStringLiteral("Files/Video/Clip5.avi"), Garbage()); }, File("Files/Video/Clip5.avi"), "error", "Clip5.avi"},
        {"a template mask that lists nothing",
         [](const TScratchDisc& D) {
             // These two removals leave nothing in Button7 that matches group 7's "*.Cdr" mask.
             // The finding is then filed under the folder path, with its trailing slash.
             D.Remove(QStringLiteral("Files/Pack3/Color16/Button7/LOGO.CDR"));
             D.Remove(QStringLiteral("Files/Pack3/Color16/Button7/Poster.cdr"));
         },
         File("Files/Pack3/Color16/Button7/"), "error", "no file matches group 7's template mask \"*.Cdr\""},
        {"an installer off the disc",
         [](const TScratchDisc& D) { EditLine(D, QStringLiteral("sample$SETUP.SH"), QStringLiteral("sample$../../evil.sh")); }, At("sample$../../evil.sh"),
         "error", "is not on the disc"},
        {"an installer that is not a program",
         [](const TScratchDisc& D) { QFile::setPermissions(platform::ResolvePath(D.Root() + QStringLiteral("Files/Sample/SETUP.SH")), QFile::ReadOwner); },
         File("Files/Sample/SETUP.SH"), "warning", "not marked as a program"},
        {"a template picture off the disc",
         [](const TScratchDisc& D) { EditLine(D, QStringLiteral("button$7|Drawings|7|n|B7T.BMP|*.Cdr||n"), QStringLiteral("button$7|Drawings|7|n|../../../../B7T.BMP|*.Cdr||n")); },
         At("button$7|Drawings|7|n|../../../../B7T.BMP|*.Cdr||n"), "error", "leads outside its folder"},
        {"a link out of the disc",
         [](const TScratchDisc& D) { QFile::link(QStringLiteral("/etc"), platform::ResolvePath(D.Root() + QStringLiteral("Files")) + QStringLiteral("/ELSEWHERE")); },
         File("FILES/ELSEWHERE"), "error", "leads outside the disc"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Fault);
        // Each case gets a new scratch disc, so the damage from earlier cases never adds up. The
        // copy goes away at the end of the iteration.
        TScratchDisc Disc;
        Case.Damage(Disc);
        const TRun Run = Check({Disc.Root()});
        const QString Prefix = Case.Where(Disc) + QStringLiteral(": ") + QLatin1String(Case.Severity) + QStringLiteral(": ");
        QStringList Matching;
        for (const QString& Line : Run.Out.split(u'\n'))
            if (Line.startsWith(Prefix) && Line.contains(QLatin1String(Case.Words)))
                Matching << Line;
        // Exactly one match is required, so a finding reported twice fails just as one reported at
        // the wrong file or line does.
        EXPECT_EQ(Matching.size(), 1) << "looked for " << qPrintable(Prefix) << Case.Words << " in:\n" << qPrintable(Run.Out);
        // Nothing else is wrong with the disc.
        const int Errors = int(Run.Out.count(QStringLiteral(": error: "))), Warnings = int(Run.Out.count(QStringLiteral(": warning: ")));
        // The count runs over the whole output, and the matching line counts itself. Any second
        // error or warning, wherever it is, pushes the sum above 1.
        EXPECT_EQ(Errors + Warnings, 1) << qPrintable(Run.Out);
        // An error makes the checker exit with 1, while a warning alone leaves the exit code at 0.
        EXPECT_EQ(Run.Exit, QLatin1String(Case.Severity) == "error" ? 1 : 0);
    }
}

TEST(DiscCheck, ADiscThatCannotBeReadAtAllEndsWithTwo)
{
    QTemporaryDir Empty;
    // Exit code 2 is required for an empty folder with no description, for a folder that does not
    // exist, and below for no argument at all.
    EXPECT_EQ(Check({Empty.path()}).Exit, 2);
    EXPECT_EQ(Check({Empty.filePath(QStringLiteral("missing"))}).Exit, 2);
    EXPECT_EQ(Check({}).Exit, 2);
}

namespace {

// Starts the menu on the sample disc before each test. Out holds the proof sheet and its tiles and
// is deleted together with the fixture.
class ProofSheet : public TMenuTest {
protected:
    QTemporaryDir Out;
    void SetUp() override { StartMenu(QStringLiteral(SAMPLE_DISC_DIR)); }
    // Tiles are converted to RGB32 so that they compare with sheet crops converted the same way.
    QImage Tile(const QString& Name) { return QImage(Out.filePath(QStringLiteral("tiles/") + Name)).convertToFormat(QImage::Format_RGB32); }
    QImage Shown() { return GrabWidget(frmTavlin); }
};

} // namespace

TEST_F(ProofSheet, HasALabelledTileForEveryScreenShowingWhatTheMenuShows)
{
    // --proof names the sheet image, and --proof-dir names the folder the checker writes one PNG
    // per screen into.
    const TRun Run = Check({QStringLiteral("--proof"), Out.filePath(QStringLiteral("sheet.png")), QStringLiteral("--proof-dir"),
                            Out.filePath(QStringLiteral("tiles")), QStringLiteral(SAMPLE_DISC_DIR)});
    ASSERT_EQ(Run.Exit, 0) << qPrintable(Run.Out);

    // One tile per screen a user can reach on the sample disc.
    QStringList Expected{QStringLiteral("group-page")};
    // Names in reading order: for each group, a rollover tile and a card tile, plus a templates
    // card for groups 1, 2, 3, 7 and 8. That gives 1 + 20 + 5 = 26 names, then 12 fixed ones, 38
    // in all. For example, help comes 34th.
    for (int g = 1; g <= 10; ++g) {
        Expected << QStringLiteral("group-%1-rollover").arg(g) << QStringLiteral("card-%1").arg(g);
        if (QList<int>{1, 2, 3, 7, 8}.contains(g))
            Expected << QStringLiteral("card-%1-templates").arg(g);
    }
    Expected << "launcher-1" << "launcher-2" << "copy-1" << "copy-2" << "colour-notice-1" << "colour-notice-2" << "palette-notice" << "help"
             << "contact" << "credits" << "clip-2" << "clip-5";
    QStringList Files = QDir(Out.filePath(QStringLiteral("tiles"))).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    // Files are listed sorted by name. Because of the two-digit prefix, that order is the order of
    // Expected.
    ASSERT_EQ(Files.size(), Expected.size()) << qPrintable(Files.join(u' '));
    for (qsizetype i = 0; i < Files.size(); ++i)
        EXPECT_EQ(Files[i], QStringLiteral("%1-%2.png").arg(i + 1, 2, 10, QLatin1Char('0')).arg(Expected[i]));

    // The sheet: every tile under a label, three a row.
    const QImage Sheet(Out.filePath(QStringLiteral("sheet.png")));
    ASSERT_FALSE(Sheet.isNull());
    // (2, 2) lies inside the 16-pixel outer margin, so it is taken as the sheet's background
    // colour.
    const QRgb Ground = Sheet.pixel(2, 2);
    // Layout: a 16-pixel margin; columns 640 + 16 pixels apart; each tile under a 24-pixel label
    // band; each row 16 pixels below the tallest tile of the row before. For example, if the first
    // row's tallest tile is 480 high, the second row starts at 16 + 24 + 480 + 16 = 536.
    int Top = 16;
    for (qsizetype i = 0; i < Files.size(); i += 3) {
        int RowHeight = 0;
        for (qsizetype c = 0; c < 3 && i + c < Files.size(); ++c) {
            const QImage T = Tile(Files[i + c]);
            const int Left = 16 + int(c) * (640 + 16);
            bool Labelled = false;
            // The label counts as present if any pixel in the first 200 x 24 of its band differs
            // from the background.
            for (int y = Top; y < Top + 24 && !Labelled; ++y)
                for (int x = Left; x < Left + 200 && !Labelled; ++x)
                    Labelled = Sheet.pixel(x, y) != Ground;
            EXPECT_TRUE(Labelled) << qPrintable(Files[i + c]);
            // The tile must reappear pixel for pixel right under its label band.
            EXPECT_EQ(Sheet.copy(Left, Top + 24, T.width(), T.height()).convertToFormat(QImage::Format_RGB32), T) << qPrintable(Files[i + c]);
            RowHeight = std::max(RowHeight, T.height());
        }
        Top += 24 + RowHeight + 16;
    }

    // Tiles against the real window in the same state.
    EXPECT_EQ(Tile(QStringLiteral("01-group-page.png")), Shown());
    Move(CentreOf(frmTavlin->GroupButton(1)));
    EXPECT_EQ(Tile(QStringLiteral("02-group-1-rollover.png")), Shown());
    Click(CentreOf(frmTavlin->GroupButton(1)));
    // Moves the pointer off the clicked spot before the card is grabbed.
    Move({600, 460});
    EXPECT_EQ(Tile(QStringLiteral("03-card-1.png")), Shown());
    frmTavlin->ShowGroupPage();
    ShowFormModeless<TfrmHelp>();
    // Lets the help form finish showing before the window is grabbed.
    Settle();
    EXPECT_EQ(Tile(QStringLiteral("34-help.png")), Shown());
}
