#pragma once
// A full repaint of a 640 x 480 window image the way the map is painted: 10,000 filled cells,
// a border line on the right and bottom of each, and 100 short Cyrillic names, half of them
// in black and half in the button face colour. The canvas benchmark times it and a test pins
// its pixels.

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/rtl/Text1251.h"

#include <algorithm>
#include <string>

namespace testing_support {

inline void PaintRepaintScene(TCanvas& c) {
    static const std::string names[] = {"Таврия"_cp, "Скифия"_cp, "Боспор"_cp, "Херсонес"_cp,
                                        "Ольвия"_cp};
    constexpr int kColumns = 100, kRows = 100;
    const double cell = std::min(640.0 / kColumns, 480.0 / kRows);
    c.Font.SetName("MS Sans Serif");
    c.Font.SetStyle(fsBold);
    c.Brush.SetStyle(bsSolid);
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            const int left = int(x * cell), top = int(y * cell);
            const int right = int((x + 1) * cell), bottom = int((y + 1) * cell);
            c.Brush.SetColor(RGB(uint8_t(x * 37), uint8_t(y * 53), uint8_t((x ^ y) * 11)));
            c.FillRect(Rect(left, top, right, bottom));
            c.Pen.SetColor(0x194F9B);
            c.MoveTo(right - 1, top);
            c.LineTo(right - 1, bottom);
            c.MoveTo(left, bottom - 1);
            c.LineTo(right, bottom - 1);
        }
    }
    c.Brush.SetStyle(bsClear);
    for (int i = 0; i < 100; ++i) {
        c.Font.SetColor(i % 2 ? clBlack : clBtnFace);
        c.TextOut((i * 53) % 560, (i * 29) % 460, names[i % 5]);
    }
}

} // namespace testing_support
