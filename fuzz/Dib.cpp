// Arbitrary bytes as the data of a device-independent bitmap (the connection wizard's
// picture): refused with EInvalidGraphic, or read into a picture within the reader's bounds.
#include "net/DIB.h"
#include "platform/gfx/Graphic.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TDIB dib;
    try {
        dib.LoadFromData(std::span<const uint8_t>(data, size));
    } catch (const EInvalidGraphic&) {
        if (!dib.Empty()) std::abort();
        return 0;
    }
    if (dib.Width() > 16384 || dib.Height() > 16384) std::abort();
    return 0;
}
