/*
 * Creates the single sound player only when an audio output exists, and plays wave files from
 * SoundsPath through it. The click is decoded once at construction and replayed from memory. Every
 * other sound is read and decoded on each play, with a default sound used when its file fails.
 */
#include "SoundsU.h"

#include "platform/Automation.h"
#include "platform/Errors.h"
#include "platform/Resolver.h"
#include "startup/GlobalsU.h"

TSounds* Sounds = nullptr;

void CreateSounds()
{
    // With no device listed, Sounds stays null and no audio output is ever opened.
    if (platform::AudioOutputDeviceCount() == 0)
        return;
    // An output that is listed but cannot be opened counts as none: the
    // program runs silently rather than not at all.
    try {
        Sounds = new TSounds();
    } catch (const EPlatformError& Error) {
        qWarning("%s", Error.what());
    }
}

// CreateSounds makes one only when the audio module is there.
TSounds::TSounds() : FOutput(platform::OpenAudioOutput())
{
    const QString Path = SoundsPath + QStringLiteral("Click.WAV");
    try {
        FClickSound = platform::ReadWholeFile(Path, platform::MaxSoundFileBytes);
        FClick = platform::AudioModule()->DecodeSound(FClickSound, Path, FOutput->Rate(), FOutput->Channels());
    } catch (const EFileError& Error) {
        qWarning("%s", Error.what());
        FClickSound.clear();
        FClick.reset();
    }
}

TSounds::~TSounds()
{
    FOutput->Stop();
    FClick.reset();
    FClickSound.clear();
}

std::shared_ptr<const platform::TSoundData> TSounds::Load(const QString& FileName) const
{
    try {
        // The file is decoded to the output's own rate and channel count.
        return platform::ReadSoundFile(SoundsPath + FileName, FOutput->Rate(), FOutput->Channels());
    } catch (const EFileError&) {
        return platform::DefaultSound(FOutput->Rate(), FOutput->Channels());
    }
}

void TSounds::PlaySync(const QString& FileName)
{
    automation::Record("sound " + FileName);
    FOutput->Play(Load(FileName));
    // Blocks the caller until the output has finished this sound.
    platform::WaitUntilDone(*FOutput);
}

void TSounds::PlayAsync(const QString& FileName)
{
    automation::Record("sound " + FileName);
    FOutput->Play(Load(FileName));
}

void TSounds::PlayClick()
{
    automation::Record(QStringLiteral("sound click"));
    if (FClick)
        FOutput->Play(FClick);
}
