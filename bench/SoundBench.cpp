// Sound player benchmark: the latency from PlayClick to the first sample of
// the click leaving SDL's buffer (so one buffer period included), with the
// device open and for the first sound after a silence (the device closed and
// opened again), and the processor time used once the device has closed.
// Runs on SDL's disk driver (written to /dev/null, paced like a real device)
// unless SDL_AUDIODRIVER names another.
//
//   sound_bench [CLICKS] [IDLE-SECONDS] [PAUSES]
//
// Targets: click latency median at most 20 ms; idle CPU under 0.05 % of one
// core.

#include "BenchSupport.h"
#include "platform/AudioOutput.h"
#include "startup/GlobalsU.h"
#include "startup/SoundsU.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// One click and the time until its first sample has left the buffer, in ms.
double ClickLatency()
{
    Sounds->PlayClick();
    while (Sounds->Output().LastStartLatency().count() == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    return double(Sounds->Output().LastStartLatency().count()) / 1e6;
}

void WaitForTheDeviceToClose()
{
    platform::WaitUntilDone(Sounds->Output());
    while (Sounds->Output().DeviceOpen())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

struct TStats {
    double Median, P95, Max;
};

TStats Summary(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return {Values[Values.size() / 2], Values[Values.size() * 95 / 100], Values.back()};
}

} // namespace

int main(int Argc, char** Argv)
{
    QCoreApplication App(Argc, Argv);
    const int Clicks = Argc > 1 ? std::max(10, std::atoi(Argv[1])) : 200;
    const int IdleSeconds = Argc > 2 ? std::max(1, std::atoi(Argv[2])) : 10;
    const int Pauses = Argc > 3 ? std::max(1, std::atoi(Argv[3])) : 8;
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", "/dev/null");
    }
    SoundsPath = QStringLiteral(SAMPLE_DISC_DIR) + QStringLiteral("/Files/Sounds/");
    CreateSounds();
    if (!Sounds) {
        std::fprintf(stderr, "sound_bench: no audio output\n");
        return 2;
    }

    std::vector<double> Open;
    for (int i = 0; i < Clicks; ++i) {
        Open.push_back(ClickLatency());
        // Clicks come at any moment of the device's cycle.
        std::this_thread::sleep_for(std::chrono::milliseconds(45 + QRandomGenerator::global()->bounded(30)));
    }
    std::vector<double> AfterPause;
    for (int i = 0; i < Pauses; ++i) {
        WaitForTheDeviceToClose();
        AfterPause.push_back(ClickLatency());
    }

    WaitForTheDeviceToClose();
    const double CpuBefore = CpuSeconds();
    const auto Start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(IdleSeconds));
    const double Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    const double Idle = (CpuSeconds() - CpuBefore) / Wall * 100;
    delete Sounds;
    Sounds = nullptr;

    const TStats O = Summary(Open), P = Summary(AfterPause);
    std::printf("driver              %s, %d clicks, %d after a pause, %d s idle\n", qgetenv("SDL_AUDIODRIVER").constData(), Clicks,
                Pauses, IdleSeconds);
    std::printf("click latency       median %.1f ms, 95th %.1f ms, max %.1f ms (target: median at most 20)\n", O.Median, O.P95, O.Max);
    std::printf("after a pause       median %.1f ms, 95th %.1f ms, max %.1f ms (the device opened again)\n", P.Median, P.P95, P.Max);
    std::printf("idle CPU, closed    %.4f %% of one core (target < 0.05)\n", Idle);
    return O.Median <= 20 && Idle < 0.05 ? 0 : 1;
}
