#pragma once
// TGIFImage: GIF pictures (versions 87a and 89a) as the picture container holds them.
// - Loading reads every frame's descriptor, colour table and compressed data, and decodes the
//   first frame at once; the other frames decode on first use. Only the current frame, the
//   first, is ever drawn.
// - Failures raise EInvalidGraphicOperation: "Unknown GIF version", "Unrecognized extension
//   block: %.2x", "Wrong number of colors; must be a power of 2" (a frame without any colour
//   table), "Stream read error" (the data ends inside a fixed-size block, or a block starts
//   with an unknown byte), and "GIF image is too large" for a frame beyond the size the BMP
//   reader accepts, refused before anything is allocated. A refused load leaves the image as
//   it was.
// - Damaged compressed data is no error: the frame is marked corrupted and shows what was
//   decoded (codes past the next free code stop the decoding; pixel values wider than the
//   bitmap's depth are masked).
// - A copy shares its source's colour tables and compressed data (they are never written once
//   read) and copies the decoded bitmaps.
// - The kit registers the extension "gif" with TPicture when the program starts, so every
//   picture loaded by name may be a GIF.
// The GIF writer is not built: SaveToMemory raises EInvalidGraphicOperation.

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphic.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

enum TGIFVersion : uint8_t { gvUnknown, gv87a, gv89a };

enum TExtensionKind : uint8_t {
    etPlainText = 0x01,
    etGraphicControl = 0xF9,
    etComment = 0xFE,
    etApplication = 0xFF,
};

// An extension block attached to a frame: a graphic control block (its one string holds the
// packed byte, the delay and the transparent index) or a comment (one string per sub-block).
struct TExtension {
    TExtensionKind Kind = etComment;
    std::vector<std::string> Data;
};

struct TGIFColorTable {
    int Count = 0;
    std::array<std::array<uint8_t, 3>, 256> Entries{}; // red, green, blue
    TColor Color(int index) const {
        return RGB(Entries[index][0], Entries[index][1], Entries[index][2]);
    }
};

// What an image shares with its copies.
struct TGIFData {
    int BitsPerPixel = 0; // of the global colour table, 0 without one
    int ColorResolution = 0;
    uint8_t AspectRatio = 0;
    TGIFColorTable ColorTable;
    std::vector<std::string> Comment;
};

// What a frame shares with its copies.
struct TGIFItem {
    int Width = 0;
    int Height = 0;
    int BitsPerPixel = 0; // 0 when the frame has no colour table at all
    TGIFColorTable ColorTable;
    // As read: the LZW minimum code size, then the data sub-blocks with their length bytes.
    std::vector<uint8_t> ImageData;
};

class TGIFImage;

class TGIFFrame {
  public:
    explicit TGIFFrame(TGIFImage* owner) : owner_(owner) {}

    // Decoded on first use; nullptr when the frame holds no compressed data. A frame without
    // a colour table raises "Wrong number of colors; must be a power of 2".
    const TBitmap* Bitmap() const;
    bool HasBitmap() const { return bitmap_ != nullptr; }

    const std::shared_ptr<const TGIFItem>& Item() const { return item_; }
    const std::vector<TExtension>& Extensions() const { return extensions_; }
    TPoint Origin() const { return origin_; }
    bool Interlaced() const { return interlaced_; }
    bool Corrupted() const { return corrupted_; }
    TColor TransparentColor() const { return transparentColor_; }
    int Delay() const { return delay_; } // milliseconds
    int Disposal() const { return disposal_; }
    bool LocalColorTable() const { return localColorTable_; }

    // Takes the other frame's shared data, a copy of its bitmap and of its last comment, and
    // works the owner's screen size out again.
    void Assign(const TGIFFrame& source);

  private:
    friend class TGIFImage;
    friend class TGIFReader;
    // The size the frame's bitmap has or will have: 0 x 0 without compressed data.
    TSize BitmapSize() const;

    TGIFImage* owner_;
    std::shared_ptr<const TGIFItem> item_ = std::make_shared<TGIFItem>();
    std::vector<TExtension> extensions_;
    TPoint origin_{};
    bool interlaced_ = false;
    mutable bool corrupted_ = false;
    TColor transparentColor_ = clNone;
    int delay_ = 0;
    int disposal_ = 0;
    bool localColorTable_ = false;
    mutable std::unique_ptr<TBitmap> bitmap_;
};

class TGIFImage : public TGraphic {
  public:
    // A new image draws transparently (Transparent is on).
    TGIFImage();
    ~TGIFImage() override;

    // Those of the current frame's bitmap, 0 while empty.
    int Width() const override;
    int Height() const override;
    // No frames, or a current frame without compressed data.
    bool Empty() const override;
    // The current frame's bitmap stretched over the rectangle, its origin on the logical
    // screen left out; with Transparent on, the pixels of its transparent colour are left out.
    void Draw(TCanvas& canvas, const TRect& rect) const override;
    // On only while switched on and some frame has a transparent colour.
    bool Transparent() const override;

    void LoadFromMemory(std::span<const uint8_t> data) override;
    std::vector<uint8_t> SaveToMemory() const override;
    // From another GIF image: shares its data and copies its frames (a frame that fails to
    // copy raises, and no further frames are copied). Anything else as the base does.
    void Assign(const TGraphic& source) override;
    // Into a GIF image the whole image; into any other picture the current frame's bitmap
    // (nothing for an empty image), a bitmap taking the frame's transparent colour.
    bool AssignTo(TGraphic& dest) const override;
    std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TGIFImage>(); }
    const char* ClassName() const override { return "TGIFImage"; }

    int Count() const { return int(frames_.size()); }
    const TGIFFrame& Frames(int index) const { return *frames_.at(size_t(index)); }
    int FrameIndex() const { return frameIndex_; } // -1 while empty
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    TColor BackgroundColor() const { return backgroundColor_; } // clNone when unknown
    int RepeatCount() const { return repeatCount_; }
    TGIFVersion Version() const { return version_; }
    const std::shared_ptr<const TGIFData>& Data() const { return data_; }

  private:
    friend class TGIFFrame;
    friend class TGIFReader;
    void UpdateScreenSize();
    const TGIFFrame* CurrentFrame() const {
        return frameIndex_ < 0 ? nullptr : frames_[size_t(frameIndex_)].get();
    }

    std::shared_ptr<const TGIFData> data_ = std::make_shared<TGIFData>();
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    std::vector<std::unique_ptr<TGIFFrame>> frames_;
    int frameIndex_ = -1;
    TColor backgroundColor_ = clNone;
    int repeatCount_ = 0;
    TGIFVersion version_ = gvUnknown;
};
