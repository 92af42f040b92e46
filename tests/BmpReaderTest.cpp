// The bitmap reader against the BMP Suite and against files of our own make.

#include "DiscWriters.h"
#include "TestSupport.h"
#include "platform/BmpReader.h"
#include "platform/Errors.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

QStringList SuiteFiles(const char* Folder)
{
    const QDir Dir(TestDataDir() + QStringLiteral("/bmpsuite/") + QLatin1String(Folder));
    QStringList Files;
    for (const QString& Name : Dir.entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name))
        Files << Dir.filePath(Name);
    return Files;
}

// Largest difference of any channel of any pixel.
int MaxChannelDifference(const QImage& A, const QImage& B)
{
    int Max = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x) {
            const QRgb P = A.pixel(x, y), Q = B.pixel(x, y);
            Max = std::max({Max, std::abs(qRed(P) - qRed(Q)), std::abs(qGreen(P) - qGreen(Q)), std::abs(qBlue(P) - qBlue(Q))});
        }
    return Max;
}

} // namespace

TEST(BmpReader, EveryGoodSuiteFileLoadsWithTheColoursQtSees)
{
    const QStringList Files = SuiteFiles("g");
    // The minimum count keeps an empty or missing suite folder from passing the test with nothing
    // checked.
    ASSERT_GE(Files.size(), 20);
    for (const QString& File : Files) {
        SCOPED_TRACE(File.toStdString());
        QImage Ours;
        ASSERT_NO_THROW(Ours = platform::ReadBitmapFile(File));
        ASSERT_FALSE(Ours.isNull());
        QImageReader Reference(File, "bmp");
        // Both sides are compared through pixel(), so converting Qt's image to RGB32 gives opaque
        // colours whatever format Qt picked for the file.
        const QImage Theirs = Reference.read().convertToFormat(QImage::Format_RGB32);
        if (Theirs.isNull())
            continue; // Qt cannot read every good file; ours must anyway
        ASSERT_EQ(Ours.size(), Theirs.size());
        // 16-bit channels may be widened to 8 bits with another rounding.
        EXPECT_LE(MaxChannelDifference(Ours, Theirs), 8);
    }
}

TEST(BmpReader, EveryBadSuiteFileFailsWithAClearError)
{
    const QStringList Files = SuiteFiles("b");
    ASSERT_GE(Files.size(), 15);
    for (const QString& File : Files) {
        SCOPED_TRACE(File.toStdString());
        // Only EFileError is caught, so any other exception escapes and fails the test; bad files
        // must be reported through that type alone.
        try {
            platform::ReadBitmapFile(File);
            ADD_FAILURE() << "a bad file was accepted";
        } catch (const EFileError& Error) {
            const std::string Message = Error.what();
            EXPECT_NE(Message.find(File.toStdString()), std::string::npos) << Message;
            // The message must be over 30 characters longer than the path, so it holds an
            // explanation as well as the file name.
            EXPECT_GT(Message.size(), File.size() + 30) << "the message should say what is wrong: " << Message;
        }
    }
}

TEST(BmpReader, QuestionableSuiteFilesLoadOrFailCleanly)
{
    // Questionable files may be accepted or refused; needing both counts above zero shows the
    // reader neither refuses everything nor accepts everything in this folder.
    int Loaded = 0, Refused = 0;
    for (const QString& File : SuiteFiles("q")) {
        try {
            const QImage Image = platform::ReadBitmapFile(File);
            EXPECT_FALSE(Image.isNull()) << File.toStdString();
            ++Loaded;
        } catch (const EFileError&) {
            ++Refused;
        }
    }
    EXPECT_GT(Loaded, 0);
    EXPECT_GT(Refused, 0);
}

TEST(BmpReader, ReadsEachKindTheDiscGeneratorWrites)
{
    QImage Source(37, 23, QImage::Format_RGB32); // odd sizes exercise row padding
    Source.fill(Qt::black);
    QPainter P(&Source);
    P.fillRect(0, 0, 18, 23, QColor(255, 0, 0));
    P.fillRect(18, 0, 19, 11, QColor(0, 0, 255));
    P.fillRect(18, 11, 19, 12, QColor(255, 255, 255));
    P.end();
    using discwriters::TBmpKind;
    for (TBmpKind Kind : {TBmpKind::Rgb24, TBmpKind::Pal8, TBmpKind::Pal8Rle, TBmpKind::Pal4, TBmpKind::Pal4Rle}) {
        SCOPED_TRACE(int(Kind));
        // DecodeBitmap works on bytes held in memory, so each encoded kind is read back without
        // writing a file.
        const QImage Read = platform::DecodeBitmap(discwriters::EncodeBmp(Source, Kind), QStringLiteral("made.bmp"));
        ASSERT_EQ(Read.size(), Source.size());
        // These four colours are in every palette the generator uses.
        EXPECT_EQ(MaxChannelDifference(Read, Source), 0);
    }
}

TEST(BmpReader, ReadsABitmapWhateverItsExtension)
{
    QTemporaryDir Dir;
    QImage Source(4, 4, QImage::Format_RGB32);
    Source.fill(QColor(10, 200, 30));
    // The bitmap is saved under a .jpg name, so the read must go by the content; pixel (2, 2) is
    // inside the 4 x 4 image.
    const QString Path = Dir.filePath(QStringLiteral("picture.jpg"));
    WriteBytes(Path, discwriters::EncodeBmp(Source, discwriters::TBmpKind::Rgb24));
    EXPECT_EQ(platform::ReadBitmapFile(Path).pixel(2, 2), QColor(10, 200, 30).rgb());
}

TEST(BmpReader, MissingAndTruncatedFilesNameTheFile)
{
    QTemporaryDir Dir;
    const QString Missing = Dir.filePath(QStringLiteral("nothere.bmp"));
    // The inner catch checks that the message names the missing file, then rethrows so that
    // EXPECT_THROW still sees the EFileError.
    EXPECT_THROW(
        {
            try {
                platform::ReadBitmapFile(Missing);
            } catch (const EFileError& E) {
                EXPECT_NE(std::string(E.what()).find("nothere.bmp"), std::string::npos);
                throw;
            }
        },
        EFileError);
    QImage Source(64, 64, QImage::Format_RGB32);
    Source.fill(Qt::gray);
    const QByteArray Whole = discwriters::EncodeBmp(Source, discwriters::TBmpKind::Pal8Rle);
    // Cuts at nothing, early in the file, halfway and one byte short of the end; each must be
    // refused as an EFileError rather than decoded from partial data.
    for (const qsizetype Cut : {qsizetype(0), qsizetype(10), qsizetype(60), Whole.size() / 2, Whole.size() - 1})
        EXPECT_THROW(platform::DecodeBitmap(Whole.left(Cut), QStringLiteral("cut.bmp")), EFileError) << Cut;
}

TEST(BmpReader, CachedReadsFollowTheFile)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("HEADER.BMP"));
    QImage First(20, 10, QImage::Format_RGB32), Second(24, 10, QImage::Format_RGB32);
    First.fill(Qt::red);
    Second.fill(Qt::blue);
    WriteBytes(Path, discwriters::EncodeBmp(First, discwriters::TBmpKind::Rgb24));
    // Only the lower-case name is asked for while the file on disc is upper case, so the cached
    // read has to find the file despite the case.
    const QString Asked = Dir.filePath(QStringLiteral("header.bmp"));
    EXPECT_EQ(platform::ReadBitmapFileCached(Asked).pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(platform::ReadBitmapFileCached(Asked).pixel(1, 1), qRgb(255, 0, 0));
    // The second image is wider (24 against 20) as well as blue, so the file has changed when it
    // is rewritten, and the cached read must return blue.
    WriteBytes(Path, discwriters::EncodeBmp(Second, discwriters::TBmpKind::Rgb24));
    EXPECT_EQ(platform::ReadBitmapFileCached(Asked).pixel(1, 1), qRgb(0, 0, 255));
    QFile::remove(Path);
    // Once the file is gone, the cached read must throw rather than give back the image it read
    // before.
    EXPECT_THROW(platform::ReadBitmapFileCached(Asked), EFileError);
}

TEST(BmpReader, DamagedFilesNeverCrashTheReader)
{
    // Deterministic damage to good files of every kind: bytes changed in the
    // headers, palettes and pixels, and files cut short.
    QRandomGenerator Random(20261215);
    int Refused = 0, Read = 0;
    for (const char* Name : {"pal1.bmp", "pal4rle.bmp", "pal8rle.bmp", "pal8os2.bmp", "rgb16-565.bmp", "rgb24.bmp", "rgb32bf.bmp", "pal8v5.bmp"}) {
        const QByteArray Good = FileBytes(TestDataDir() + "/bmpsuite/g/" + Name);
        ASSERT_FALSE(Good.isEmpty()) << Name;
        // Eight files of 300 rounds each give 2400 decodes; every round starts from a fresh copy
        // of the good bytes.
        for (int Round = 0; Round < 300; ++Round) {
            QByteArray Bad = Good;
            // One to four bytes are changed in each round, each set to any of the 256 byte values.
            const int Changes = 1 + int(Random.bounded(4));
            for (int c = 0; c < Changes; ++c) {
                // Most damage in the first 128 bytes, where the headers are.
                const qsizetype At = Random.bounded(4) == 0 ? qsizetype(Random.bounded(int(Bad.size()))) : qsizetype(Random.bounded(std::min<int>(128, int(Bad.size()))));
                Bad[At] = char(Random.bounded(256));
            }
            // One round in five is also cut to a random length below the full size, which can be
            // zero.
            if (Random.bounded(5) == 0)
                Bad.truncate(qsizetype(Random.bounded(int(Bad.size()))));
            try {
                // A crash or any exception other than EFileError fails the test; a decode that
                // succeeds must give a non-null image.
                const QImage Image = platform::DecodeBitmap(Bad, QString::fromLatin1(Name));
                EXPECT_FALSE(Image.isNull());
                ++Read;
            } catch (const EFileError&) {
                ++Refused;
            }
        }
    }
    // Needing more than 100 of each out of 2400 shows the damage is neither always fatal nor
    // always harmless, so both paths through the reader are exercised.
    EXPECT_GT(Refused, 100);
    EXPECT_GT(Read, 100);
}
