// The ini module: the private-profile rules for reading, writes that change
// only what they must, atomic replacement, and files that cannot be read.

#include "TestSupport.h"
#include "platform/Errors.h"
#include "platform/IniFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

const QByteArray Sample = "; Tavlin remembers where it copied templates\r\n"
                          "[Other]\r\n"
                          "Letter.doc=/elsewhere/\r\n"
                          "\r\n"
                          "[TEMPLATE]\r\n"
                          "  Letter.DOC  =  /home/user/Tavlin/Disc12/  \r\n"
                          "Memo.doc=\"/quoted/folder/\"\r\n"
                          ";Budget.xls=/commented/\r\n"
                          "Memo.doc=/second/ignored/\r\n"
                          "\r\n"
                          "[template]\r\n"
                          "Budget.xls=/later/section/ignored/\r\n";

} // namespace

TEST(IniFile, ReadsByThePrivateProfileRules)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath("Tavlin.Ini");
    WriteBytes(Path, Sample);
    const platform::TIniFile Ini(Path);
    const struct {
        const char* Section;
        const char* Key;
        const char* Expected;
    } Cases[] = {
        {"Template", "letter.doc", "/home/user/Tavlin/Disc12/"}, // case and blanks do not count
        {"template", "MEMO.DOC", "/quoted/folder/"},             // quotes go, the first key wins
        {"Template", "Budget.xls", "ERROR"},                      // a comment, a later section: no entry
        {"Other", "Letter.doc", "/elsewhere/"},
        {"Missing", "Letter.doc", "ERROR"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Ini.ReadString(QLatin1String(Case.Section), QLatin1String(Case.Key), "ERROR"), QLatin1String(Case.Expected))
            << Case.Section << " / " << Case.Key;
}

TEST(IniFile, AWriteChangesOnlyWhatItMust)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath("Tavlin.Ini");
    WriteBytes(Path, Sample);
    const platform::TIniFile Ini(Path);

    // An existing key: its line alone changes, its spelling kept.
    Ini.WriteString("template", "LETTER.doc", "/new/place/");
    QByteArray Expected = Sample;
    Expected.replace("  Letter.DOC  =  /home/user/Tavlin/Disc12/  \r\n", "  Letter.DOC  =/new/place/\r\n");
    EXPECT_EQ(FileBytes(Path), Expected);
    EXPECT_EQ(Ini.ReadString("Template", "Letter.doc", "ERROR"), "/new/place/");

    // A new key: after the section's last entry.
    Ini.WriteString("Template", "Fax.doc", "/fax/");
    Expected.replace("Memo.doc=/second/ignored/\r\n", "Memo.doc=/second/ignored/\r\nFax.doc=/fax/\r\n");
    EXPECT_EQ(FileBytes(Path), Expected);

    // A new section: at the end, in the file's own line ends.
    Ini.WriteString("Fresh", "Key", "Value");
    Expected += "[Fresh]\r\nKey=Value\r\n";
    EXPECT_EQ(FileBytes(Path), Expected);

    // A file that is not there yet, in a folder that is not there yet.
    const platform::TIniFile New(Dir.filePath("config/tavlin/Tavlin.Ini"));
    New.WriteString("Template", "Letter.doc", "/a/");
    EXPECT_EQ(FileBytes(New.Path()), "[Template]\nLetter.doc=/a/\n");
}

TEST(IniFile, AFileThatCannotBeReadHasNoEntries)
{
    QTemporaryDir Dir;
    const platform::TIniFile Missing(Dir.filePath("none.ini"));
    EXPECT_EQ(Missing.ReadString("Template", "Letter.doc", "ERROR"), "ERROR");
    const platform::TIniFile Folder(Dir.path());
    EXPECT_EQ(Folder.ReadString("Template", "Letter.doc", "ERROR"), "ERROR");
    const QString Zero = Dir.filePath("zero.ini");
    ASSERT_TRUE(QFile::link("/dev/zero", Zero));
    EXPECT_EQ(platform::TIniFile(Zero).ReadString("Template", "Letter.doc", "ERROR"), "ERROR");
}

TEST(IniFile, AWriteThatFailsLeavesTheOldFileWhole)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath("Tavlin.Ini");
    WriteBytes(Path, Sample);
    const platform::TIniFile Ini(Path);
    // Files may grow no larger than a few bytes more than the old one, so
    // the new one cannot be written out.
    rlimit Old{};
    getrlimit(RLIMIT_FSIZE, &Old);
    const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit Small = Old;
    Small.rlim_cur = rlim_t(Sample.size() + 10);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
    bool Raised = false;
    try {
        Ini.WriteString("Template", "Long.doc", QString(500, u'x'));
    } catch (const EFileError& Error) {
        Raised = true;
        EXPECT_NE(std::string(Error.what()).find("Tavlin.Ini"), std::string::npos) << Error.what();
    }
    setrlimit(RLIMIT_FSIZE, &Old);
    std::signal(SIGXFSZ, OldHandler);
    EXPECT_TRUE(Raised);
    EXPECT_EQ(FileBytes(Path), Sample);
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"Tavlin.Ini"}) << "no temporary file left behind";
}
