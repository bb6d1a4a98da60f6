#pragma once
// TBitmap: a picture of 32-bit pixels (0x00BBGGRR, rows top to bottom, no padding) with its
// own canvas. In memory a pixel is the bytes red, green, blue, 0 on a little-endian machine.
// A monochrome bitmap holds only black (0) and white (1) pixels; blits between it and
// colour surfaces convert as the canvas describes. Loads and saves BMP files.

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphic.h"

#include <cstdint>
#include <memory>
#include <vector>

enum TPixelFormat : uint8_t { pf1bit, pf24bit, pf32bit };
enum TTransparentMode : uint8_t { tmAuto, tmFixed };

class TBitmap : public TGraphic {
  public:
    TBitmap();
    TBitmap(int width, int height);
    ~TBitmap() override;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool Empty() const override { return width_ == 0 || height_ == 0; }
    // Resizing keeps the pixels that stay inside and paints the new area white. Negative
    // sizes count as 0; a picture beyond 2^28 pixels raises EOutOfMemory.
    void SetWidth(int value) { SetSize(value, height_); }
    void SetHeight(int value) { SetSize(width_, value); }
    void SetSize(int width, int height);

    TPixelFormat PixelFormat() const { return pixelFormat_; }
    // pf1bit makes the bitmap monochrome: pure white pixels stay white, all others turn black.
    void SetPixelFormat(TPixelFormat value);
    bool Monochrome() const { return pixelFormat_ == pf1bit; }
    void SetMonochrome(bool value);

    TCanvas* Canvas() const { return canvas_.get(); }

    // Row y of the pixels; raises EInvalidGraphicOperation outside 0 .. Height-1.
    uint32_t* ScanLine(int y);
    const uint32_t* ScanLine(int y) const;
    uint32_t* Pixels() { return pixels_.data(); }
    const uint32_t* Pixels() const { return pixels_.data(); }

    // tmAuto: the bottom-left pixel (clNone while empty); tmFixed: the colour set.
    TColor TransparentColor() const;
    // clDefault returns to tmAuto; any other colour fixes it.
    void SetTransparentColor(TColor value);
    TTransparentMode TransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode value);

    // A monochrome bitmap of the same size whose white pixels are those of the key colour.
    std::unique_ptr<TBitmap> CreateMask(TColor key) const;

    void Draw(TCanvas& canvas, const TRect& rect) const override;
    // Reads a BMP file (see BmpReader.h); the bitmap is unchanged when it is refused.
    void LoadFromMemory(std::span<const uint8_t> data) override;
    // A BMP file of 32 bits per pixel for pf32bit, 24 bits otherwise.
    std::vector<uint8_t> SaveToMemory() const override;
    void Assign(const TGraphic& source) override;
    bool AssignTo(TGraphic& dest) const override;
    std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TBitmap>(); }
    const char* ClassName() const override { return "TBitmap"; }

    // Takes over the pixels of another size at once (used by the readers).
    void SetPixelData(int width, int height, std::vector<uint32_t> pixels);

  private:
    friend class TCanvas;
    void PixelsChanged() { Changed(); }
    uint32_t* Row(int y) { return pixels_.data() + size_t(y) * size_t(width_); }
    const uint32_t* Row(int y) const { return pixels_.data() + size_t(y) * size_t(width_); }

    int width_ = 0;
    int height_ = 0;
    TPixelFormat pixelFormat_ = pf24bit;
    TTransparentMode transparentMode_ = tmAuto;
    TColor transparentColor_ = clDefault;
    std::vector<uint32_t> pixels_;
    std::unique_ptr<TCanvas> canvas_;
};

// An 8 x 8 checkerboard of the two colours, as a pattern brush uses it for a dithered fill.
std::unique_ptr<TBitmap> AllocPatternBitmap(TColor color1, TColor color2);
