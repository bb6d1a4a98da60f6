#include "widgets/KitGIF.h"

#include "platform/gfx/BmpReader.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Format.h"
#include "widgets/VCLUtils.h"

#include <algorithm>
#include <cctype>

namespace {

[[noreturn]] void ReadError() {
    throw EInvalidGraphicOperation("Stream read error");
}

[[noreturn]] void WrongColorCount() {
    throw EInvalidGraphicOperation("Wrong number of colors; must be a power of 2");
}

// Bits per pixel of the bitmap a frame decodes into.
int BitmapDepth(int bitsPerPixel) {
    if (bitsPerPixel == 1) return 1;
    if (bitsPerPixel >= 2 && bitsPerPixel <= 4) return 4;
    if (bitsPerPixel >= 5 && bitsPerPixel <= 8) return 8;
    WrongColorCount();
}

bool SameText(std::span<const uint8_t> bytes, const char* text) {
    for (size_t i = 0; i < bytes.size(); ++i)
        if (std::tolower(bytes[i]) != text[i]) return false;
    return true;
}

// Reads codes least-significant bit first across the data sub-blocks of a frame; the data
// ends at a zero-length block or at the end of the bytes, a short last block giving what it
// holds.
class CodeReader {
  public:
    explicit CodeReader(std::span<const uint8_t> data) : data_(data) {}

    // The next code, or -1 when the data has run out.
    int Read(int width) {
        while (bitCount_ < width) {
            if (pos_ == blockEnd_) {
                if (pos_ >= data_.size()) return -1;
                const size_t length = data_[pos_++];
                blockEnd_ = std::min(pos_ + length, data_.size());
                if (pos_ == blockEnd_) return -1;
            }
            bits_ |= uint32_t(data_[pos_++]) << bitCount_;
            bitCount_ += 8;
        }
        const int code = int(bits_ & ((1u << width) - 1));
        bits_ >>= width;
        bitCount_ -= width;
        return code;
    }

  private:
    std::span<const uint8_t> data_;
    size_t pos_ = 1; // past the minimum code size
    size_t blockEnd_ = 1;
    uint32_t bits_ = 0;
    int bitCount_ = 0;
};

// Places decoded pixels row by row, in the four passes of an interlaced frame.
class PixelWriter {
  public:
    PixelWriter(std::vector<uint32_t>& pixels, int width, int height, bool interlaced,
                const std::array<uint32_t, 256>& palette, uint32_t mask)
        : pixels_(pixels), width_(width), height_(height), interlaced_(interlaced),
          palette_(palette), mask_(mask), done_(width == 0 || height == 0) {}

    bool Done() const { return done_; }

    void Put(uint32_t value) {
        pixels_[size_t(y_) * size_t(width_) + size_t(x_)] = palette_[value & mask_];
        if (++x_ == width_) {
            x_ = 0;
            NextRow();
        }
    }

  private:
    void NextRow() {
        if (!interlaced_) {
            done_ = ++y_ == height_;
            return;
        }
        static constexpr int kStart[4] = {0, 4, 2, 1};
        static constexpr int kStep[4] = {8, 8, 4, 2};
        y_ += kStep[pass_];
        while (y_ >= height_) {
            if (++pass_ == 4) {
                done_ = true;
                return;
            }
            y_ = kStart[pass_];
        }
    }

    std::vector<uint32_t>& pixels_;
    int width_;
    int height_;
    bool interlaced_;
    const std::array<uint32_t, 256>& palette_;
    uint32_t mask_;
    bool done_;
    int x_ = 0;
    int y_ = 0;
    int pass_ = 0;
};

// Decodes a frame's LZW data into the pixels through the palette; returns whether the data
// was damaged.
bool DecodeLzw(std::span<const uint8_t> data, PixelWriter& out) {
    constexpr int kTableSize = 4096;
    bool corrupted = false;
    int codeSize = data[0];
    if (codeSize < 2 || codeSize > 9) {
        codeSize = std::clamp(codeSize, 2, 9);
        corrupted = true;
    }
    const int clear = 1 << codeSize, end = clear + 1;
    // Entry c is entry prefix[c] followed by suffix[c]; first[c] is its first value.
    std::array<uint16_t, kTableSize> prefix{}, suffix{}, first{}, length{};
    for (int c = 0; c < clear; ++c) {
        suffix[size_t(c)] = first[size_t(c)] = uint16_t(c);
        length[size_t(c)] = 1;
    }
    std::array<uint16_t, kTableSize> string{};

    CodeReader reader(data);
    int width = codeSize + 1, next = clear + 2, old = -1;
    while (!out.Done()) {
        const int code = reader.Read(width);
        if (code < 0 || code == end) break;
        if (code == clear) {
            width = codeSize + 1;
            next = clear + 2;
            old = -1;
            continue;
        }
        // A code may name an entry already made, or the one being made (a value followed
        // by a string that starts with it); anything further is damage.
        if (code > next || (code == next && old < 0)) return true;
        if (old >= 0 && next < kTableSize) {
            const auto entry = size_t(next);
            prefix[entry] = uint16_t(old);
            suffix[entry] = first[code == next ? size_t(old) : size_t(code)];
            first[entry] = first[size_t(old)];
            length[entry] = uint16_t(length[size_t(old)] + 1);
            if (++next == 1 << width && width < 12) ++width;
        }
        const int count = length[size_t(code)];
        int c = code;
        for (int i = count - 1; i >= 0; --i) {
            string[size_t(i)] = suffix[size_t(c)];
            c = prefix[size_t(c)];
        }
        for (int i = 0; i < count && !out.Done(); ++i)
            out.Put(string[size_t(i)]);
        old = code;
    }
    return corrupted;
}

// A frame's bitmap: the colour table first in a palette of 2^depth entries, the rest grey;
// pixels left undecoded show entry 0.
std::unique_ptr<TBitmap> DecodeFrame(const TGIFItem& item, bool interlaced, bool& corrupted) {
    const int depth = BitmapDepth(item.BitsPerPixel);
    std::array<uint32_t, 256> palette;
    palette.fill(RGB(128, 128, 128));
    const int colours = std::min(item.ColorTable.Count, 1 << depth);
    for (int i = 0; i < colours; ++i)
        palette[size_t(i)] = item.ColorTable.Color(i);

    std::vector<uint32_t> pixels(size_t(item.Width) * size_t(item.Height), palette[0]);
    PixelWriter out(pixels, item.Width, item.Height, interlaced, palette, (1u << depth) - 1);
    if (DecodeLzw(item.ImageData, out)) corrupted = true;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelData(item.Width, item.Height, std::move(pixels));
    return bitmap;
}

} // namespace

// Parses a GIF file into an image; raises at the first block that does not hold together.
class TGIFReader {
  public:
    TGIFReader(std::span<const uint8_t> data, TGIFImage& image) : data_(data), image_(image) {}

    void Read() {
        const std::span<const uint8_t> signature = Bytes(6);
        if (!SameText(signature.first(3), "gif")) UnknownVersion();
        if (SameText(signature.last(3), "87a"))
            image_.version_ = gv87a;
        else if (SameText(signature.last(3), "89a"))
            image_.version_ = gv89a;
        else
            UnknownVersion();

        auto data = std::make_shared<TGIFData>();
        image_.screenWidth_ = Word();
        image_.screenHeight_ = Word();
        const uint8_t packed = Byte();
        const uint8_t background = Byte();
        data->AspectRatio = Byte();
        data->ColorResolution = ((packed >> 4) & 7) + 1;
        if (packed & 0x80) {
            data->BitsPerPixel = (packed & 7) + 1;
            ReadColorTable(data->ColorTable, data->BitsPerPixel);
            if (background < data->ColorTable.Count)
                image_.backgroundColor_ = data->ColorTable.Color(background);
        }
        image_.data_ = data;

        uint8_t separator = Separator();
        while (separator != 0 && separator != ';' && pos_ < data_.size()) {
            std::vector<TExtension> gathered;
            while (separator == '!') {
                ReadExtension(gathered);
                separator = Separator();
            }
            if (separator == ',') {
                ReadFrame(std::move(gathered), *data);
                separator = Separator();
                if (separator != '!' && separator != ',' && separator != ';') separator = 0;
            } else {
                if (data->Comment.empty())
                    for (const TExtension& e : gathered)
                        if (e.Kind == etComment)
                            data->Comment.insert(data->Comment.end(), e.Data.begin(), e.Data.end());
                if (separator != 0 && separator != ';') ReadError();
            }
        }
        if (!image_.frames_.empty()) {
            image_.frameIndex_ = 0;
            image_.frames_[0]->Bitmap();
        }
    }

  private:
    [[noreturn]] static void UnknownVersion() {
        throw EInvalidGraphicOperation("Unknown GIF version");
    }

    std::span<const uint8_t> Bytes(size_t count) {
        if (data_.size() - pos_ < count) ReadError();
        const std::span<const uint8_t> bytes = data_.subspan(pos_, count);
        pos_ += count;
        return bytes;
    }
    uint8_t Byte() { return Bytes(1)[0]; }
    int Word() {
        const std::span<const uint8_t> b = Bytes(2);
        return b[0] | (b[1] << 8);
    }

    // Zero bytes are skipped; the end of the data counts as the trailer.
    uint8_t Separator() {
        while (pos_ < data_.size() && data_[pos_] == 0)
            ++pos_;
        return pos_ < data_.size() ? data_[pos_++] : uint8_t(';');
    }

    void ReadColorTable(TGIFColorTable& table, int bitsPerPixel) {
        table.Count = 1 << bitsPerPixel;
        const std::span<const uint8_t> bytes = Bytes(size_t(table.Count) * 3);
        for (int i = 0; i < table.Count; ++i)
            for (size_t k = 0; k < 3; ++k)
                table.Entries[size_t(i)][k] = bytes[size_t(i) * 3 + k];
    }

    // Length-prefixed blocks up to a zero length or the end of the data.
    std::vector<std::string> SubBlocks() {
        std::vector<std::string> blocks;
        while (pos_ < data_.size()) {
            const size_t length = Byte();
            if (length == 0) break;
            const std::span<const uint8_t> bytes = Bytes(length);
            blocks.emplace_back(bytes.begin(), bytes.end());
        }
        return blocks;
    }

    void ReadExtension(std::vector<TExtension>& gathered) {
        const uint8_t label = Byte();
        switch (label) {
        case etGraphicControl: {
            const std::span<const uint8_t> block = Bytes(6);
            // The size byte and the terminator are left out.
            gathered.push_back(
                {etGraphicControl, {std::string(block.begin() + 1, block.end() - 1)}});
            break;
        }
        case etComment:
            gathered.push_back({etComment, SubBlocks()});
            break;
        case etPlainText:
            Bytes(13);
            SubBlocks();
            gathered.clear();
            break;
        case etApplication: {
            const std::span<const uint8_t> block = Bytes(12);
            const std::vector<std::string> blocks = SubBlocks();
            const std::string id(block.begin() + 1, block.end());
            if ((id == "NETSCAPE2.0" || id == "ANIMEXTS1.0") && !blocks.empty() &&
                blocks[0].size() >= 3 && blocks[0][0] == 1) {
                const int count = uint8_t(blocks[0][1]) | (uint8_t(blocks[0][2]) << 8);
                image_.repeatCount_ = std::min(count, 30000);
            }
            break;
        }
        default:
            throw EInvalidGraphicOperation(Format("Unrecognized extension block: %.2x", {label}));
        }
    }

    void ReadFrame(std::vector<TExtension> extensions, const TGIFData& data) {
        auto frame = std::make_unique<TGIFFrame>(&image_);
        auto item = std::make_shared<TGIFItem>();
        item->BitsPerPixel = data.BitsPerPixel;
        frame->origin_.X = Word();
        frame->origin_.Y = Word();
        item->Width = Word();
        item->Height = Word();
        const uint8_t packed = Byte();
        frame->interlaced_ = (packed & 0x40) != 0;
        if (packed & 0x80) {
            frame->localColorTable_ = true;
            item->BitsPerPixel = (packed & 7) + 1;
            ReadColorTable(item->ColorTable, item->BitsPerPixel);
        } else {
            item->ColorTable = data.ColorTable;
        }
        if (item->Width == 0) item->Width = image_.screenWidth_;
        if (item->Height == 0) item->Height = image_.screenHeight_;
        if (!PictureSizeAllowed(item->Width, item->Height))
            throw EInvalidGraphicOperation("GIF image is too large");
        frame->corrupted_ = !ReadImageData(item->ImageData);
        frame->item_ = std::move(item);

        for (const TExtension& e : extensions) {
            if (e.Kind != etGraphicControl) continue;
            const std::string& block = e.Data[0];
            const uint8_t flags = uint8_t(block[0]);
            const int delay = uint8_t(block[1]) | (uint8_t(block[2]) << 8);
            const uint8_t index = uint8_t(block[3]);
            if (!(flags & 1))
                frame->transparentColor_ = clNone;
            else if (index < frame->item_->ColorTable.Count)
                frame->transparentColor_ = frame->item_->ColorTable.Color(index);
            frame->delay_ = std::max(frame->delay_, delay * 10);
            frame->disposal_ = (flags >> 2) & 7;
        }
        frame->extensions_ = std::move(extensions);
        image_.frames_.push_back(std::move(frame));
    }

    // The minimum code size and the sub-blocks as they stand, up to the zero-length block;
    // false when the data ends before it.
    bool ReadImageData(std::vector<uint8_t>& store) {
        if (pos_ == data_.size()) return false;
        store.push_back(data_[pos_++]);
        while (pos_ < data_.size()) {
            const size_t length = data_[pos_++];
            if (length == 0) return true;
            const size_t count = std::min(length, data_.size() - pos_);
            store.push_back(uint8_t(length));
            store.insert(store.end(), data_.begin() + ptrdiff_t(pos_),
                         data_.begin() + ptrdiff_t(pos_ + count));
            pos_ += count;
            if (count < length) return false;
        }
        return false;
    }

    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    TGIFImage& image_;
};

TSize TGIFFrame::BitmapSize() const {
    if (bitmap_) return TSize{bitmap_->Width(), bitmap_->Height()};
    if (item_->ImageData.empty()) return TSize{};
    BitmapDepth(item_->BitsPerPixel);
    return TSize{item_->Width, item_->Height};
}

const TBitmap* TGIFFrame::Bitmap() const {
    if (!bitmap_ && !item_->ImageData.empty())
        bitmap_ = DecodeFrame(*item_, interlaced_, corrupted_);
    return bitmap_.get();
}

void TGIFFrame::Assign(const TGIFFrame& source) {
    item_ = source.item_;
    origin_ = source.origin_;
    interlaced_ = source.interlaced_;
    bitmap_.reset();
    if (source.bitmap_) {
        bitmap_ = std::make_unique<TBitmap>();
        bitmap_->Assign(*source.bitmap_);
    }
    transparentColor_ = source.transparentColor_;
    delay_ = source.delay_;
    disposal_ = source.disposal_;
    corrupted_ = source.corrupted_;
    // Only the comment is carried over: the graphic control's values are copied above.
    const auto comment = std::find_if(source.extensions_.rbegin(), source.extensions_.rend(),
                                      [](const TExtension& e) { return e.Kind == etComment; });
    if (comment != source.extensions_.rend() && !comment->Data.empty())
        extensions_.push_back(*comment);
    owner_->UpdateScreenSize();
}

TGIFImage::TGIFImage() {
    SetTransparent(true);
}

TGIFImage::~TGIFImage() = default;

void TGIFImage::UpdateScreenSize() {
    // Worked out from the frames' descriptors rather than by decoding them, which gives the
    // same sizes and errors without holding every frame's pixels at once.
    int width = 0, height = 0;
    for (const auto& frame : frames_) {
        const TSize size = frame->BitmapSize();
        width = std::max(width, frame->origin_.X + size.cx);
        height = std::max(height, frame->origin_.Y + size.cy);
    }
    screenWidth_ = std::min(width, 0xFFFF);
    screenHeight_ = std::min(height, 0xFFFF);
}

int TGIFImage::Width() const {
    const TGIFFrame* frame = CurrentFrame();
    const TBitmap* bitmap = frame ? frame->Bitmap() : nullptr;
    return bitmap ? bitmap->Width() : 0;
}

int TGIFImage::Height() const {
    const TGIFFrame* frame = CurrentFrame();
    const TBitmap* bitmap = frame ? frame->Bitmap() : nullptr;
    return bitmap ? bitmap->Height() : 0;
}

bool TGIFImage::Empty() const {
    const TGIFFrame* frame = CurrentFrame();
    return !frame || (!frame->bitmap_ && frame->item_->ImageData.empty());
}

bool TGIFImage::Transparent() const {
    return TGraphic::Transparent() &&
           std::any_of(frames_.begin(), frames_.end(),
                       [](const auto& f) { return f->transparentColor_ != clNone; });
}

void TGIFImage::Draw(TCanvas& canvas, const TRect& rect) const {
    const TGIFFrame* frame = CurrentFrame();
    const TBitmap* bitmap = frame ? frame->Bitmap() : nullptr;
    if (!bitmap || bitmap->Empty() || rect.Width() <= 0 || rect.Height() <= 0) return;
    if (TGraphic::Transparent() && frame->transparentColor_ != clNone)
        StretchTransparent(canvas, *bitmap, rect.Left, rect.Top, rect.Width(), rect.Height(), 0, 0,
                           bitmap->Width(), bitmap->Height(), frame->transparentColor_);
    else
        canvas.StretchBlt(rect, *bitmap, TRect{0, 0, bitmap->Width(), bitmap->Height()},
                          canvas.CopyMode);
}

void TGIFImage::LoadFromMemory(std::span<const uint8_t> data) {
    TGIFImage loaded;
    TGIFReader(data, loaded).Read();
    data_ = std::move(loaded.data_);
    screenWidth_ = loaded.screenWidth_;
    screenHeight_ = loaded.screenHeight_;
    frames_ = std::move(loaded.frames_);
    for (auto& frame : frames_)
        frame->owner_ = this;
    frameIndex_ = loaded.frameIndex_;
    backgroundColor_ = loaded.backgroundColor_;
    repeatCount_ = loaded.repeatCount_;
    version_ = loaded.version_;
    Changed();
}

std::vector<uint8_t> TGIFImage::SaveToMemory() const {
    throw EInvalidGraphicOperation("GIF images cannot be saved");
}

void TGIFImage::Assign(const TGraphic& source) {
    if (&source == this) return;
    const auto* gif = dynamic_cast<const TGIFImage*>(&source);
    if (!gif) {
        TGraphic::Assign(source);
        return;
    }
    data_ = gif->data_;
    version_ = gif->version_;
    backgroundColor_ = gif->backgroundColor_;
    repeatCount_ = gif->repeatCount_;
    frames_.clear();
    frameIndex_ = -1;
    for (const auto& sourceFrame : gif->frames_) {
        auto frame = std::make_unique<TGIFFrame>(this);
        frame->Assign(*sourceFrame);
        frame->localColorTable_ = sourceFrame->localColorTable_;
        frames_.push_back(std::move(frame));
    }
    screenWidth_ = gif->screenWidth_;
    screenHeight_ = gif->screenHeight_;
    frameIndex_ = gif->frameIndex_;
    Changed();
}

bool TGIFImage::AssignTo(TGraphic& dest) const {
    if (auto* gif = dynamic_cast<TGIFImage*>(&dest)) {
        gif->Assign(*this);
        return true;
    }
    if (Empty()) {
        dest.Assign(TBitmap());
        return true;
    }
    const TGIFFrame& frame = *CurrentFrame();
    dest.Assign(*frame.Bitmap());
    if (auto* bitmap = dynamic_cast<TBitmap*>(&dest); bitmap && frame.transparentColor_ != clNone) {
        bitmap->SetTransparentColor(frame.transparentColor_);
        bitmap->SetTransparent(true);
    }
    return true;
}

// The kit's picture kinds are known from the start of every program that links the kit (the
// build keeps this unit in all of them).
extern "C" {
bool tav_kit_gif_registered = [] {
    TPicture::RegisterFileFormat("gif", "GIF Image", [] { return std::make_unique<TGIFImage>(); });
    return true;
}();
}
