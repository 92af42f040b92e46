// Opening programs and documents through the desktop, without a shell.

#include "TestSupport.h"
#include "platform/Shell.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace testing_support;

TEST(Shell, StartsAProgramByItsWholePathWithoutAShell)
{
    QTemporaryDir Dir;
    // Longer than 255 characters, with characters a shell would act on.
    QString Folder = Dir.path();
    while (Folder.size() < 300)
        Folder += QStringLiteral("/deep folder $HOME; `x`");
    ASSERT_TRUE(QDir().mkpath(Folder));
    const QString Marker = Dir.filePath(QStringLiteral("ran.txt"));
    const QString Program = Folder + QStringLiteral("/Setup 'sample' & more.sh");
    // The marker appears only once it is whole.
    WriteBytes(Program, "#!/bin/sh\necho \"$PWD\" > \"" + Marker.toUtf8() + ".part\" && mv \"" + Marker.toUtf8() + ".part\" \"" +
                            Marker.toUtf8() + "\"\n");
    QFile::setPermissions(Program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_TRUE(platform::ShellExecute(Program, QString(), QString(), platform::SW_SHOWNORMAL));
    QDeadlineTimer Deadline(10000);
    while (!QFile::exists(Marker) && !Deadline.hasExpired())
        QTest::qWait(20);
    ASSERT_TRUE(QFile::exists(Marker));
    // It runs in its own folder, reached by its full, uncut path.
    EXPECT_EQ(FileBytes(Marker).trimmed(), Folder.toUtf8());
}

TEST(Shell, AMissingFileOpensNothing)
{
    QTemporaryDir Dir;
    EXPECT_FALSE(platform::ShellExecute(Dir.filePath(QStringLiteral("none.doc")), QString(), QString(), platform::SW_SHOWMAXIMIZED));
}
