// Any bytes as a bitmap file: a picture or a clear error, nothing else.

#include "platform/BmpReader.h"
#include "platform/Errors.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    try {
        const QImage Image = platform::DecodeBitmap(QByteArray::fromRawData(reinterpret_cast<const char*>(Data), qsizetype(Size)),
                                                    QStringLiteral("fuzz.bmp"));
        if (Image.isNull())
            __builtin_trap(); // a decoded picture is never empty
    } catch (const EFileError&) {
    }
    return 0;
}
