/*
 * Connects the program to the audio module: it loads the module once and records when there is no
 * output or when one is opened. Sound files are read within the size limit and decoded through the
 * module. An alert sound is looked for in the desktop sound theme before falling back to the
 * module's chime.
 */
#include "AudioOutput.h"

#include "Automation.h"
#include "Errors.h"
#include "Modules.h"
#include "Resolver.h"
#include "Signals.h"

#include <QStandardPaths>

namespace platform {

TAudioModule* AudioModule()
{
    // A function-local static, so the module is loaded once even with several threads, and a
    // failed load stays nullptr without a retry.
    static TAudioModule* const Module = LoadModule<TAudioModule>(QStringLiteral("tavlin_audio"), "TavlinAudioModule");
    return Module;
}

int AudioOutputDeviceCount()
{
    TAudioModule* Module = AudioModule();
    const int Count = Module ? Module->OutputDeviceCount() : 0;
    if (Count == 0)
        automation::Record(QStringLiteral("audio output none"));
    return Count;
}

std::unique_ptr<TAudioOutput> OpenAudioOutput()
{
    std::unique_ptr<TAudioOutput> Output = AudioModule()->OpenOutput();
    automation::Record(QStringLiteral("audio output open"));
    return Output;
}

std::shared_ptr<const TSoundData> ReadSoundFile(const QString& Path, int Rate, int Channels)
{
    TAudioModule* Module = AudioModule();
    if (!Module)
        throw EFileError("Cannot play sound \"" + Path.toStdString() + "\": no audio module");
    return Module->DecodeSound(ReadWholeFile(Path, MaxSoundFileBytes), Path, Rate, Channels);
}

std::shared_ptr<const TSoundData> DefaultSound(int Rate, int Channels)
{
    // Tried in order; a missing file, or one that fails to decode, moves on to the next.
    for (const char* Name : {"sounds/freedesktop/stereo/dialog-warning.oga", "sounds/freedesktop/stereo/bell.oga"}) {
        const QString Path = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QLatin1String(Name));
        if (Path.isEmpty())
            continue;
        try {
            return ReadSoundFile(Path, Rate, Channels);
        } catch (const EFileError&) {
        }
    }
    TAudioModule* Module = AudioModule();
    // Without a module the result is an empty sound.
    return Module ? Module->Chime(Rate, Channels) : std::make_shared<TSoundData>();
}

void WaitUntilDone(TAudioOutput& Output)
{
    // In slices, so that a request to end cuts the wait short.
    while (!Output.WaitUntilDone(50) && !EndRequested()) {
    }
}

} // namespace platform
