// The disc named on the command line: a folder, an ISO image (unpacked once
// into the cache, reused after, nothing half-made left behind when it fails
// or is cancelled), and the arguments the program refuses. The real
// executable, offscreen.

#include "ProgramRuns.h"
#include "TestSupport.h"

#include "platform/DiscImages.h"
#include "platform/Resolver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

struct TOutcome {
    int Exit = -1;
    QString Out, Err;
};

// A run that needs no display at all.
TOutcome RunWithoutDisplay(const QStringList& Arguments)
{
    QProcess P;
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.remove(QStringLiteral("DISPLAY"));
    Env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    Env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    P.setProcessEnvironment(Env);
    P.start(TavlinPath(), Arguments);
    EXPECT_TRUE(P.waitForFinished(20000));
    return {P.exitCode(), QString::fromUtf8(P.readAllStandardOutput()), QString::fromUtf8(P.readAllStandardError())};
}

// An ISO 9660 image of Folder as pressed discs have them: upper-case names
// with ";1" versions, no Rock Ridge or Joliet.
bool MakeImage(const QString& Folder, const QString& Image)
{
    QProcess Maker;
    Maker.start(QStringLiteral("xorriso"), {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-quiet"), QStringLiteral("--norock"),
                                            QStringLiteral("-l"), QStringLiteral("-o"), Image, Folder});
    return Maker.waitForFinished(300000) && Maker.exitCode() == 0 && QFile::exists(Image);
}

// The disc folders in the cache, complete or not.
QStringList CacheEntries(const TSandbox& Sandbox)
{
    return QDir(Sandbox.Home() + QStringLiteral("/.cache/tavlin")).entryList({QStringLiteral("disc-*")}, QDir::Dirs | QDir::Hidden);
}

} // namespace

TEST(CommandLine, HelpVersionAndRefusalsNeedNoDisplay)
{
    const TOutcome Help = RunWithoutDisplay({QStringLiteral("--help")});
    EXPECT_EQ(Help.Exit, 0);
    EXPECT_TRUE(Help.Out.startsWith(QStringLiteral("Usage: tavlin"))) << qPrintable(Help.Out);
    const TOutcome Version = RunWithoutDisplay({QStringLiteral("--version")});
    EXPECT_EQ(Version.Exit, 0);
    EXPECT_TRUE(Version.Out.startsWith(QStringLiteral("tavlin "))) << qPrintable(Version.Out);
    QTemporaryDir Folder;
    WriteBytes(Folder.filePath(QStringLiteral("notes.txt")), "not a disc");
    const QStringList Refused[] = {{QStringLiteral("--bogus")},
                                   {Folder.filePath(QStringLiteral("missing"))},
                                   {Folder.filePath(QStringLiteral("notes.txt"))},
                                   {QStringLiteral("--scale"), QStringLiteral("zero")},
                                   {Folder.path(), Folder.path()}};
    for (const QStringList& Args : Refused) {
        SCOPED_TRACE(qPrintable(Args.join(u' ')));
        const TOutcome Run = RunWithoutDisplay(Args);
        EXPECT_EQ(Run.Exit, 2);
        EXPECT_EQ(Run.Err.count(u'\n'), 1) << qPrintable(Run.Err);
        EXPECT_TRUE(Run.Err.startsWith(QStringLiteral("tavlin: "))) << qPrintable(Run.Err);
    }
}

TEST(CommandLine, AFolderRunsAsIfStartedFromItsRoot)
{
    TSandbox Sandbox;
    TScratchDisc Disc;
    QTemporaryDir Elsewhere;
    TCopy Menu(Sandbox, QStringLiteral("folder"), Elsewhere.path(), {}, {Disc.Root()});
    ASSERT_TRUE(Menu.WaitForEvent(QStringLiteral("enabled frmTavlin")));
    Menu.Process().terminate();
    // A folder without a disc description gets the usual box.
    TCopy NoDisc(Sandbox, QStringLiteral("nodisc"), Disc.Root(), {QStringLiteral("TAVLIN_DIALOG_ANSWERS=OK")}, {Elsewhere.path()});
    EXPECT_TRUE(NoDisc.WaitForEvent(QStringLiteral("message Error | Could not find configuration file.  Please contact technical support.")));
    EXPECT_TRUE(NoDisc.EndsCleanly());
}

TEST(DiscImage, IsUnpackedOnceAndReused)
{
    TSandbox Sandbox;
    QTemporaryDir Work;
    // The generator's image of the sample disc.
    const QString Image = QStringLiteral(SAMPLE_IMAGE_PATH);
    // What an unpacking killed long ago left: not taken for the disc, and cleared.
    const QString Abandoned = Sandbox.Home() + QStringLiteral("/.cache/tavlin/") + platform::DiscImageKey(Image) + QStringLiteral(".partial-4194305");
    ASSERT_TRUE(QDir().mkpath(Abandoned + QStringLiteral("/FILES")));
    {
        TCopy First(Sandbox, QStringLiteral("first"), Work.path(), {}, {Image});
        ASSERT_TRUE(First.WaitForEvent(QStringLiteral("enabled frmTavlin"), 60000));
        EXPECT_TRUE(First.Events().contains(QStringLiteral("unpack ") + Image));
        First.Process().terminate();
        ASSERT_TRUE(First.Process().waitForFinished(10000));
    }
    EXPECT_FALSE(QFileInfo::exists(Abandoned));
    const QStringList Cached = CacheEntries(Sandbox);
    ASSERT_EQ(Cached.size(), 1) << qPrintable(Cached.join(u' '));
    EXPECT_FALSE(Cached.first().contains(QStringLiteral(".partial")));
    // The image's names as it has them; the resolver finds the rest.
    EXPECT_TRUE(QFile::exists(Sandbox.Home() + QStringLiteral("/.cache/tavlin/") + Cached.first() + QStringLiteral("/FILES/INTRFACE/COLOR16/BACK.BMP")));
    TCopy Second(Sandbox, QStringLiteral("second"), Work.path(), {}, {Image});
    ASSERT_TRUE(Second.WaitForEvent(QStringLiteral("enabled frmTavlin"), 60000));
    EXPECT_FALSE(Second.Events().contains(QStringLiteral("unpack ") + Image));
    EXPECT_EQ(CacheEntries(Sandbox), Cached);
}

TEST(DiscImage, ADamagedOrCancelledUnpackingLeavesNothingBehind)
{
    TSandbox Sandbox;
    QTemporaryDir Work;
    const QString Image = Work.filePath(QStringLiteral("CUT.ISO"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(SAMPLE_IMAGE_PATH), Image));
    // Cut short: the files at the end are gone.
    QFile Cut(Image);
    ASSERT_TRUE(Cut.resize(Cut.size() / 2));
    {
        TCopy Damaged(Sandbox, QStringLiteral("damaged"), Work.path(), {QStringLiteral("TAVLIN_DIALOG_ANSWERS=OK")}, {Image});
        ASSERT_TRUE(Damaged.Process().waitForFinished(60000));
        EXPECT_EQ(Damaged.Events().filter(QStringLiteral("message Error | The disc image \"") + Image + QStringLiteral("\" cannot be read")).size(), 1)
            << qPrintable(Damaged.Events().join(u'\n'));
        EXPECT_EQ(Damaged.Process().exitCode(), 1);
        EXPECT_FALSE(Damaged.Events().contains(QStringLiteral("show frmTavlin")));
    }
    EXPECT_TRUE(CacheEntries(Sandbox).isEmpty()) << qPrintable(CacheEntries(Sandbox).join(u' '));

    // A larger image (a big clip beside the disc), cancelled in its window
    // while it unpacks.
    TScratchDisc Large;
    QFile Clip(platform::ResolvePath(Large.Root() + QStringLiteral("Files/Video")) + QStringLiteral("/PADDING.AVI"));
    ASSERT_TRUE(Clip.open(QIODevice::WriteOnly));
    ASSERT_TRUE(Clip.resize(120 * 1024 * 1024));
    Clip.close();
    const QString Big = Work.filePath(QStringLiteral("BIG.ISO"));
    ASSERT_TRUE(MakeImage(Large.Root(), Big));
    TCopy Cancelled(Sandbox, QStringLiteral("cancelled"), Work.path(),
                    {QStringLiteral("TAVLIN_DIALOG_ANSWERS=Cancel"), QStringLiteral("TAVLIN_UNPACK_WINDOW_AFTER_MS=0")}, {Big});
    EXPECT_TRUE(Cancelled.EndsCleanly(60000));
    EXPECT_TRUE(Cancelled.Events().contains(QStringLiteral("answer Cancel")));
    EXPECT_FALSE(Cancelled.Events().contains(QStringLiteral("show frmTavlin")));
    EXPECT_TRUE(CacheEntries(Sandbox).isEmpty()) << qPrintable(CacheEntries(Sandbox).join(u' '));
}
