// The sound player on a real audio output: SDL's disk driver writes what
// reached the device to a file, which the tests read back.

#include "TestSupport.h"
#include "mainscreen/Main.h"
#include "platform/Application.h"
#include "platform/AudioOutput.h"
#include "startup/GlobalsU.h"
#include "startup/SoundsU.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The helpers below read the left channel of interleaved 16-bit frames as S[f * Channels].
// AdpcmAndEightBitFilesDecodeToTheirLength checks that the output really opens with this rate and
// channel count.
constexpr int Rate = 44100, Channels = 2;

// Points the audio subsystem at a file for as long as it lives.
class TDiskAudio {
public:
    TDiskAudio()
    {
        // The fixture holds Disk as its only field, so it is built before SetUp, and these
        // variables are set before Create opens any output. "none" is a folder that is never made,
        // so no theme is found.
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", Output().toUtf8());
        // No sound theme: the default sound is the built-in tone.
        qputenv("XDG_DATA_DIRS", FDir.filePath("none").toUtf8());
        qputenv("XDG_DATA_HOME", FDir.filePath("none").toUtf8());
    }
    ~TDiskAudio() { qunsetenv("SDL_AUDIODRIVER"); }
    QString Output() const { return FDir.filePath("output.raw"); }
    // The bytes are taken as native-order 16-bit samples. A missing file gives an empty vector. An
    // odd last byte is dropped by the integer division: 8821 bytes give 4410 samples.
    std::vector<std::int16_t> Samples() const
    {
        QFile File(Output());
        if (!File.open(QIODevice::ReadOnly))
            return {};
        const QByteArray Data = File.readAll();
        std::vector<std::int16_t> S(std::size_t(Data.size()) / 2);
        std::memcpy(S.data(), Data.constData(), S.size() * 2);
        return S;
    }

private:
    QTemporaryDir FDir;
};

// Both values are counted from the first frame of the file.
struct TSegment {
    double Start, Length; // seconds
};

// Stretches of sound, with pauses shorter than MergeGap joined.
std::vector<TSegment> Segments(const std::vector<std::int16_t>& S, double MergeGap = 0.08)
{
    std::vector<TSegment> Found;
    const std::size_t Frames = S.size() / Channels;
    // With the default 0.08 s, Gap is 3528 frames.
    const std::size_t Gap = std::size_t(MergeGap * Rate);
    std::size_t Begin = 0, LastLoud = 0;
    bool In = false;
    for (std::size_t f = 0; f < Frames; ++f) {
        // Only the left channel is tested. Anything above 300 in magnitude counts as sound.
        const bool Loud = std::abs(S[f * Channels]) > 300;
        if (Loud && !In) {
            // LastLoud still holds the previous segment's last loud frame here, because it is only
            // updated below. A pause shorter than Gap therefore reopens that segment from its old
            // start instead of starting a new one.
            if (!Found.empty() && f - LastLoud < Gap) {
                Begin = std::size_t(Found.back().Start * Rate);
                Found.pop_back();
            } else {
                Begin = f;
            }
            In = true;
        }
        if (Loud)
            LastLoud = f;
        // A segment closes once more than 200 frames (about 4.5 ms) have been quiet. Its length
        // runs to the last loud frame, so the quiet tail is not counted.
        if (In && !Loud && f - LastLoud > 200) {
            Found.push_back({double(Begin) / Rate, double(LastLoud + 1 - Begin) / Rate});
            In = false;
        }
    }
    // A sound still going when the file ends is closed at its last loud frame.
    if (In)
        Found.push_back({double(Begin) / Rate, double(LastLoud + 1 - Begin) / Rate});
    return Found;
}

// Pitch from the zero crossings of the left channel between two times.
double Frequency(const std::vector<std::int16_t>& S, double From, double To)
{
    int Crossings = 0;
    const std::size_t A = std::size_t(From * Rate), B = std::min(S.size() / Channels, std::size_t(To * Rate));
    for (std::size_t f = A + 1; f < B; ++f)
        if ((S[(f - 1) * Channels] < 0) != (S[f * Channels] < 0))
            ++Crossings;
    // Each cycle of a tone crosses zero twice. 440 crossings over 0.25 s give 440 / (2 × 0.25) =
    // 880 Hz. B is clamped to the number of frames, but the span still comes from the clamped B.
    return Crossings / (2.0 * (double(B - A) / Rate));
}

// Lists each segment as start and length in seconds, so a failed count shows what was found.
std::string Describe(const std::vector<TSegment>& Found)
{
    std::string Text;
    for (const TSegment& Seg : Found)
        Text += "[" + std::to_string(Seg.Start) + " +" + std::to_string(Seg.Length) + "] ";
    return Text;
}

class SoundPlayer : public ::testing::Test {
protected:
    TDiskAudio Disk;
    void SetUp() override
    {
        ResetGlobals();
        SoundsPath = SampleDiscDir() + "Files/Sounds/";
        // Nulled so that TearDown deletes only a player that this test made.
        Sounds = nullptr;
    }
    void TearDown() override
    {
        delete Sounds;
        Sounds = nullptr;
    }
    void Create()
    {
        CreateSounds();
        ASSERT_NE(Sounds, nullptr);
    }
    // Destroys the player, which closes the output, and returns what reached it.
    std::vector<std::int16_t> Finish()
    {
        delete Sounds;
        Sounds = nullptr;
        return Disk.Samples();
    }
};

} // namespace

// The click is expected to join the cut intro as one segment, since it follows well within the
// merge gap. The sound then lasts the time until the click plus the click's 0.04 s.
TEST_F(SoundPlayer, AClickCutsTheIntroShortAndFollowsIt)
{
    Create();
    QElapsedTimer Clock;
    Clock.start();
    Sounds->PlayAsync("Intro.WAV");
    QTest::qWait(300);
    const double Cut = double(Clock.elapsed()) / 1000;
    Sounds->PlayClick();
    QTest::qWait(300);
    const auto S = Finish();
    const auto Found = Segments(S);
    ASSERT_EQ(Found.size(), 1u) << Describe(Found);
    EXPECT_NEAR(Found[0].Length, Cut + 0.04, 0.05) << "the intro lasts 2 s when not cut";
    EXPECT_NEAR(Frequency(S, Found[0].Start + 0.02, Found[0].Start + 0.2), 523.25, 30);
    const double End = Found[0].Start + Found[0].Length;
    // Only the last 30 ms are measured, which is where the click should be rather than the intro's
    // note.
    EXPECT_NEAR(Frequency(S, End - 0.035, End - 0.005), 1800, 150) << "the click comes last";
}

TEST_F(SoundPlayer, PlaySyncReturnsWhenTheWholeSoundHasPlayed)
{
    Create();
    QElapsedTimer Clock;
    Clock.start();
    Sounds->PlaySync("Quit3.Wav");
    // The call itself must block for nearly the whole 0.7 s sound.
    EXPECT_GE(Clock.elapsed(), 650);
    QTest::qWait(100);
    const auto S = Finish();
    // A 0.2 s merge gap joins the sound's notes across their pauses into one segment.
    const auto Found = Segments(S, 0.2);
    ASSERT_EQ(Found.size(), 1u) << Describe(Found);
    EXPECT_NEAR(Found[0].Length, 0.7, 0.03);
    EXPECT_NEAR(Frequency(S, Found[0].Start + 0.05, Found[0].Start + 0.3), 880, 40);
}

TEST_F(SoundPlayer, AMissingOrBrokenFilePlaysTheDefaultSound)
{
    QTemporaryDir Folder;
    SoundsPath = Folder.path() + '/';
    WriteBytes(Folder.filePath("Click.WAV"), FileBytes(SampleDiscDir() + "FILES/SOUNDS/CLICK.WAV"));
    // A 24-byte file that starts like a RIFF/WAVE file but has no usable format data after that.
    WriteBytes(Folder.filePath("Broken.wav"), QByteArray("RIFF\x10\0\0\0WAVEfmt garbage", 24));
    Create();
    for (const char* Name : {"Nothing.wav", "Broken.wav"}) {
        QElapsedTimer Clock;
        Clock.start();
        Sounds->PlaySync(Name);
        EXPECT_GE(Clock.elapsed(), 200) << Name << ": PlaySync waits for the default sound";
        // The 150 ms pause is longer than the 0.05 s merge gap below, so the two default sounds
        // stay two segments.
        QTest::qWait(150);
    }
    const auto S = Finish();
    const auto Found = Segments(S, 0.05);
    ASSERT_EQ(Found.size(), 2u) << Describe(Found);
    for (const TSegment& Seg : Found) {
        EXPECT_NEAR(Seg.Length, 0.25, 0.02);
        EXPECT_NEAR(Frequency(S, Seg.Start + 0.01, Seg.Start + 0.12), 880, 40);
    }
}

TEST_F(SoundPlayer, ADestroyedPlayerStopsItsSoundFirst)
{
    Create();
    QElapsedTimer Clock;
    Clock.start();
    Sounds->PlayAsync("Intro.WAV");
    QTest::qWait(400);
    const double Played = double(Clock.elapsed()) / 1000;
    const auto Found = Segments(Finish());
    ASSERT_EQ(Found.size(), 1u) << Describe(Found);
    // Since the intro lasts 2 s, a length close to the 0.4 s waited shows that the sound was cut
    // off rather than left to finish.
    EXPECT_NEAR(Found[0].Length, Played, 0.05) << "the intro lasts 2 s when not stopped";
}

TEST_F(SoundPlayer, AdpcmAndEightBitFilesDecodeToTheirLength)
{
    const auto Output = platform::OpenAudioOutput();
    ASSERT_EQ(Output->Rate(), Rate);
    ASSERT_EQ(Output->Channels(), Channels);
    const struct {
        const char* File;
        double Seconds;
        double Hertz;     // of the first note
        double Tolerance; // ADPCM ends on a whole block, padded with silence
        double Heard;     // the intro's last note leaves a short pause
    } Cases[] = {{"Quit2.wav", 0.9 + 0.023, 659.25, 0.024, 0.9}, {"QUIT1.WAV", 0.8, 784, 0.005, 0.8}, {"Intro.WAV", 2.0, 523.25, 0.005, 1.95}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.File);
        const auto Data = platform::ReadSoundFile(SoundsPath + Case.File, Rate, Channels);
        // Counts all decoded frames, trailing silence included. For example, 176400 samples / 2 /
        // 44100 = 2.0 s.
        const double Seconds = double(Data->Samples.size()) / Channels / Rate;
        EXPECT_NEAR(Seconds, Case.Seconds, Case.Tolerance);
        const auto Sound = Segments(Data->Samples, 0.1);
        ASSERT_EQ(Sound.size(), 1u) << Describe(Sound);
        EXPECT_NEAR(Sound[0].Length, Case.Heard, 0.01) << "what is heard";
        // The window starts 0.05 s into the file, so the first note must begin at once.
        EXPECT_NEAR(Frequency(Data->Samples, 0.05, 0.2), Case.Hertz, 25);
    }
}

TEST_F(SoundPlayer, ClickIsReadOnceAtCreation)
{
    QTemporaryDir Folder;
    SoundsPath = Folder.path() + '/';
    WriteBytes(Folder.filePath("CLICK.WAV"), FileBytes(SampleDiscDir() + "FILES/SOUNDS/CLICK.WAV"));
    Create();
    // The click file is gone before the click is played, so a 0.04 s click proves it was read when
    // the player was created.
    QFile::remove(Folder.filePath("CLICK.WAV"));
    Sounds->PlayClick();
    QTest::qWait(150);
    const auto S = Finish();
    const auto Found = Segments(S);
    ASSERT_EQ(Found.size(), 1u) << Describe(Found);
    EXPECT_NEAR(Found[0].Length, 0.04, 0.01);
}

TEST_F(SoundPlayer, TheDeviceClosesAfterASilenceAndOpensAgainForTheNextSound)
{
    Create();
    Sounds->PlayClick();
    EXPECT_TRUE(Sounds->Output().DeviceOpen());
    // Closed a few seconds after the click: an open device costs wake-ups.
    ASSERT_TRUE(QTest::qWaitFor([] { return !Sounds->Output().DeviceOpen(); }, 15000));
    Sounds->PlayClick();
    EXPECT_TRUE(Sounds->Output().DeviceOpen());
    // The second open starts a new file, so only the second click is in it.
    ASSERT_TRUE(Sounds->Output().WaitUntilDone(5000));
    // The disk driver starts its file anew when the device opens again.
    const auto Found = Segments(Finish());
    ASSERT_EQ(Found.size(), 1u) << Describe(Found);
    EXPECT_NEAR(Found[0].Length, 0.04, 0.01);
}

TEST_F(SoundPlayer, AnUnreadableClickLeavesClicksSilentOnly)
{
    QTemporaryDir Folder;
    SoundsPath = Folder.path() + '/';
    // The folder is empty, so there is no click to read. The player is still made, and later
    // sounds fall back to the default.
    Create();
    Sounds->PlayClick();
    Sounds->PlayAsync("Missing.wav");
    QTest::qWait(400);
    const auto Found = Segments(Finish());
    ASSERT_EQ(Found.size(), 1u) << Describe(Found);
    EXPECT_NEAR(Found[0].Length, 0.25, 0.02) << "only the default sound";
}

TEST(SoundPlayerWithoutOutput, NoDeviceLeavesSoundsNil)
{
    // No fixture runs here, so there is no disk driver. An unknown driver name leaves no output
    // device.
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_EQ(platform::AudioOutputDeviceCount(), 0);
    // Nulled first, so that the check below sees what CreateSounds left.
    Sounds = nullptr;
    CreateSounds();
    EXPECT_EQ(Sounds, nullptr);
    qunsetenv("SDL_AUDIODRIVER");
}

TEST(SoundInTheMenu, TheIntroStartsWhenTheWindowShowsNotWhenItIsMade)
{
    TDiskAudio Disk;
    ResetGlobals();
    TCurrentFolder Here(SampleDiscDir());
    QElapsedTimer Clock;
    Clock.start();
    Application->CreateForm(frmTavlin);
    EXPECT_EQ(Sounds, nullptr) << "the audio output waits for the window to be on screen";
    // This delay separates the time the form was made from the time it is shown. The audio output
    // must follow the showing.
    QTest::qWait(400);
    const double ShownAt = double(Clock.elapsed()) / 1000;
    frmTavlin->show();
    QTRY_VERIFY_WITH_TIMEOUT(Sounds != nullptr, 5000);
    const double OpenedAt = double(Clock.elapsed()) / 1000;
    // This wait is longer than the 2 s intro, so the whole sound reaches the file before it is
    // closed.
    QTest::qWait(2300);
    Application->FreeForms(); // frees Sounds
    frmTavlin = nullptr;
    EXPECT_EQ(Sounds, nullptr);
    const auto S = Disk.Samples();
    const auto Found = Segments(S);
    ASSERT_EQ(Found.size(), 1u) << Describe(Found);
    // The output's file begins when it opened, after the window's first
    // paint: the intro starts right away.
    EXPECT_LT(Found[0].Start, 0.1) << "opened " << (OpenedAt - ShownAt) * 1000 << " ms after the window was shown";
    EXPECT_LT(OpenedAt - ShownAt, 1.0);
    std::printf("[ figures  ] audio output open %.0f ms after the window was shown\n", (OpenedAt - ShownAt) * 1000);
    EXPECT_NEAR(Found[0].Length, 2.0, 0.06);
    EXPECT_NEAR(Frequency(S, Found[0].Start + 0.05, Found[0].Start + 0.4), 523.25, 30);
}
