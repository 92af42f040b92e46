// Sound player benchmark: the latency from PlayClick to the first sample of
// the click handed to the device, and the processor time used while the
// output is open and idle. Runs on SDL's disk driver (written to /dev/null,
// paced like a real device) unless SDL_AUDIODRIVER names another.
//
//   sound_bench [CLICKS] [IDLE-SECONDS]
//
// Targets: click latency below 20 ms at the default buffer size; idle CPU
// under 0.5 % of one core.

#include "BenchSupport.h"
#include "platform/Audio.h"
#include "startup/GlobalsU.h"
#include "startup/SoundsU.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

int main(int Argc, char** Argv)
{
    QCoreApplication App(Argc, Argv);
    const int Clicks = Argc > 1 ? std::max(10, std::atoi(Argv[1])) : 200;
    const int IdleSeconds = Argc > 2 ? std::max(1, std::atoi(Argv[2])) : 10;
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

    std::vector<double> Latency;
    for (int i = 0; i < Clicks; ++i) {
        Sounds->PlayClick();
        while (Sounds->Output().LastStartLatency().count() == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        Latency.push_back(double(Sounds->Output().LastStartLatency().count()) / 1e6);
        // Clicks come at any moment of the device's cycle.
        std::this_thread::sleep_for(std::chrono::milliseconds(45 + QRandomGenerator::global()->bounded(30)));
    }
    std::sort(Latency.begin(), Latency.end());

    Sounds->Output().WaitUntilDone();
    const double CpuBefore = CpuSeconds();
    const auto Start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(IdleSeconds));
    const double Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    const double Idle = (CpuSeconds() - CpuBefore) / Wall * 100;
    delete Sounds;
    Sounds = nullptr;

    const double Median = Latency[Latency.size() / 2], P95 = Latency[Latency.size() * 95 / 100], Max = Latency.back();
    std::printf("driver            %s, %d clicks, %d s idle\n", qgetenv("SDL_AUDIODRIVER").constData(), Clicks, IdleSeconds);
    std::printf("click latency     median %.1f ms, 95th %.1f ms, max %.1f ms (target < 20)\n", Median, P95, Max);
    std::printf("idle CPU          %.3f %% of one core (target < 0.5)\n", Idle);
    return Max < 20 && Idle < 0.5 ? 0 : 1;
}
