#include "SoundsU.h"

#include "platform/Errors.h"
#include "platform/Resolver.h"
#include "startup/GlobalsU.h"

TSounds* Sounds = nullptr;

void CreateSounds()
{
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

TSounds::TSounds() : FOutput(std::make_unique<platform::TAudioOutput>())
{
    const QString Path = SoundsPath + QStringLiteral("Click.WAV");
    try {
        FClickSound = platform::ReadWholeFile(Path, platform::MaxSoundFileBytes);
        FClick = FOutput->DecodeMemory(FClickSound, Path);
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
        return FOutput->DecodeFile(SoundsPath + FileName);
    } catch (const EFileError&) {
        return FOutput->DefaultSound();
    }
}

void TSounds::PlaySync(const QString& FileName)
{
    FOutput->Play(Load(FileName));
    FOutput->WaitUntilDone();
}

void TSounds::PlayAsync(const QString& FileName)
{
    FOutput->Play(Load(FileName));
}

void TSounds::PlayClick()
{
    if (FClick)
        FOutput->Play(FClick);
}
