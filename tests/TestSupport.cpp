/*
 * Provides helpers for the tests. They find the fixed locations given at build time, fill
 * temporary disc folders either by copying the sample disc or by running the generator, and change
 * the current folder for a while. They also clear the program's global paths and shared bitmaps,
 * and read or write whole files. Replace and Remove take a path relative to the disc and pass it
 * through platform::ResolvePath under Root before touching the file. Failures are reported through
 * gtest expectations and assertions, not through return values.
 */
#include "TestSupport.h"

#include "platform/Resolver.h"
#include "startup/GlobalsU.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QWidget>

#include <gtest/gtest.h>

namespace testing_support {

QString TestDataDir() { return QStringLiteral(TESTDATA_DIR); }
QString SampleDiscDir() { return QStringLiteral(SAMPLE_DISC_DIR) + u'/'; }
QString TavlinPath() { return QStringLiteral(TAVLIN_PATH); }

namespace {

bool CopyFolder(const QString& From, const QString& To)
{
    QDir().mkpath(To);
    const QDir Source(From);
    for (const QFileInfo& Entry : Source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString Target = To + u'/' + Entry.fileName();
        // Recurses into subfolders and stops at the first entry that fails; QFile::copy also fails
        // when Target already exists.
        if (Entry.isDir() ? !CopyFolder(Entry.filePath(), Target) : !QFile::copy(Entry.filePath(), Target))
            return false;
        // As on the disc: read-only files stay read-only.
        // (Only the owner's bits: the "user" ones say what we may do, and
        // root may do anything.)
        QFile::setPermissions(Target, Entry.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser));
    }
    return true;
}

} // namespace

// With no arguments the sample disc is copied; otherwise the generator gets the temporary folder
// as its first argument, followed by GeneratorArgs.
TScratchDisc::TScratchDisc(const QStringList& GeneratorArgs)
{
    // The bundled disc as it is: a copy, much quicker than writing it again.
    if (GeneratorArgs.isEmpty()) {
        EXPECT_TRUE(CopyFolder(SampleDiscDir(), FDir.path()));
        return;
    }
    QProcess Generator;
    Generator.start(QStringLiteral(MKDISC_PATH), QStringList{FDir.path()} + GeneratorArgs);
    // After 60 seconds the expectation fails, but construction carries on with whatever the
    // generator wrote.
    EXPECT_TRUE(Generator.waitForFinished(60000));
    EXPECT_EQ(Generator.exitCode(), 0) << Generator.readAllStandardError().constData();
}

void TScratchDisc::Replace(const QString& RelativePath, const QByteArray& Data) const
{
    WriteBytes(platform::ResolvePath(Root() + RelativePath), Data);
}

void TScratchDisc::Remove(const QString& RelativePath) const
{
    // ASSERT_TRUE here leaves only Remove on failure, not the calling test.
    ASSERT_TRUE(QFile::remove(platform::ResolvePath(Root() + RelativePath))) << qPrintable(RelativePath);
}

// The previous folder is saved before the change so that the destructor can go back to it.
TCurrentFolder::TCurrentFolder(const QString& Folder) : FPrevious(QDir::currentPath())
{
    EXPECT_TRUE(QDir::setCurrent(Folder)) << qPrintable(Folder);
}

TCurrentFolder::~TCurrentFolder()
{
    QDir::setCurrent(FPrevious);
}

void ResetGlobals()
{
    RootPath = InterfacePath = SoundsPath = PackPath = ButtonsPath = VideoPath = QString();
    DiscNumber = PackNumber = SampleFile = QString();
    VideoLayouts = {};
    // The shared bitmaps are freed before the backgrounds are created again.
    FreeSharedBitmaps();
    CreateSharedBackgrounds();
}

QImage GrabWidget(QWidget* Widget)
{
    // RGB32 keeps grabs comparable whatever format the widget rendered in.
    return Widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QByteArray FileBytes(const QString& Path)
{
    QFile File(Path);
    // If the file cannot be opened, the expectation fails and an empty array is returned.
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << qPrintable(Path);
    return File.readAll();
}

void WriteBytes(const QString& Path, const QByteArray& Data)
{
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(Path);
    File.write(Data);
}

} // namespace testing_support
