// Clip benchmark: the sample disc's 320 x 240 Cinepak clip with IMA ADPCM
// sound played to its end by the media player (offscreen, SDL's disk audio
// driver writing to /dev/null), and in the same run the same file decoded by
// the media module alone (demux, decode, convert; nothing shown, nothing
// played), which is the floor.
//
//   clip_bench
//
// Targets: processor time of playing at most 1.3 times decoding alone;
// pictures shown late by more than one frame period at most 1 %; sound and
// pictures apart by at most 40 ms at the end; idle processor time after the
// clip back to what it was before it.

#include "BenchSupport.h"
#include "platform/Application.h"
#include "platform/AudioOutput.h"
#include "platform/Media.h"
#include "platform/MediaPlayer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

// Processor time used over Seconds of an idle event loop, in % of one core.
double IdleCpu(int Seconds)
{
    const double Before = CpuSeconds();
    QElapsedTimer Clock;
    Clock.start();
    QEventLoop Loop;
    QTimer::singleShot(Seconds * 1000, Qt::PreciseTimer, &Loop, &QEventLoop::quit);
    Loop.exec();
    return (CpuSeconds() - Before) / (double(Clock.elapsed()) / 1000) * 100;
}

bool WaitForTheDeviceToClose(platform::TAudioOutput& Output)
{
    return QTest::qWaitFor([&] { return !Output.DeviceOpen(); }, 20000);
}

} // namespace

int main(int Argc, char** Argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", "/dev/null");
    }
    TApplication App(Argc, Argv);
    const QString Clip = QStringLiteral(SAMPLE_DISC_DIR) + QStringLiteral("/FILES/VIDEO/LONG.AVI");
    const auto Output = platform::OpenAudioOutput();
    platform::TMediaModule* Module = platform::MediaModule();
    if (!Module) {
        std::fprintf(stderr, "clip_bench: no media module\n");
        return 2;
    }

    // The floor: decoding alone.
    double Floor = CpuSeconds();
    {
        const auto Decoder = Module->OpenClip(Clip, Output->Rate(), Output->Channels());
        int Pictures = 0;
        for (platform::TClipPiece Piece = Decoder->Next(); Piece.Kind != platform::TClipPiece::End; Piece = Decoder->Next())
            Pictures += Piece.Kind == platform::TClipPiece::Picture ? 1 : 0;
        Floor = CpuSeconds() - Floor;
        std::printf("decode only       %d pictures, %.1f ms of processor time\n", Pictures, Floor * 1000);
    }

    QWidget Window;
    Window.resize(320, 240);
    TMediaPlayer Player(&Window);
    Player.SetDisplay(&Window);
    Player.SetAudioOutput(Output.get());
    Player.SetFileName(Clip);
    Window.show();
    if (!QTest::qWaitForWindowExposed(&Window))
        return 2;
    if (!WaitForTheDeviceToClose(*Output))
        return 2;
    const double IdleBefore = IdleCpu(3);

    QSignalSpy Ended(&Player, &TMediaPlayer::OnNotify);
    QElapsedTimer Clock;
    const double Before = CpuSeconds();
    Clock.start();
    Player.Open();
    Player.Play();
    Ended.wait(30000);
    const double Playing = CpuSeconds() - Before;
    const double Wall = double(Clock.elapsed()) / 1000;
    const TMediaPlayer::TStatistics Stats = Player.Statistics();
    Player.Close();

    if (!WaitForTheDeviceToClose(*Output))
        return 2;
    const double IdleAfter = IdleCpu(3);

    const double Ratio = Playing / Floor;
    const double LatePercent = Stats.Shown ? 100.0 * double(Stats.Late) / double(Stats.Shown) : 100;
    const double Drift = (Stats.LastClock - Stats.LastPictureTime) * 1000;
    std::printf("played            %.2f s, %ld pictures shown, %ld late (%.1f %%; target <= 1)\n", Wall, Stats.Shown, Stats.Late, LatePercent);
    std::printf("processor time    playing %.1f ms, decoding alone %.1f ms, ratio %.2f (target <= 1.3)\n", Playing * 1000, Floor * 1000, Ratio);
    std::printf("sound to picture  %.1f ms apart when the last picture went up (target <= 40)\n", Drift);
    std::printf("idle CPU          before %.4f %%, after %.4f %% of one core\n", IdleBefore, IdleAfter);
    return Ratio <= 1.3 && LatePercent <= 1 && std::abs(Drift) <= 40 && IdleAfter <= IdleBefore * 1.5 + 0.01 ? 0 : 1;
}
