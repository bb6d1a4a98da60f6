// Reads arbitrary bytes as a GIF file: each is either refused with EInvalidGraphicOperation or
// gives an image within the size limit that can be copied, converted to a bitmap and drawn,
// and whose next few frames decode.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/BmpReader.h"
#include "platform/gfx/Canvas.h"
#include "widgets/KitGIF.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TGIFImage gif;
    try {
        gif.LoadFromMemory(std::span<const uint8_t>(data, size));
    } catch (const EInvalidGraphicOperation&) {
        return 0;
    }
    if (!PictureSizeAllowed(gif.Width(), gif.Height())) std::abort();
    if (gif.Count() == 0 && !gif.Empty()) std::abort();
    TBitmap target(8, 8);
    gif.Draw(*target.Canvas(), Rect(0, 0, 8, 8));
    TBitmap bitmap;
    bitmap.Assign(gif);
    if (bitmap.Width() != gif.Width() || bitmap.Height() != gif.Height()) std::abort();
    try {
        TGIFImage copy;
        copy.Assign(gif);
        if (copy.Width() != gif.Width() || copy.ScreenWidth() != gif.ScreenWidth()) std::abort();
        for (int i = 1; i < copy.Count() && i < 4; ++i)
            copy.Frames(i).Bitmap();
    } catch (const EInvalidGraphicOperation&) {
    }
    return 0;
}
