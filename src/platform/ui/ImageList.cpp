/*
 * Image list storing each image as a fixed-size pair: a 32-bit colour bitmap and a 1-bit mask that
 * is white where transparent. Add and AddMasked cut a source bitmap into Width-wide slices, each
 * built by Slice. Slice takes transparency either from white pixels of a mask bitmap or from a key
 * colour. The Replace methods use only the first slice. Draw combines the pair on a canvas: it
 * ANDs the mask, then ORs the colour image.
 */
#include "platform/ui/ImageList.h"

#include "platform/gfx/Canvas.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

} // namespace

TImageList::TImageList(int AWidth, int AHeight)
    : width_(std::max(1, AWidth)), height_(std::max(1, AHeight)) {}

TImageList::~TImageList() = default;

int TImageList::SliceCount(const TBitmap* Source) const {
    // A missing or empty source still yields one image, fully transparent.
    if (!Source || Source->Empty()) return 1;
    // A partial last slice counts: 100 pixels wide at width 16 gives 6 images, and the sixth is 4
    // pixels short. A source narrower than one slice still gives one.
    return std::max(1, Source->Width() / width_);
}

TImageList::Image TImageList::Slice(const TBitmap* Source, int K, const TBitmap* Mask,
                                    TColor Key) const {
    const size_t n = size_t(width_) * size_t(height_);
    // Every pixel starts transparent, with a black colour and a white mask; only opaque source
    // pixels change them.
    std::vector<uint32_t> color(n, 0), mask(n, kWhite);
    // clNone gets a key no pixel can match, because pixels are masked to 24 bits below.
    const uint32_t key = Key == clNone ? 0xFFFFFFFFu : ColorToRGB(Key);
    if (Source && !Source->Empty()) {
        const int x0 = K * width_;
        // The last slice may be narrower than width_, or the source shorter than height_; the
        // uncovered pixels stay transparent.
        const int w = std::min(width_, Source->Width() - x0);
        const int h = std::min(height_, Source->Height());
        const bool useMask = Mask && !Mask->Empty();
        for (int y = 0; y < h; ++y) {
            const uint32_t* src = Source->ScanLine(y);
            // Mask rows or columns outside the mask bitmap count as opaque.
            const uint32_t* m = useMask && y < Mask->Height() ? Mask->ScanLine(y) : nullptr;
            for (int x = 0; x < w; ++x) {
                // The top byte is dropped, so comparisons use RGB only.
                const uint32_t p = src[x0 + x] & kWhite;
                bool transparent;
                if (useMask)
                    transparent = m && x0 + x < Mask->Width() && (m[x0 + x] & kWhite) == kWhite;
                else
                    transparent = p == key;
                if (transparent) continue;
                color[size_t(y) * width_ + x] = p;
                // Opaque pixel: colour copied, mask black.
                mask[size_t(y) * width_ + x] = 0;
            }
        }
    }
    Image image;
    image.Color = std::make_unique<TBitmap>();
    image.Color->SetPixelFormat(pf32bit);
    image.Color->SetPixelData(width_, height_, std::move(color));
    image.Mask = std::make_unique<TBitmap>();
    image.Mask->SetPixelFormat(pf1bit);
    image.Mask->SetPixelData(width_, height_, std::move(mask));
    return image;
}

int TImageList::Add(const TBitmap* Image, const TBitmap* Mask) {
    const int first = Count();
    const int n = SliceCount(Image);
    for (int k = 0; k < n; ++k)
        images_.push_back(Slice(Image, k, Mask, clNone));
    // Returns the index of the first slice added.
    return first;
}

int TImageList::AddMasked(const TBitmap& Image, TColor MaskColor) {
    // clDefault takes the bitmap's own transparent colour.
    const TColor key = MaskColor == clDefault ? Image.TransparentColor() : MaskColor;
    const int first = Count();
    const int n = SliceCount(&Image);
    for (int k = 0; k < n; ++k)
        images_.push_back(Slice(&Image, k, nullptr, key));
    return first;
}

void TImageList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count()) throw EInvalidOperation("Image list index out of bounds");
}

void TImageList::Replace(int Index, const TBitmap* Image, const TBitmap* Mask) {
    CheckIndex(Index);
    // Only the first slice of the new bitmap is used.
    images_[size_t(Index)] = Slice(Image, 0, Mask, clNone);
}

void TImageList::ReplaceMasked(int Index, const TBitmap& NewImage, TColor MaskColor) {
    CheckIndex(Index);
    const TColor key = MaskColor == clDefault ? NewImage.TransparentColor() : MaskColor;
    images_[size_t(Index)] = Slice(&NewImage, 0, nullptr, key);
}

void TImageList::Delete(int Index) {
    CheckIndex(Index);
    images_.erase(images_.begin() + Index);
}

void TImageList::Clear() {
    images_.clear();
}

void TImageList::Draw(TCanvas& Canvas, int X, int Y, int Index) const {
    // An out-of-range index draws nothing here, unlike CheckIndex, which throws.
    if (Index < 0 || Index >= Count()) return;
    const Image& image = images_[size_t(Index)];
    Canvas.SaveState();
    // A monochrome source blits its black as the font colour and its white as the brush
    // colour: AND-ing the mask clears the opaque pixels and keeps the transparent ones.
    Canvas.Font.SetColor(clBlack);
    Canvas.Brush.SetColor(clWhite);
    Canvas.BitBlt(X, Y, width_, height_, image.Mask->Canvas(), 0, 0, cmSrcAnd);
    // OR-ing fills the cleared pixels with colour; transparent pixels are black in the colour
    // image and leave the background as it was.
    Canvas.BitBlt(X, Y, width_, height_, image.Color->Canvas(), 0, 0, cmSrcPaint);
    // Restores the font and brush colours changed above.
    Canvas.RestoreState();
}
