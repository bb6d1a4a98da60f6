/*
 * Each TPen setter stores a new value and fires OnChange, returning silently when nothing changes.
 */
#include "platform/gfx/Pen.h"

void TPen::Assign(const TPen& other) {
    if (color_ == other.color_ && width_ == other.width_ && style_ == other.style_ &&
        mode_ == other.mode_)
        return;
    color_ = other.color_;
    width_ = other.width_;
    style_ = other.style_;
    mode_ = other.mode_;
    Changed();
}

void TPen::SetColor(TColor value) {
    if (color_ == value) return;
    color_ = value;
    Changed();
}

void TPen::SetWidth(int value) {
    // Clamped before the comparison, so SetWidth(0) on a pen of width 1 fires nothing.
    if (value < 1) value = 1;
    if (width_ == value) return;
    width_ = value;
    Changed();
}

void TPen::SetStyle(TPenStyle value) {
    if (style_ == value) return;
    style_ = value;
    Changed();
}

void TPen::SetMode(TPenMode value) {
    if (mode_ == value) return;
    mode_ = value;
    Changed();
}
