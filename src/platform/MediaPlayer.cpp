#include "MediaPlayer.h"

#include "AudioOutput.h"
#include "Errors.h"
#include "Handlers.h"
#include "Media.h"
#include "Modules.h"
#include "Resolver.h"

#include <QPainter>

#include <algorithm>
#include <chrono>

namespace platform {

TMediaModule* MediaModule()
{
    static TMediaModule* const Module = LoadModule<TMediaModule>(QStringLiteral("tavlin_media"), "TavlinMediaModule");
    return Module;
}

} // namespace platform

namespace {

constexpr std::size_t QueuedPictures = 8;
// A whole CD-ROM is 700 MB.
constexpr qint64 MaxClipFileBytes = 1024ll * 1024 * 1024;
constexpr double QueuedSoundSeconds = 0.5;

} // namespace

// The picture on the display panel, at the clip's size from its corner.
class TMediaPlayer::TSurface : public QWidget {
public:
    explicit TSurface(QWidget* Panel) : QWidget(Panel)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QImage Picture;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter Painter(this);
        if (Picture.isNull())
            Painter.fillRect(rect(), Qt::black);
        else
            Painter.drawImage(0, 0, Picture);
    }
};

TMediaPlayer::TMediaPlayer(QWidget* Parent) : QWidget(Parent)
{
    setVisible(false);
    setAttribute(Qt::WA_DontShowOnScreen);
    FTick.setTimerType(Qt::PreciseTimer);
    FTick.setSingleShot(true);
    connect(&FTick, &QTimer::timeout, this, [this] { platform::HandleEvent([this] { ShowDuePictures(); }); });
}

TMediaPlayer::~TMediaPlayer()
{
    Halt();
}

void TMediaPlayer::SetDisplay(QWidget* Panel)
{
    FDisplay = Panel;
    FSurface = new TSurface(Panel);
    FSurface->hide();
}

void TMediaPlayer::Close()
{
    Halt();
    FOutput = nullptr; // the output may go now; Open is given it again
    FDecoder.reset();
    FNotifyPending = false;
    FMode = mpNotReady;
}

void TMediaPlayer::Open()
{
    platform::TAudioOutput* Output = FOutput;
    Close();
    FOutput = Output;
    platform::TMediaModule* Module = platform::MediaModule();
    if (!Module)
        throw EMCIDeviceError("Cannot play clip \"" + FFileName.toStdString() + "\": the media module is not available");
    // Only a regular file: a pipe or a device would be read without end.
    try {
        platform::CheckRegularFile(FFileName, FFileName, MaxClipFileBytes);
    } catch (const EFileError& Error) {
        throw EMCIDeviceError(Error.what());
    }
    FDecoder = Module->OpenClip(FFileName, FOutput ? FOutput->Rate() : 0, FOutput ? FOutput->Channels() : 0);
    FUsed = false;
    FMode = mpStopped;
    if (FSurface) {
        FSurface->Picture = QImage();
        FSurface->setGeometry(QRect(QPoint(0, 0), FDecoder->Size()));
        FSurface->show();
    }
}

void TMediaPlayer::Play()
{
    if (!FDecoder)
        throw EMCIDeviceError("Cannot play clip \"" + FFileName.toStdString() + "\": nothing is open");
    Stop();
    if (FUsed) // played before: from the start again
        FDecoder = platform::MediaModule()->OpenClip(FFileName, FOutput ? FOutput->Rate() : 0, FOutput ? FOutput->Channels() : 0);
    FUsed = true;
    FQuit = false;
    FDecoded = false;
    FSoundDone = !FDecoder->HasSound();
    FUseSound = FOutput && FDecoder->HasSound();
    FClockOffset = 0;
    FStatistics = {};
    FStarted = std::chrono::steady_clock::now();
    FMode = mpPlaying;
    FNotifyPending = true; // Play asks to be told when it ends
    FWorker = std::thread([this] { Decode(); });
    FTick.start(0);
}

void TMediaPlayer::Stop()
{
    if (FMode != mpPlaying)
        return;
    Finish();
}

// Worker thread: the clip in file order, pictures into a short queue, sound
// to the audio output, each waiting while enough lies ahead.
void TMediaPlayer::Decode()
{
    const std::size_t SoundAhead = FOutput ? std::size_t(QueuedSoundSeconds * FOutput->Rate()) * std::size_t(FOutput->Channels()) : 0;
    while (!FQuit) {
        platform::TClipPiece Piece;
        try {
            Piece = FDecoder->Next();
        } catch (const std::exception&) {
            break; // whatever breaks the clip ends it, as its end would
        }
        if (Piece.Kind == platform::TClipPiece::End)
            break;
        if (Piece.Kind == platform::TClipPiece::Picture) {
            std::unique_lock Guard(FLock);
            FRoom.wait(Guard, [this] { return FQuit || FPictures.size() < QueuedPictures; });
            FPictures.emplace_back(Piece.Time, std::move(Piece.Frame));
        } else if (FUseSound) {
            // Half a second lies ahead: a tenth of a second's sleep loses
            // nothing and wakes the machine seldom.
            while (!FQuit && FOutput->ClipSoundQueued() > SoundAhead) {
                std::unique_lock Guard(FLock);
                FRoom.wait_for(Guard, std::chrono::milliseconds(100));
            }
            FOutput->QueueClipSound(Piece.Samples.data(), Piece.Samples.size());
        }
    }
    FSoundDone = true;
    FDecoded = true;
}

double TMediaPlayer::Clock()
{
    const double Steady = std::chrono::duration<double>(std::chrono::steady_clock::now() - FStarted).count();
    if (!FUseSound)
        return Steady + FClockOffset;
    const double Heard = double(FOutput->ClipSoundPlayed()) / FOutput->Rate();
    // Once the sound has all been played, the clock goes on from where it
    // left the pictures.
    if (FSoundDone && FOutput->ClipSoundQueued() == 0) {
        FUseSound = false;
        FClockOffset = Heard - Steady;
    }
    return Heard;
}

void TMediaPlayer::ShowDuePictures()
{
    const double Now = Clock();
    QImage Due;
    double DueTime = 0;
    {
        std::lock_guard Guard(FLock);
        while (!FPictures.empty() && FPictures.front().first <= Now + 0.002) {
            const double Period = FPictures.size() > 1 ? FPictures[1].first - FPictures.front().first : FStatistics.FramePeriod;
            if (Period > 0)
                FStatistics.FramePeriod = Period;
            if (Now - FPictures.front().first > FStatistics.FramePeriod && FStatistics.FramePeriod > 0)
                ++FStatistics.Late;
            DueTime = FPictures.front().first;
            Due = std::move(FPictures.front().second);
            FPictures.pop_front();
            ++FStatistics.Shown;
        }
    }
    FRoom.notify_all();
    if (!Due.isNull()) {
        FStatistics.LastPictureTime = DueTime;
        FStatistics.LastClock = Now;
        if (FSurface) {
            FSurface->Picture = std::move(Due);
            FSurface->update();
        }
    }
    bool Drained = false;
    {
        std::lock_guard Guard(FLock);
        Drained = FDecoded && FPictures.empty();
    }
    if (Drained && (!FOutput || FOutput->ClipSoundQueued() == 0)) {
        Finish();
        return;
    }
    ScheduleNextPicture(Now);
}

// Wakes when the next picture is due rather than polling: a clip of ten
// pictures a second costs ten wake-ups a second, not two hundred.
void TMediaPlayer::ScheduleNextPicture(double Now)
{
    double Next = -1;
    {
        std::lock_guard Guard(FLock);
        if (!FPictures.empty())
            Next = FPictures.front().first;
    }
    const int Wait = Next < 0 ? 10 : int(std::clamp((Next - Now) * 1000.0, 1.0, 40.0));
    FTick.start(Wait);
}

// Stops the worker and joins it, so nothing it uses can go before it.
void TMediaPlayer::Halt()
{
    FTick.stop();
    FQuit = true;
    FRoom.notify_all();
    if (FWorker.joinable())
        FWorker.join();
    std::lock_guard Guard(FLock);
    FPictures.clear();
    if (FOutput)
        FOutput->StopClipSound();
}

void TMediaPlayer::Finish()
{
    Halt();
    FMode = mpStopped;
    if (!FNotifyPending)
        return;
    FNotifyPending = false;
    FNotify = false;
    // Always delivered from the event loop, never inside a command.
    QMetaObject::invokeMethod(
        this, [this] { platform::HandleEvent([this] { emit OnNotify(this); }); }, Qt::QueuedConnection);
}
