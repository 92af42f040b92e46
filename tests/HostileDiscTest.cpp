// Discs damaged or made hostile on purpose: sounds and pictures whose headers
// ask for minutes of decoding or gigabytes of memory, and files that are not
// files at all. Each gets a clear error naming it (or the default sound)
// within a bounded time and memory; nothing hangs, nothing crashes.

#include "ProgramRuns.h"
#include "TestSupport.h"
#include "platform/BmpReader.h"
#include "platform/Errors.h"
#include "platform/Resolver.h"
#include "platform/AudioOutput.h"
#include "startup/GlobalsU.h"
#include "startup/SoundsU.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QtEndian>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Peak resident memory of this process so far, in MiB.
double PeakMiB()
{
    // ru_maxrss is the high-water mark of resident memory in kilobytes on Linux, so dividing by
    // 1024 gives MiB. It never falls, so callers take two readings and compare them to see how
    // much one step raised the peak.
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return double(Usage.ru_maxrss) / 1024.0;
}

// Appends the low 16 bits of Value as two little-endian bytes, the byte order every WAV and BMP
// header field below is built in.
void Put16(QByteArray& Out, int Value)
{
    char B[2];
    qToLittleEndian<quint16>(quint16(Value), B);
    Out.append(B, 2);
}

// Works like Put16 with four bytes. Value is 64-bit so callers can pass sums such as Rate *
// BlockAlign, which are then cut to their low 32 bits.
void Put32(QByteArray& Out, qint64 Value)
{
    char B[4];
    qToLittleEndian<quint32>(quint32(Value), B);
    Out.append(B, 4);
}

// A WAV file with the given format tag and header values, and Data as its
// samples; Extra follows the 16 standard bytes of the format chunk.
QByteArray Wav(int Tag, int Channels, qint64 Rate, int BlockAlign, int Bits, const QByteArray& Extra, const QByteArray& Data,
               qint64 FactFrames = -1)
{
    QByteArray Format;
    Put16(Format, Tag);
    Put16(Format, Channels);
    Put32(Format, Rate);
    // Byte rate is Rate * BlockAlign; for Pcm8(1000, ...) that is 1000 * 1 = 1000 bytes a second.
    Put32(Format, Rate * BlockAlign);
    Put16(Format, BlockAlign);
    Put16(Format, Bits);
    Format += Extra;
    QByteArray Body = "WAVEfmt ";
    // The chunk size counts the 16 standard bytes plus Extra, so it is 20 for the four extra bytes
    // Gsm adds.
    Put32(Body, Format.size());
    Body += Format;
    // A negative FactFrames, the default, leaves the fact chunk out; only Gsm and the hour case
    // pass a frame count.
    if (FactFrames >= 0) {
        Body += "fact";
        Put32(Body, 4);
        Put32(Body, FactFrames);
    }
    Body += "data";
    Put32(Body, Data.size());
    Body += Data;
    QByteArray File = "RIFF";
    // The RIFF size covers everything after its own eight-byte header, which is why "RIFF" and
    // this size are put in front of the finished Body last.
    Put32(File, Body.size());
    return File + Body;
}

QByteArray Pcm8(qint64 Rate, int Bytes)
{
    // One channel, 8 bits and one byte per frame, so Bytes is also the frame count: Pcm8(1, 2000)
    // claims 2000 seconds of sound.
    return Wav(1, 1, Rate, 1, 8, {}, QByteArray(Bytes, '\x90'));
}

// GSM 6.10: blocks of 65 bytes, 320 frames each.
QByteArray Gsm(qint64 Rate, int Blocks)
{
    // The extra bytes are a size of 2 for what follows, then 320 frames per block.
    QByteArray Extra;
    Put16(Extra, 2);
    Put16(Extra, 320);
    // Bits is 0 because this format has no fixed sample width. The fact chunk gives Blocks * 320
    // frames, so Gsm(1, 600) claims 192000 frames, more than two days at 1 Hz.
    return Wav(0x31, 1, Rate, 65, 0, Extra, QByteArray(Blocks * 65, '\0'), qint64(Blocks) * 320);
}

// An 8-bit RLE bitmap of Width x Height whose data ends at once: a file of
// about a kilobyte that claims a picture of any size.
QByteArray Rle8(int Width, int Height)
{
    QByteArray Info;
    Put32(Info, 40);
    Put32(Info, Width);
    Put32(Info, Height);
    Put16(Info, 1);
    Put16(Info, 8);
    Put32(Info, 1); // BI_RLE8
    // The image size field holds just the two pixel bytes written below.
    Put32(Info, 2);
    Put32(Info, 2835);
    Put32(Info, 2835);
    Put32(Info, 256);
    Put32(Info, 0);
    QByteArray Palette;
    // Palette entry i has equal blue, green and red bytes of value i, a grey ramp from black to
    // white.
    for (int i = 0; i < 256; ++i)
        Put32(Palette, qint64(i) * 0x010101);
    // No pixel runs come before the end marker, so the file stays 14 + 40 + 1024 + 2 = 1080 bytes
    // whatever Width and Height claim.
    const QByteArray Pixels("\x00\x01", 2); // end of bitmap
    QByteArray File = "BM";
    Put32(File, 14 + Info.size() + Palette.size() + Pixels.size());
    Put32(File, 0);
    // Offset of the pixel data: 14 + 40 + 1024 = 1078.
    Put32(File, 14 + Info.size() + Palette.size());
    return File + Info + Palette + Pixels;
}

// Runs Step and checks that it raised EFileError naming Name, within the
// time and memory given.
template <class F>
void RefusedQuickly(F&& Step, const QString& Name, const char* Because, int Milliseconds = 2000, double MiB = 200)
{
    // The peak is taken before Step, so only growth that Step itself causes is compared with MiB.
    const double Before = PeakMiB();
    QElapsedTimer Clock;
    Clock.start();
    try {
        Step();
        // Reached only when Step returns normally; an exception of any type other than EFileError
        // escapes and fails the test.
        ADD_FAILURE() << "accepted";
    } catch (const EFileError& Error) {
        // The message must contain both the file's name and the Because text, so it is checked for
        // which file failed and why.
        EXPECT_NE(std::string(Error.what()).find(Name.toStdString()), std::string::npos) << Error.what();
        EXPECT_NE(std::string(Error.what()).find(Because), std::string::npos) << Error.what();
    }
    // Time and memory are checked whether or not the refusal happened, so a slow or greedy refusal
    // is still reported.
    EXPECT_LT(Clock.elapsed(), Milliseconds);
    EXPECT_LT(PeakMiB() - Before, MiB);
}

} // namespace

TEST(HostileSounds, TinyRatesAndEndlessLengthsAreRefusedBeforeDecoding)
{
    // Every case decodes through the audio module, so without one the test stops here.
    ASSERT_NE(platform::AudioModule(), nullptr);
    // The first four rates fall under a floor of 1000 Hz; 999 is refused while the 1000 Hz sound
    // checked after the loop plays. That sound has 500 frames, half a second, which at 44100 Hz
    // stereo gives 22050 * 2 = 44100 samples. The last case is a valid 8000 Hz file whose 90000
    // blocks of 320 frames make 28,800,000 frames, 3600 seconds, over the 300-second limit.
    const struct {
        const char* Name;
        QByteArray File;
        const char* Because;
    } Cases[] = {
        {"one-hertz-2k.wav", Pcm8(1, 2000), "sample rate of 1 Hz"},
        {"one-hertz-20k.wav", Pcm8(1, 20000), "sample rate of 1 Hz"},
        {"gsm-one-hertz.wav", Gsm(1, 600), "sample rate of 1 Hz"},
        {"just-under-the-floor.wav", Pcm8(999, 2000), "sample rate of 999 Hz"},
        {"an-hour-at-8k.wav", Wav(0x31, 1, 8000, 65, 0, QByteArray("\x02\x00\x40\x01", 4), QByteArray(65 * 90000, '\0'), 90000ll * 320),
         "longer than 300 seconds"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Decoded for 44100 Hz stereo output; the name is passed separately because the bytes
        // alone carry none for the error to show.
        RefusedQuickly([&] { platform::AudioModule()->DecodeSound(Case.File, QLatin1String(Case.Name), 44100, 2); }, QLatin1String(Case.Name),
                       Case.Because);
    }
    // A sound at the floor still plays.
    EXPECT_EQ(platform::AudioModule()->DecodeSound(Pcm8(1000, 500), "floor.wav", 44100, 2)->Samples.size(), 500u * 441 / 10 * 2);
}

TEST(HostileSounds, TheSoundPlayerPlaysTheDefaultSoundAndClicksStaySilent)
{
    QTemporaryDir Folder;
    ResetGlobals();
    // Sound files are looked up in this temporary folder from here on.
    SoundsPath = Folder.path() + '/';
    // Both files are refused on decoding: the click is the 1 Hz GSM file and Quit1.Wav is the 1 Hz
    // PCM file.
    WriteBytes(Folder.filePath("Click.WAV"), Gsm(1, 600));
    WriteBytes(Folder.filePath("Quit1.Wav"), Pcm8(1, 20000));
    // The dummy driver lets the player be made without a sound device; it must be set before
    // CreateSounds.
    qputenv("SDL_AUDIODRIVER", "dummy");
    // Cleared first so the assertion below sees only what CreateSounds set.
    Sounds = nullptr;
    CreateSounds();
    ASSERT_NE(Sounds, nullptr) << "a hostile click does not keep the player from being made";
    QElapsedTimer Clock;
    Clock.start();
    // The click, refused, stays silent, and PlaySync of the refused Quit1.Wav plays the default
    // sound instead; both together must finish within 3000 ms.
    Sounds->PlayClick();
    Sounds->PlaySync("Quit1.Wav"); // the default sound, a quarter of a second
    EXPECT_LT(Clock.elapsed(), 3000);
    // The player is freed and the global nulled, and the driver setting removed, so later tests
    // start without them.
    delete Sounds;
    Sounds = nullptr;
    qunsetenv("SDL_AUDIODRIVER");
}

TEST(HostileBitmaps, PicturesLargerThanAnyDiscNeedsAreRefusedBeforeAllocation)
{
    QTemporaryDir Dir;
    // The cases straddle the limit: 2048 x 1024 is read but 2049 x 1024 is refused, and a side of
    // 4097 is refused even when the other side is only 100.
    const struct {
        int Width, Height;
        bool Read;
    } Cases[] = {{8192, 8192, false}, {4097, 100, false}, {100, 4097, false}, {2049, 1024, false}, {2048, 1024, true}, {640, 480, true}};
    for (const auto& Case : Cases) {
        // The file is named after its claimed size, such as "8192x8192.bmp", and the error must
        // contain this full path.
        const QString Name = Dir.filePath(QStringLiteral("%1x%2.bmp").arg(Case.Width).arg(Case.Height));
        SCOPED_TRACE(Name.toStdString());
        WriteBytes(Name, Rle8(Case.Width, Case.Height));
        // Accepted pictures must come back at their claimed size, so the 1080-byte file really
        // yields 2048 x 1024. Refusals get 1000 ms and 50 MiB, tighter than the defaults.
        if (Case.Read)
            EXPECT_EQ(platform::ReadBitmapFile(Name).size(), QSize(Case.Width, Case.Height));
        else
            RefusedQuickly([&] { platform::ReadBitmapFile(Name); }, Name, "larger", 1000, 50);
    }
}

TEST(HostileFiles, DevicesPipesAndOversizedFilesAreNotReadAsFiles)
{
    QTemporaryDir Dir;
    const QString Zero = Dir.filePath("zero.bmp"), Pipe = Dir.filePath("pipe.cfg"), Big = Dir.filePath("big.cfg");
    // A link to /dev/zero opens like a file, but reading it never reaches an end.
    ASSERT_TRUE(QFile::link("/dev/zero", Zero));
    // A named pipe with no writer, which a plain open for reading would wait on.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0600), 0);
    // 4096 bytes: refused with a limit of 4095 and read with a limit of 4096, so the size limit
    // includes its own value.
    WriteBytes(Big, QByteArray(4096, 'x'));
    RefusedQuickly([&] { platform::ReadBitmapFile(Zero); }, Zero, "not a valid file");
    RefusedQuickly([&] { platform::ReadWholeFile(Zero, 1 << 20); }, Zero, "not a valid file");
    RefusedQuickly([&] { platform::ReadWholeFile(Pipe, 1 << 20); }, Pipe, "not a valid file");
    RefusedQuickly([&] { platform::ReadSoundFile(Pipe, 44100, 2); }, Pipe, "not a valid file");
    RefusedQuickly([&] { platform::ReadWholeFile(Big, 4095); }, Big, "more than the 4095");
    EXPECT_EQ(platform::ReadWholeFile(Big, 4096).size(), 4096);
}

namespace {

// Makes the file at Disc path RelativePath a link to Target, or a pipe.
void MakeLink(const TScratchDisc& Disc, const char* RelativePath, const char* Target)
{
    // The disc path goes through platform::ResolvePath before use, and the result is what gets
    // replaced.
    const QString Path = platform::ResolvePath(Disc.Root() + QLatin1String(RelativePath));
    // The disc file is removed first because neither QFile::link nor mkfifo replaces an existing
    // path.
    ASSERT_TRUE(QFile::remove(Path)) << qPrintable(Path);
    // The text "fifo" asks for a named pipe; any other Target is used as the target of a symbolic
    // link.
    if (QLatin1String(Target) == QLatin1String("fifo"))
        ASSERT_EQ(::mkfifo(QFile::encodeName(Path).constData(), 0600), 0);
    else
        ASSERT_TRUE(QFile::link(QLatin1String(Target), Path));
}

} // namespace

TEST(HostileFiles, TheMenuReportsAStartUpFileThatIsNoFileAndEnds)
{
    // Each start-up file is tried both as a /dev/zero link and as a pipe; Named is the text the
    // error message must contain.
    const struct {
        const char* File;
        const char* Target;
        const char* Named;
    } Cases[] = {
        {"TAVLIN.CFG", "/dev/zero", "tavlin.cfg"},
        {"TAVLIN.CFG", "fifo", "tavlin.cfg"},
        {"Files/Intrface/Color16/back.bmp", "/dev/zero", "back.bmp"},
        {"Files/Intrface/Color16/back.bmp", "fifo", "back.bmp"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(Case.File) + " -> " + Case.Target);
        // A new scratch disc for each case, so one case's link or pipe never reaches the next.
        TScratchDisc Disc;
        MakeLink(Disc, Case.File, Case.Target);
        TSandbox Sandbox;
        // The program runs as its own process on the scratch disc with these environment settings,
        // so a hang there is bounded by the 10-second wait and does not stop this test.
        TCopy Copy(Sandbox, "nofile", Disc.Root(), {"TAVLIN_DIALOG_ANSWERS=OK", "SDL_AUDIODRIVER=dummy"});
        EXPECT_TRUE(Copy.EndsCleanly(10000));
        const QStringList Events = Copy.Events();
        // The first recorded event starting with "message Tavlin | " is taken as the error report.
        const auto Message = std::find_if(Events.begin(), Events.end(), [](const QString& E) { return E.startsWith("message Tavlin | "); });
        ASSERT_NE(Message, Events.end()) << Events.join('\n').toStdString();
        EXPECT_TRUE(Message->contains(QLatin1String(Case.Named)) && Message->contains("not a valid file")) << Message->toStdString();
        // The file is read before the main window appears, so the window must never have been
        // shown.
        EXPECT_FALSE(Events.contains("show frmTavlin"));
    }
}

TEST(HostileFiles, AnIntroThatIsAPipePlaysTheDefaultSoundAndTheMenuStarts)
{
    TScratchDisc Disc;
    MakeLink(Disc, "Files/Sounds/Intro.WAV", "fifo");
    TSandbox Sandbox;
    TCopy Copy(Sandbox, "intro", Disc.Root(), {"SDL_AUDIODRIVER=dummy"});
    // Reaching "enabled frmTavlin" within 10 seconds shows the pipe did not block start-up.
    EXPECT_TRUE(Copy.WaitForEvent("enabled frmTavlin", 10000)) << Copy.Errors().toStdString();
}

namespace {

// Peak resident memory of a running process, in MiB.
double PeakMiBOf(qint64 Pid)
{
    // VmHWM in /proc/<pid>/status is the process's peak resident size in kB.
    QFile Status(QStringLiteral("/proc/%1/status").arg(Pid));
    if (!Status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& Line : Status.readAll().split('\n'))
        if (Line.startsWith("VmHWM:"))
            return Line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    // -1 when the file cannot be opened or has no such line, which EXPECT_GT(Peak, 0) then
    // reports.
    return -1;
}

} // namespace

TEST(HostileFiles, ADiscWhosePicturesAllClaimTheLargestSizeStartsInBoundedTimeAndMemory)
{
    TScratchDisc Disc;
    // Every face and every large group picture: 2048 x 1024, the most a
    // picture may be, from a file of a kilobyte.
    const QByteArray Largest = Rle8(2048, 1024);
    int Replaced = 0;
    for (const QString& Folder : {QStringLiteral("Files/Intrface/Color16"), QStringLiteral("Files/Intrface/Color16/Icon")})
        for (const QString& Name : QDir(platform::ResolvePath(Disc.Root() + Folder)).entryList({"GROUP*"}, QDir::Files)) {
            // Every GROUP* picture in both folders is replaced by the same 1080-byte bitmap.
            Disc.Replace(Folder + u'/' + Name, Largest);
            ++Replaced;
        }
    for (int i = 1; i <= 10; ++i) {
        Disc.Replace(QStringLiteral("Files/Pack3/Color16/Button%1/B%1R.BMP").arg(i), Largest);
        ++Replaced;
    }
    // Makes sure exactly 40 pictures, the GROUP* files plus ten B<n>R files, claim the largest
    // size before the figures below are judged.
    ASSERT_EQ(Replaced, 40);
    TSandbox Sandbox;
    QElapsedTimer Clock;
    // The clock starts before the copy is launched, so Shown includes process start-up.
    Clock.start();
    TCopy Copy(Sandbox, "largest", Disc.Root(), {"SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(Copy.WaitForEvent("show frmTavlin", 10000)) << Copy.Errors().toStdString();
    const qint64 Shown = Clock.elapsed();
    ASSERT_TRUE(Copy.WaitForEvent("enabled frmTavlin", 10000));
    // Memory is read once the window is enabled, after start-up has loaded its pictures.
    const double Peak = PeakMiBOf(Copy.Pid());
    EXPECT_LT(Shown, 5000);
    EXPECT_GT(Peak, 0);
    EXPECT_LT(Peak, 1024);
    std::printf("[ figures  ] 40 largest pictures: shown after %lld ms, peak %.0f MiB\n", static_cast<long long>(Shown), Peak);
}
