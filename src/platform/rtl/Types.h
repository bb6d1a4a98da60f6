#pragma once
// Points and rectangles in pixels, shared by the drawing layer, the controls and the game.
// A rectangle holds its left and top edges and the edges just past its right and bottom.

#include <cstdint>

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    // Wraps around in 32 bits for edges further apart than 2^31, as the original did.
    int32_t Width() const { return static_cast<int32_t>(int64_t(Right) - Left); }
    int32_t Height() const { return static_cast<int32_t>(int64_t(Bottom) - Top); }
    bool operator==(const TRect&) const = default;
};

// A width and height, as text measurement gives it.
struct TSize {
    int32_t cx = 0;
    int32_t cy = 0;
    bool operator==(const TSize&) const = default;
};

constexpr TPoint Point(int32_t X, int32_t Y) {
    return {X, Y};
}
constexpr TRect Rect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
    return {Left, Top, Right, Bottom};
}
// The rectangle of a given width and height whose top-left corner is (Left, Top).
constexpr TRect Bounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
    return {Left, Top, int32_t(int64_t(Left) + Width), int32_t(int64_t(Top) + Height)};
}
