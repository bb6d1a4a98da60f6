#pragma once
// The brush a canvas fills areas with: a solid colour, no fill, one of the hatches (only the
// hatch lines are painted, in the brush colour) or a pattern bitmap tiled from the surface's
// top-left corner.

#include "platform/gfx/Colors.h"

#include <functional>

class TBitmap;

enum TBrushStyle : uint8_t {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross,
};

class TBrush {
  public:
    TBrush() = default;
    // A copy takes the attributes, not the change handler.
    TBrush(const TBrush& other)
        : color_(other.color_), style_(other.style_), bitmap_(other.bitmap_) {}
    TBrush& operator=(const TBrush&) = delete;

    void Assign(const TBrush& other);

    TColor Color() const { return color_; }
    // Choosing a colour while the brush is clear makes it solid.
    void SetColor(TColor value);
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle value);
    // The pattern bitmap (not owned; it must outlive its use). While set it is what the
    // brush paints, whatever the style.
    TBitmap* Bitmap() const { return bitmap_; }
    void SetBitmap(TBitmap* value);

    std::function<void()> OnChange;

  private:
    void Changed() {
        if (OnChange) OnChange();
    }

    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
    TBitmap* bitmap_ = nullptr;
};
