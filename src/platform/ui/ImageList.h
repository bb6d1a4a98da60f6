#pragma once
// TImageList: pictures of one fixed size kept side by side, each with a mask that marks its
// transparent pixels. Adding a bitmap wider than the list's width adds one image per
// Width-wide slice of it; a narrower or lower one is placed at the top-left of an empty
// image. Drawing an image leaves the canvas alone where its mask is set.

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"

#include <memory>
#include <vector>

class TCanvas;

class TImageList {
  public:
    // Sizes below 1 count as 1.
    TImageList(int AWidth, int AHeight);
    virtual ~TImageList();
    TImageList(const TImageList&) = delete;
    TImageList& operator=(const TImageList&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return static_cast<int>(images_.size()); }

    // Adds the image with a monochrome mask whose white pixels are transparent (no mask:
    // every pixel is drawn; no image: one image that draws nothing). Returns the index of
    // the first image added.
    int Add(const TBitmap* Image, const TBitmap* Mask);
    // Adds the image with its pixels of MaskColor transparent (clDefault: the bitmap's own
    // transparent colour).
    int AddMasked(const TBitmap& Image, TColor MaskColor);
    // Replace the image at Index by the first slice of the bitmap; an index outside the list
    // raises EInvalidOperation.
    void Replace(int Index, const TBitmap* Image, const TBitmap* Mask);
    void ReplaceMasked(int Index, const TBitmap& NewImage, TColor MaskColor);
    // Removes the image; the ones after it move down by one. An index outside the list
    // raises EInvalidOperation.
    void Delete(int Index);
    void Clear();

    // Draws image Index with its top-left corner at (X, Y); an index outside the list draws
    // nothing.
    void Draw(TCanvas& Canvas, int X, int Y, int Index) const;

  private:
    struct Image {
        // Transparent pixels are black here, so that OR-ing it over the masked-out
        // destination leaves the destination there.
        std::unique_ptr<TBitmap> Color;
        // Monochrome: white where transparent.
        std::unique_ptr<TBitmap> Mask;
    };

    // Slice k of the source; a pixel is transparent where Mask is white, or, without a
    // mask, where it equals Key (clNone: nowhere).
    Image Slice(const TBitmap* Source, int K, const TBitmap* Mask, TColor Key) const;
    int SliceCount(const TBitmap* Source) const;
    void CheckIndex(int Index) const;

    int width_;
    int height_;
    std::vector<Image> images_;
};
