// Any bytes as a sound file: decoded within the limits, or a clear error.

#include "platform/Errors.h"
#include "platform/modules/audio/SoundDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    try {
        const auto Sound = platform::DecodeSound(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)),
                                                 QStringLiteral("fuzz.wav"), 44100, 2);
        if (Sound->Samples.size() > std::size_t(platform::MaxSoundSeconds + 1) * 44100 * 2)
            __builtin_trap(); // longer than the limit lets through
    } catch (const EFileError&) {
    }
    return 0;
}
