#pragma once
// The pen a canvas draws lines and outlines with.

#include "platform/gfx/Colors.h"

#include <functional>

enum TPenStyle : uint8_t {
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear,
    psInsideFrame,
};

// How the pen's colour P combines with the pixel D already there.
enum TPenMode : uint8_t {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor,
};

class TPen {
  public:
    TPen() = default;
    // A copy takes the attributes, not the change handler.
    TPen(const TPen& other)
        : color_(other.color_), width_(other.width_), style_(other.style_), mode_(other.mode_) {}
    TPen& operator=(const TPen&) = delete;

    // Takes every attribute of the other pen; fires OnChange once when anything differed.
    void Assign(const TPen& other);

    TColor Color() const { return color_; }
    void SetColor(TColor value);
    // Width in pixels; values below 1 count as 1.
    int Width() const { return width_; }
    void SetWidth(int value);
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle value);
    TPenMode Mode() const { return mode_; }
    void SetMode(TPenMode value);

    std::function<void()> OnChange;

  private:
    void Changed() {
        if (OnChange) OnChange();
    }

    TColor color_ = clBlack;
    int width_ = 1;
    TPenStyle style_ = psSolid;
    TPenMode mode_ = pmCopy;
};
