#pragma once
// TCanvas: drawing on a bitmap with the platform's rules.
// - Coordinates are logical: the origin (SetOrigin) is added to reach the bitmap's pixels.
// - Rectangles exclude their right and bottom edges; LineTo leaves out its end pixel.
// - Everything is clipped to the clip rectangle and the bitmap.
// - The pen mode combines the pen (and the brush inside Rectangle, Ellipse and Polygon) with
//   what is there; FillRect, FrameRect and text always paint plainly.
// - A hatch brush paints its lines only; a clear brush paints nothing; with a solid brush
//   text gets a background box of the brush colour.
// - Blits take a raster operation: the truth table of pattern (the brush), source and
//   destination, bit (P<<2 | S<<1 | D) of the code giving the result for those input bits.
//   A monochrome source turns black into the font colour and white into the brush colour;
//   a colour source written to a monochrome bitmap turns the source canvas's brush colour
//   into white and all else into black.
// A canvas without a bitmap draws nothing but measures text.

#include "platform/gfx/Brush.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/FontFace.h"
#include "platform/gfx/Pen.h"
#include "platform/rtl/Types.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TBitmap;
class TGraphic;

using TCopyMode = uint32_t;
constexpr TCopyMode cmBlackness = 0x00;
constexpr TCopyMode cmNotSrcErase = 0x11;
constexpr TCopyMode cmNotSrcCopy = 0x33;
constexpr TCopyMode cmSrcErase = 0x44;
constexpr TCopyMode cmDstInvert = 0x55;
constexpr TCopyMode cmPatInvert = 0x5A;
constexpr TCopyMode cmSrcInvert = 0x66;
constexpr TCopyMode cmSrcAnd = 0x88;
constexpr TCopyMode cmMergePaint = 0xBB;
constexpr TCopyMode cmMergeCopy = 0xC0;
constexpr TCopyMode cmSrcCopy = 0xCC;
constexpr TCopyMode cmSrcPaint = 0xEE;
constexpr TCopyMode cmPatCopy = 0xF0;
constexpr TCopyMode cmPatPaint = 0xFB;
constexpr TCopyMode cmWhiteness = 0xFF;

// DrawText flags.
constexpr uint32_t DT_TOP = 0x0;
constexpr uint32_t DT_LEFT = 0x0;
constexpr uint32_t DT_CENTER = 0x1;
constexpr uint32_t DT_RIGHT = 0x2;
constexpr uint32_t DT_VCENTER = 0x4; // single line only
constexpr uint32_t DT_BOTTOM = 0x8;  // single line only
constexpr uint32_t DT_WORDBREAK = 0x10;
constexpr uint32_t DT_SINGLELINE = 0x20;
constexpr uint32_t DT_EXPANDTABS = 0x40;
constexpr uint32_t DT_TABSTOP = 0x80; // bits 8..15 give the tab width in average characters
constexpr uint32_t DT_NOCLIP = 0x100;
constexpr uint32_t DT_EXTERNALLEADING = 0x200;
constexpr uint32_t DT_CALCRECT = 0x400;
constexpr uint32_t DT_NOPREFIX = 0x800;
constexpr uint32_t DT_RTLREADING = 0x20000; // accepted; text runs left to right

// DrawEdge borders and sides.
constexpr uint32_t BDR_RAISEDOUTER = 0x1;
constexpr uint32_t BDR_SUNKENOUTER = 0x2;
constexpr uint32_t BDR_RAISEDINNER = 0x4;
constexpr uint32_t BDR_SUNKENINNER = 0x8;
constexpr uint32_t EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr uint32_t EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr uint32_t EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr uint32_t EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr uint32_t BF_LEFT = 0x1;
constexpr uint32_t BF_TOP = 0x2;
constexpr uint32_t BF_RIGHT = 0x4;
constexpr uint32_t BF_BOTTOM = 0x8;
constexpr uint32_t BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr uint32_t BF_MIDDLE = 0x800;  // fill the inside with the button face colour
constexpr uint32_t BF_ADJUST = 0x2000; // shrink the rectangle past the edges drawn

class TCanvas {
  public:
    explicit TCanvas(TBitmap* bitmap = nullptr);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TBitmap* Bitmap() const { return bitmap_; }
    void SetBitmap(TBitmap* bitmap) { bitmap_ = bitmap; }

    TPen Pen;
    TBrush Brush;
    TFont Font;
    TCopyMode CopyMode = cmSrcCopy;

    // Serialises drawing from several threads; recursive.
    void Lock() { mutex_.lock(); }
    void Unlock() { mutex_.unlock(); }
    bool TryLock() { return mutex_.try_lock(); }

    // Device position of logical (0, 0).
    TPoint Origin() const { return origin_; }
    void SetOrigin(int x, int y) { origin_ = TPoint{x, y}; }
    // The clip rectangle in logical coordinates (the bitmap when none is set).
    TRect ClipRect() const;
    // Replaces the clip rectangle (the bitmap still bounds it).
    void SetClipRect(const TRect& rect);
    // Narrows the clip rectangle, as nested painting wants.
    void IntersectClipRect(const TRect& rect);
    // Pen, brush, font, copy mode, origin, clip rectangle and pen position.
    void SaveState();
    // Restores the last saved state; does nothing when none is saved.
    void RestoreState();

    TPoint PenPos() const { return penPos_; }
    void MoveTo(int x, int y) { penPos_ = TPoint{x, y}; }
    void LineTo(int x, int y);
    void Polyline(std::span<const TPoint> points);
    void Polygon(std::span<const TPoint> points);
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void Ellipse(int left, int top, int right, int bottom);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    void FillRect(const TRect& rect);
    // A one-pixel frame in the brush.
    void FrameRect(const TRect& rect);
    // Inverts every other pixel of the rectangle's edge; drawing it twice removes it.
    void DrawFocusRect(const TRect& rect);
    // Width one-pixel frames, top-left in one colour and bottom-right in the other (which
    // owns the top-right and bottom-left corners); the rectangle ends inside them.
    void Frame3D(TRect& rect, TColor topColor, TColor bottomColor, int width);
    void DrawEdge(TRect& rect, uint32_t edge, uint32_t flags);

    // clNone outside the clip rectangle.
    TColor Pixels(int x, int y) const;
    void SetPixels(int x, int y, TColor color);

    void TextOut(int x, int y, std::string_view text);
    // The text at (x, y) clipped to the rectangle, whose whole area takes the brush first
    // unless the brush is clear.
    void TextRect(const TRect& rect, int x, int y, std::string_view text);
    int TextWidth(std::string_view text) const;
    int TextHeight(std::string_view text) const;
    TSize TextExtent(std::string_view text) const;
    TTextMetric GetTextMetrics() const;
    // Returns the height of the text; with DT_CALCRECT only measures, setting the
    // rectangle's right and bottom.
    int DrawText(std::string_view text, TRect& rect, uint32_t flags);
    // Tabs advance to the given stops measured from tabOrigin: no stops = every 8 average
    // character widths, one stop = every that many pixels. Returns the extent.
    TSize TabbedTextOut(int x, int y, std::string_view text, std::span<const int> tabStops,
                        int tabOrigin);
    TSize GetTabbedTextExtent(std::string_view text, std::span<const int> tabStops) const;

    void BitBlt(int x, int y, int width, int height, const TCanvas* source, int sourceX,
                int sourceY, TCopyMode rop);
    // Nearest-pixel stretching (whole source rows and columns are dropped or repeated).
    void StretchBlt(const TRect& dest, const TCanvas* source, const TRect& sourceRect,
                    TCopyMode rop);
    void StretchBlt(const TRect& dest, const TBitmap& source, const TRect& sourceRect,
                    TCopyMode rop);
    // Copies with CopyMode, stretching when the sizes differ.
    void CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect);
    // Stretches the source over the destination, leaving alone the places of key pixels.
    void TransparentBlt(const TRect& dest, const TBitmap& source, const TRect& sourceRect,
                        TColor key);
    void Draw(int x, int y, const TGraphic& graphic);
    void StretchDraw(const TRect& rect, const TGraphic& graphic);

  private:
    struct State;
    struct Surface;
    struct TextLine;

    // Logical to device coordinates, kept within +-2^29 so that arithmetic cannot overflow.
    TRect ToDevice(const TRect& r) const;
    TPoint ToDevice(const TPoint& p) const;
    TRect DeviceClip() const;
    // A logical rectangle in device coordinates cut to the clip; empty when nothing of it
    // is inside.
    TRect ClippedToDevice(const TRect& r) const;
    uint32_t DeviceColor(TColor color) const;
    void Changed();
    void PenSegment(TPoint a, TPoint b, const TRect& clip, uint32_t color, int& styleStep);
    // The common case of PenSegment: a one-pixel solid line across or down; false when the
    // segment is not one.
    bool AxisSegment(int64_t ax, int64_t ay, int64_t bx, int64_t by, const TRect& clip,
                     uint32_t color);
    // LineTo for a line that is not a one-pixel solid one across or down.
    void SlantedLine(TPoint from, TPoint to, uint32_t color);
    void ThickSegment(TPoint a, TPoint b, const TRect& clip, uint32_t color);
    void BrushSpan(int y, int x0, int x1, TPenMode mode);
    void PenSpan(int y, int x0, int x1, uint32_t color, TPenMode mode);
    // Returns the width of the line.
    int DrawTextLine(TPoint at, std::string_view text, int underlineIndex, const TRect& clip,
                     bool opaque, std::span<const int> tabStops, int tabOrigin, int defaultTab);
    void Blit(const TRect& dest, const Surface& source, const TRect& sourceRect, TCopyMode rop,
              bool keyed, uint32_t key);

    TBitmap* bitmap_ = nullptr;
    TPoint origin_{};
    TPoint penPos_{};
    bool clipSet_ = false;
    TRect clip_{}; // device coordinates
    std::vector<State> saved_;
    std::recursive_mutex mutex_;
};
