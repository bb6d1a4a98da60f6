#include "support/aRectUtils.h"

namespace {

// Coordinates wrap around in 32 bits, as they did in the original.
int32_t Add(int32_t a, int64_t b) {
    return static_cast<int32_t>(a + b);
}

} // namespace

TRect MoveRect(const TRect& R, int32_t dx, int32_t dy) {
    return Rect(Add(R.Left, dx), Add(R.Top, dy), Add(R.Right, dx), Add(R.Bottom, dy));
}

TRect GrowRect(const TRect& R, int32_t dx, int32_t dy) {
    return Rect(Add(R.Left, -int64_t(dx)), Add(R.Top, -int64_t(dy)), Add(R.Right, dx),
                Add(R.Bottom, dy));
}
