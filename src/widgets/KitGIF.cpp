#include "widgets/KitGIF.h"

#include "platform/gfx/BmpReader.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Format.h"
#include "widgets/VCLUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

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

// The codes of a frame: its data sub-blocks joined, read least-significant bit first. The
// data ends at a zero-length block or at the end of the bytes, a short last block giving
// what it holds; a code that the data cannot complete is not read.
class CodeReader {
  public:
    explicit CodeReader(std::span<const uint8_t> data) {
        bytes_.reserve(data.size() + kPadding);
        for (size_t pos = 1; pos < data.size();) {
            const size_t length = data[pos++];
            if (length == 0) break;
            const size_t count = std::min(length, data.size() - pos);
            bytes_.insert(bytes_.end(), data.begin() + ptrdiff_t(pos),
                          data.begin() + ptrdiff_t(pos + count));
            pos += count;
        }
        bitCount_ = uint64_t(bytes_.size()) * 8;
        // Eight readable bytes past the end let every code load one 64-bit word.
        bytes_.resize(bytes_.size() + kPadding, 0);
    }

    // How many bits the codes are read from.
    uint64_t BitCount() const { return bitCount_; }

    // The next code, or -1 when the data has run out.
    int Read(int width) {
        if (bitPos_ + uint64_t(width) > bitCount_) return -1;
        uint64_t word;
        std::memcpy(&word, bytes_.data() + (bitPos_ >> 3), sizeof word);
        const int code = int((word >> (bitPos_ & 7)) & ((1u << width) - 1));
        bitPos_ += uint64_t(width);
        return code;
    }

  private:
    static constexpr size_t kPadding = 8;
    std::vector<uint8_t> bytes_;
    uint64_t bitCount_ = 0;
    uint64_t bitPos_ = 0;
};

// Room behind a frame's decoded values for copying a short string eight bytes at a time.
constexpr size_t kCopySlack = 8;

// The most values that Codes codes can give: the k-th code's string is at most k values long
// (a code adds one entry, one value longer than the longest before it).
size_t MostValues(uint64_t codes) {
    return codes >= (uint64_t(1) << 32) ? SIZE_MAX : size_t(codes * (codes + 1) / 2);
}

// Decodes a frame's LZW data into palette values in decoding order (the low 8 bits of each;
// a frame's depth is at most 8), at most total of them; sets corrupted when the data was
// damaged. The values come in out, which holds no more than the data can give (so that what
// a frame costs follows its data, not the size it declares) and kCopySlack bytes more; returns
// how many were decoded. Each string is copied from where it was written before: entry e is
// the string of the code decoded before it, found at start[e], followed by the first value of
// the code after it, which the output holds right behind that string.
size_t DecodeLzw(std::span<const uint8_t> data, size_t total, std::vector<uint8_t>& out,
                 bool& corrupted) {
    constexpr int kTableSize = 4096;
    int codeSize = data[0];
    if (codeSize < 2 || codeSize > 9) {
        codeSize = std::clamp(codeSize, 2, 9);
        corrupted = true;
    }
    const int clear = 1 << codeSize, end = clear + 1;
    std::array<uint32_t, kTableSize> start; // where entry e's string lies in out
    std::array<uint16_t, kTableSize> length;
    std::fill_n(length.begin(), clear, uint16_t(1));

    CodeReader reader(data);
    total = std::min(total, MostValues(reader.BitCount() / uint64_t(codeSize + 1)));
    out.assign(total + kCopySlack, 0);
    size_t pos = 0, previous = 0; // the output so far; where the last code's string began
    int width = codeSize + 1, next = clear + 2, old = -1;
    while (pos < total) {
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
        if (code > next || (code == next && old < 0)) {
            corrupted = true;
            break;
        }
        if (old >= 0 && next < kTableSize) {
            start[size_t(next)] = uint32_t(previous);
            length[size_t(next)] = uint16_t(length[size_t(old)] + 1);
            if (++next == 1 << width && width < 12) ++width;
        }
        previous = pos;
        if (code < clear) {
            out[pos++] = uint8_t(code);
        } else {
            const size_t count = std::min<size_t>(length[size_t(code)], total - pos);
            const uint8_t* from = out.data() + start[size_t(code)];
            uint8_t* to = out.data() + pos;
            if (from + count > to) {
                // The string being made overlaps its own copy, one value behind.
                for (size_t i = 0; i < count; ++i)
                    to[i] = from[i];
            } else if (count <= kCopySlack) {
                // Most strings are short: one load and one store, whatever lies behind
                // them being written again by the next string.
                uint64_t word;
                std::memcpy(&word, from, sizeof word);
                std::memcpy(to, &word, sizeof word);
            } else {
                std::memcpy(to, from, count);
            }
            pos += count;
        }
        old = code;
    }
    return pos;
}

// The rows of a frame in the order they are decoded: top to bottom, or the four passes of an
// interlaced frame (every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd
// from 1).
std::vector<int> RowOrder(int height, bool interlaced) {
    std::vector<int> rows;
    rows.reserve(size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass])
            rows.push_back(y);
    return rows;
}

// A frame's bitmap: the colour table first in a palette of 2^depth entries, the rest grey;
// pixel values wider than the depth are masked; pixels left undecoded show entry 0. The
// pixels are filled with entry 0 in one pass, and the rows the codes reached are written over.
// It starts on a cache line: where its inner loop falls relative to the line moved its speed
// by 15% with code elsewhere in the program.
[[gnu::aligned(64)]] std::unique_ptr<TBitmap> DecodeFrame(const TGIFItem& item, bool interlaced,
                                                          bool& corrupted) {
    const int depth = BitmapDepth(item.BitsPerPixel);
    std::array<uint32_t, 256> colors;
    colors.fill(RGB(128, 128, 128));
    const int count = std::min(item.ColorTable.Count, 1 << depth);
    for (int i = 0; i < count; ++i)
        colors[size_t(i)] = item.ColorTable.Color(i);
    std::array<uint32_t, 256> palette; // by the value as decoded
    for (size_t v = 0; v < palette.size(); ++v)
        palette[v] = colors[v & ((1u << depth) - 1)];

    const size_t width = size_t(item.Width), height = size_t(item.Height);
    std::vector<uint8_t> values;
    const size_t decoded = DecodeLzw(item.ImageData, width * height, values, corrupted);
    std::vector<uint32_t> pixels(width * height, palette[0]);
    const std::vector<int> rows = RowOrder(item.Height, interlaced);
    for (size_t r = 0; width > 0 && r * width < decoded; ++r) {
        const uint8_t* from = values.data() + r * width;
        uint32_t* to = pixels.data() + size_t(rows[r]) * width;
        const size_t count = std::min(width, decoded - r * width);
        for (size_t x = 0; x < count; ++x)
            to[x] = palette[from[x]];
    }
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
