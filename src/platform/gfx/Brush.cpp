/*
 * Each setter and Assign store the new attribute and call Changed, which runs OnChange. They do so
 * only when something actually differs, so an assignment that changes nothing never wakes the
 * listener.
 */
#include "platform/gfx/Brush.h"

void TBrush::Assign(const TBrush& other) {
    if (color_ == other.color_ && style_ == other.style_ && bitmap_ == other.bitmap_) return;
    color_ = other.color_;
    style_ = other.style_;
    bitmap_ = other.bitmap_;
    Changed();
}

void TBrush::SetColor(TColor value) {
    if (color_ == value && style_ != bsClear) return;
    color_ = value;
    // Giving a clear brush a colour, even its current one, makes it solid, so the early return
    // above only applies to brushes that are not clear.
    if (style_ == bsClear) style_ = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle value) {
    if (style_ == value) return;
    style_ = value;
    Changed();
}

void TBrush::SetBitmap(TBitmap* value) {
    if (bitmap_ == value) return;
    bitmap_ = value;
    Changed();
}
