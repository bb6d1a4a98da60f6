#pragma once
// TDIB: a device-independent bitmap as it is stored: an information header of 40 bytes (or
// a core header of 12), the colour masks when the compression is bit fields, the colour
// table, then the pixels, rows of plain pixels or RLE8 / RLE4 data. TDibPaintBox shows one
// at its own size from its top-left corner. The connection wizard's picture is their use.
//
// Reading checks the data whole before it replaces the picture: a header length of neither
// 12 nor 40, an unknown compression, too few bytes for the colour table, more than 256
// colours, and runs that leave the picture are refused with EInvalidGraphic "DIB is
// invalid" (runs are clipped by the reader beneath, which bounds every one).

#include "platform/gfx/Bitmap.h"
#include "platform/ui/GraphicControl.h"

#include <cstdint>
#include <span>
#include <string>

class TDIB {
  public:
    // The picture in the data (the header first).
    void LoadFromData(std::span<const uint8_t> Data);
    // The picture of a BMP file: its data after the 14-byte file header.
    void LoadFromFile(const std::string& FileName);

    int Width() const { return bitmap_.Width(); }
    int Height() const { return bitmap_.Height(); }
    bool Empty() const { return bitmap_.Empty(); }
    const TBitmap& Bitmap() const { return bitmap_; }

  private:
    TBitmap bitmap_;
};

class TDibPaintBox : public TGraphicControl {
  public:
    explicit TDibPaintBox(TComponent* AOwner);
    TDIB& DIB() { return dib_; }
    // Repaints with the new picture.
    void PictureChanged() { Invalidate(); }

  protected:
    void Paint() override;

  private:
    TDIB dib_;
};
