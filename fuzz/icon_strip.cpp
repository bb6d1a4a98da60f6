// Reads arbitrary bytes as the icon strip's INI section, over a small valid strip, and copies
// every fragment it accepts into a glyph.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "support/aPictures.h"

#include "ScratchFolder.h"

#include <cstdint>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        const std::string& path = ScratchFolder();
        TBitmap strip(64, 32);
        strip.SaveToFile(path + "/strip.bmp");
        return path;
    }();
    const std::string ini = dir + "/icons.INI";
    {
        std::ofstream out(ini, std::ios::binary | std::ios::trunc);
        out << "[Icons]\r\nIcons=" << dir << "/strip.bmp\r\n";
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    try {
        const TPictureFragmentList icons(ini, "Icons");
        for (int k = 0; k < icons.Count(); ++k) {
            TBitmap glyph;
            icons.AssignFragment(glyph, k);
            icons.DrawFragmentTransparent(0, 0, *glyph.Canvas(), k);
        }
    } catch (const Exception&) {
    }
    return 0;
}
