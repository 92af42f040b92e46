// Finding files on discs authored on case-insensitive file systems.

#include "TestSupport.h"
#include "platform/Errors.h"
#include "platform/Resolver.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace testing_support;

// Each asked path differs from the stored one only in letter case, and HELPROLL.BMP exists only
// with a ";1" suffix, so the cases check that ResolvePath matches one component at a time, that a
// suffixed name answers for the bare one, and that a trailing slash is kept.
TEST(Resolver, MatchesEachComponentWithoutRegardToCaseAndAcceptsVersionSuffixes)
{
    QTemporaryDir Dir;
    const QString Root = Dir.path() + u'/';
    QDir().mkpath(Root + QStringLiteral("FILES/INTRFACE/COLOR16"));
    WriteBytes(Root + QStringLiteral("FILES/INTRFACE/COLOR16/BACK.BMP"), "a");
    WriteBytes(Root + QStringLiteral("FILES/INTRFACE/COLOR16/HELPROLL.BMP;1"), "b");
    WriteBytes(Root + QStringLiteral("FILES/Mixed Name.Doc"), "c");

    const struct {
        const char* Asked;
        const char* Found;
    } Cases[] = {
        {"Files/Intrface/Color16/back.bmp", "FILES/INTRFACE/COLOR16/BACK.BMP"},
        {"FILES/INTRFACE/COLOR16/BACK.BMP", "FILES/INTRFACE/COLOR16/BACK.BMP"},
        {"files/intrface/color16/HelpRoll.BMP", "FILES/INTRFACE/COLOR16/HELPROLL.BMP;1"},
        {"Files/mixed name.doc", "FILES/Mixed Name.Doc"},
        {"Files/Intrface/", "FILES/INTRFACE/"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(platform::ResolvePath(Root + QLatin1String(Case.Asked)), Root + QLatin1String(Case.Found)) << Case.Asked;

    EXPECT_TRUE(platform::FileExists(Root + QStringLiteral("files/intrface/color16/back.bmp")));
    // FileExists is false for a folder, while DirectoryExists is true for it, even when it is
    // reached under a different case.
    EXPECT_FALSE(platform::FileExists(Root + QStringLiteral("files/intrface/color16")));
    EXPECT_TRUE(platform::DirectoryExists(Root + QStringLiteral("files/intrface/color16")));
    // ReadWholeFile goes through the same resolution, so the mixed-case bare name reads the one
    // byte stored in the ";1" file.
    EXPECT_EQ(platform::ReadWholeFile(Root + QStringLiteral("Files/Intrface/Color16/helproll.bmp"), 16), "b");
}

TEST(Resolver, AMissingFileKeepsTheNameThatWasAskedFor)
{
    QTemporaryDir Dir;
    const QString Root = Dir.path() + u'/';
    QDir().mkpath(Root + QStringLiteral("FILES"));
    // Components that exist take their stored case (FILES); from the first missing one on, the
    // rest keep the asked spelling, here Sounds/Intro.WAV.
    EXPECT_EQ(platform::ResolvePath(Root + QStringLiteral("Files/Sounds/Intro.WAV")), Root + QStringLiteral("FILES/Sounds/Intro.WAV"));
    EXPECT_FALSE(platform::FileExists(Root + QStringLiteral("Files/Sounds/Intro.WAV")));
    // The error has to name the path as it was asked for, so the message is searched for the
    // mixed-case tail rather than the resolved one.
    try {
        platform::ReadWholeFile(Root + QStringLiteral("Files/Sounds/Intro.WAV"), 1024);
        FAIL() << "no error";
    } catch (const EFileError& Error) {
        EXPECT_NE(std::string(Error.what()).find("Files/Sounds/Intro.WAV"), std::string::npos) << Error.what();
    }
}

TEST(Resolver, SeesFilesAddedAfterAFolderWasListed)
{
    QTemporaryDir Dir;
    const QString Root = Dir.path() + u'/';
    // The first lookup runs before LATE.TXT exists; the second must still find it, so any listing
    // of Root kept from the first lookup may not hide the new file.
    EXPECT_FALSE(platform::FileExists(Root + QStringLiteral("late.txt")));
    WriteBytes(Root + QStringLiteral("LATE.TXT"), "x");
    EXPECT_TRUE(platform::FileExists(Root + QStringLiteral("late.txt")));
}
