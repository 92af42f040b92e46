// The audio module's entry point: SDL2's audio output and libsndfile's
// decoders behind the program's audio interface.

#include "SdlAudioOutput.h"
#include "SoundDecoder.h"

namespace {

// Holds no state; each call goes straight to the SDL output or to the decoding functions.
class TSdlAudioModule : public platform::TAudioModule {
public:
    int OutputDeviceCount() override { return platform::SdlOutputDeviceCount(); }
    std::unique_ptr<platform::TAudioOutput> OpenOutput() override { return std::make_unique<platform::TSdlAudioOutput>(); }
    std::shared_ptr<const platform::TSoundData> DecodeSound(const QByteArray& Image, const QString& Name, int Rate, int Channels) override
    {
        return platform::DecodeSound(Image, Name, Rate, Channels);
    }
    std::shared_ptr<const platform::TSoundData> Chime(int Rate, int Channels) override { return platform::Chime(Rate, Channels); }
};

} // namespace

// Hands out the same static module on every call, cast to TAudioModule* before void*, so the
// caller must cast back to exactly that type.
extern "C" __attribute__((visibility("default"))) void* TavlinAudioModule()
{
    static TSdlAudioModule Module;
    return static_cast<platform::TAudioModule*>(&Module);
}
