#pragma once
// The main window's media player: plays one clip at a time on a display
// panel, at the clip's own size from the panel's top-left corner (the panel
// is the window onto it), with its sound through the audio output. The clip
// is demuxed and decoded on a worker thread; pictures are shown on the GUI
// thread when their time has come, keeping time with the clip's sound (or
// with the clock, for a clip without sound). Its notify event always comes
// on the GUI thread.

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
class TAudioOutput;
class TClipDecoder;
} // namespace platform

enum TMPModes { mpNotReady, mpStopped, mpPlaying, mpSeeking, mpPaused, mpOpen };

class TMediaPlayer : public QWidget {
    Q_OBJECT

public:
    explicit TMediaPlayer(QWidget* Parent = nullptr);
    ~TMediaPlayer() override; // stops and joins the worker first

    QString FileName() const { return FFileName; }
    void SetFileName(const QString& Name) { FFileName = Name; }
    // Where the pictures show.
    void SetDisplay(QWidget* Panel);
    // Where the clips' sound goes (set before Open); none plays them silently.
    void SetAudioOutput(platform::TAudioOutput* Output) { FOutput = Output; }

    // Opens FileName, closing what was open; raises EMCIDeviceError with the
    // decoder's text and the file's name.
    void Open();
    // Plays from the start; a notification comes when playing ends or is cut
    // short.
    void Play();
    void Stop();
    // Stops without a notification and lets go of the clip and the audio
    // output.
    void Close();
    TMPModes Mode() const { return FMode; }
    bool Notify() const { return FNotify; }
    void SetNotify(bool Value) { FNotify = Value; }

    // For tests and the benchmark: pictures shown, and how late each was.
    struct TStatistics {
        long Shown = 0, Late = 0; // late: by more than one frame period
        double FramePeriod = 0;
        double LastPictureTime = 0, LastClock = 0; // seconds, at the end
    };
    TStatistics Statistics() const { return FStatistics; }

signals:
    void OnNotify(QObject* Sender);

private:
    class TSurface;
    QString FFileName;
    QWidget* FDisplay = nullptr;
    TSurface* FSurface = nullptr;
    std::unique_ptr<platform::TClipDecoder> FDecoder;
    platform::TAudioOutput* FOutput = nullptr;
    bool FUsed = false;
    TMPModes FMode = mpNotReady;
    bool FNotify = false;
    bool FNotifyPending = false;

    // Worker side.
    std::thread FWorker;
    std::mutex FLock;
    std::condition_variable FRoom;
    std::deque<std::pair<double, QImage>> FPictures;
    std::atomic<bool> FQuit{false};
    std::atomic<bool> FDecoded{false};
    std::atomic<bool> FSoundDone{false};

    // GUI side.
    QTimer FTick;
    std::chrono::steady_clock::time_point FStarted;
    double FClockOffset = 0;
    bool FUseSound = false;
    TStatistics FStatistics;

    void Decode();
    void ShowDuePictures();
    void ScheduleNextPicture(double Now);
    double Clock();
    void Halt();
    void Finish();
};
