/*
 * Stores the bitmap as one row-major vector of width × height pixels, which SetSize and
 * SetPixelData keep matched to width_ and height_. Every change ends in Changed. The monochrome
 * format is kept by forcing each pixel that is not white to black whenever pixels arrive or the
 * format becomes pf1bit. Loading decodes into a temporary bitmap, so a read that throws leaves
 * this bitmap untouched. Assign copies format, transparency and pixels from another bitmap and
 * sends one change notification.
 */
#include "platform/gfx/Bitmap.h"

#include "platform/gfx/BmpReader.h"
#include "platform/gfx/BmpWriter.h"
#include "platform/gfx/Canvas.h"

#include <algorithm>

namespace {
constexpr int64_t kMaxPixels = int64_t(1) << 28;
}

TBitmap::TBitmap() : canvas_(std::make_unique<TCanvas>(this)) {}

TBitmap::TBitmap(int width, int height) : TBitmap() {
    SetSize(width, height);
}

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    // The product is taken in 64 bits, so a size such as 70000 × 70000 cannot overflow int before
    // it is compared with the 2^28 limit.
    if (int64_t(width) * height > kMaxPixels) throw EOutOfMemory("Out of memory");
    // The new buffer starts white, and only the overlapping block is copied: shrinking 4 × 4 to 2
    // × 3 copies the first 2 pixels of each of the first 3 rows.
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0xFFFFFF);
    const int keepW = std::min(width, width_), keepH = std::min(height, height_);
    for (int y = 0; y < keepH; ++y)
        std::copy_n(pixels_.begin() + ptrdiff_t(y) * width_, keepW,
                    pixels.begin() + ptrdiff_t(y) * width);
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    Changed();
}

void TBitmap::SetPixelData(int width, int height, std::vector<uint32_t> pixels) {
    if (width < 0 || height < 0 || pixels.size() != size_t(width) * size_t(height))
        throw EInvalidGraphicOperation("Pixel data does not fit the bitmap size");
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    if (Monochrome())
        for (uint32_t& p : pixels_)
            p = (p & 0xFFFFFF) == 0xFFFFFF ? 0xFFFFFF : 0;
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat value) {
    if (pixelFormat_ == value) return;
    pixelFormat_ = value;
    if (value == pf1bit)
        for (uint32_t& p : pixels_)
            p = (p & 0xFFFFFF) == 0xFFFFFF ? 0xFFFFFF : 0;
    Changed();
}

void TBitmap::SetMonochrome(bool value) {
    if (value != Monochrome()) SetPixelFormat(value ? pf1bit : pf24bit);
}

uint32_t* TBitmap::ScanLine(int y) {
    if (y < 0 || y >= height_) throw EInvalidGraphicOperation("Scan line index out of range");
    return Row(y);
}

const uint32_t* TBitmap::ScanLine(int y) const {
    if (y < 0 || y >= height_) throw EInvalidGraphicOperation("Scan line index out of range");
    return Row(y);
}

TColor TBitmap::TransparentColor() const {
    if (transparentMode_ == tmFixed) return transparentColor_;
    if (Empty()) return clNone;
    // The bottom-left pixel is the first one in the last row, because rows are stored top to
    // bottom.
    return Row(height_ - 1)[0];
}

void TBitmap::SetTransparentColor(TColor value) {
    // The early return needs both the colour and the mode to match, since clDefault selects tmAuto
    // and any other colour selects tmFixed.
    const TTransparentMode mode = value == clDefault ? tmAuto : tmFixed;
    if (value == transparentColor_ && mode == transparentMode_) return;
    transparentColor_ = value;
    transparentMode_ = mode;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode value) {
    if (value == transparentMode_) return;
    // Switching to tmFixed freezes the colour currently in effect, for example the bottom-left
    // pixel while in tmAuto.
    if (value == tmAuto)
        SetTransparentColor(clDefault);
    else
        SetTransparentColor(TransparentColor());
}

std::unique_ptr<TBitmap> TBitmap::CreateMask(TColor key) const {
    auto mask = std::make_unique<TBitmap>();
    mask->SetPixelFormat(pf1bit);
    // The key is compared as a plain RGB value against the low 24 bits of each pixel, so matching
    // pixels become white in the mask and all others black.
    const uint32_t k = ColorToRGB(key);
    std::vector<uint32_t> pixels(pixels_.size());
    std::transform(pixels_.begin(), pixels_.end(), pixels.begin(),
                   [k](uint32_t p) { return (p & 0xFFFFFF) == k ? 0xFFFFFFu : 0u; });
    mask->SetPixelData(width_, height_, std::move(pixels));
    return mask;
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) const {
    if (Empty()) return;
    const TRect all{0, 0, width_, height_};
    if (Transparent())
        canvas.TransparentBlt(rect, *this, all, TransparentColor());
    else
        canvas.StretchBlt(rect, *this, all, canvas.CopyMode);
}

void TBitmap::LoadFromMemory(std::span<const uint8_t> data) {
    TBitmap loaded;
    ReadBmp(data, loaded);
    // The format is copied directly rather than through SetPixelFormat, which skips its conversion
    // and its extra Changed; SetPixelData then sends the single notification.
    pixelFormat_ = loaded.pixelFormat_;
    SetPixelData(loaded.width_, loaded.height_, std::move(loaded.pixels_));
}

std::vector<uint8_t> TBitmap::SaveToMemory() const {
    return WriteBmp(*this, pixelFormat_ == pf32bit ? 32 : 24);
}

void TBitmap::Assign(const TGraphic& source) {
    if (&source == this) return;
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(&source)) {
        // Fields are set directly so that the only Changed comes from SetPixelData. When the
        // source is monochrome, SetPixelData also re-forces the copied pixels to black and white.
        pixelFormat_ = bitmap->pixelFormat_;
        transparentMode_ = bitmap->transparentMode_;
        transparentColor_ = bitmap->transparentColor_;
        TGraphic::SetTransparent(bitmap->Transparent());
        SetPixelData(bitmap->width_, bitmap->height_, bitmap->pixels_);
        return;
    }
    // Graphics that are not bitmaps are handled by the base class.
    TGraphic::Assign(source);
}

bool TBitmap::AssignTo(TGraphic& dest) const {
    if (auto* bitmap = dynamic_cast<TBitmap*>(&dest)) {
        bitmap->Assign(*this);
        return true;
    }
    return false;
}

std::unique_ptr<TBitmap> AllocPatternBitmap(TColor color1, TColor color2) {
    auto bitmap = std::make_unique<TBitmap>();
    const uint32_t c1 = ColorToRGB(color1), c2 = ColorToRGB(color2);
    std::vector<uint32_t> pixels(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels[size_t(y * 8 + x)] = ((x + y) & 1) ? c2 : c1;
    bitmap->SetPixelData(8, 8, std::move(pixels));
    return bitmap;
}
