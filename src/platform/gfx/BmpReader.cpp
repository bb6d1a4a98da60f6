/*
 * Decodes BMP data into a TBitmap in three stages. ReadHeader parses and checks the information
 * header, Decode reads the colour table and finds the pixels, and Decoder expands plain, bit-field
 * or run-length pixel data into top-down rows. Every read from the input is bounds-checked and
 * throws EInvalidGraphic on failure. The target bitmap is touched only after decoding has
 * finished, so a refused picture leaves it as it was.
 */
#include "platform/gfx/BmpReader.h"

#include "platform/gfx/Bitmap.h"

#include <bit>
#include <optional>

namespace {

[[noreturn]] void Invalid() {
    throw EInvalidGraphic("Bitmap image is not valid");
}

uint32_t Get16(std::span<const uint8_t> d, size_t at) {
    // Values are little-endian, and a read that would pass the end throws before touching any
    // byte.
    if (at + 2 > d.size()) Invalid();
    return uint32_t(d[at]) | (uint32_t(d[at + 1]) << 8);
}

uint32_t Get32(std::span<const uint8_t> d, size_t at) {
    if (at + 4 > d.size()) Invalid();
    return uint32_t(d[at]) | (uint32_t(d[at + 1]) << 8) | (uint32_t(d[at + 2]) << 16) |
           (uint32_t(d[at + 3]) << 24);
}

// One colour channel given by a bit mask, scaled to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    explicit Channel(uint32_t m) : mask(m) {
        if (m) {
            // Worked example: mask 0x7C00 gives shift 10 and max 31, so a channel value of 31
            // scales to 255 and 16 scales to 16 × 255 / 31 = 131.
            shift = std::countr_zero(m);
            max = m >> shift;
        }
    }
    // A zero mask leaves max at 0, so that channel always reads as 0.
    uint32_t operator()(uint32_t v) const { return max ? ((v & mask) >> shift) * 255 / max : 0; }
};

struct Header {
    int64_t width = 0;
    int64_t height = 0; // rows
    bool topDown = false;
    uint32_t bpp = 0;
    uint32_t compression = 0;
    uint32_t masks[3] = {0, 0, 0};
    size_t tableAt = 0; // offset of the colour table within the header data
    size_t entrySize = 4;
    size_t colours = 0;
};

Header ReadHeader(std::span<const uint8_t> d) {
    Header h;
    const uint32_t size = Get32(d, 0);
    if (size == 12) {
        // The 12-byte header holds 16-bit width, height and bit count, has no compression field,
        // and uses 3-byte colour entries.
        h.width = Get16(d, 4);
        h.height = Get16(d, 6);
        h.bpp = Get16(d, 10);
        h.entrySize = 3;
        h.tableAt = 12;
        if (h.bpp > 8 && h.bpp != 24) Invalid();
    } else if (size == 40 || size == 52 || size == 56 || size == 108 || size == 124) {
        // Checks that the whole declared header is present before its fields are read.
        if (d.size() < size) Invalid();
        h.width = int32_t(Get32(d, 4));
        // Height is signed: a negative height marks top-down rows and is stored as a positive row
        // count. A negative width is left as it is and then fails PictureSizeAllowed.
        const int64_t height = int32_t(Get32(d, 8));
        h.topDown = height < 0;
        h.height = height < 0 ? -height : height;
        h.bpp = Get16(d, 14);
        h.compression = Get32(d, 16);
        const uint32_t used = Get32(d, 32);
        // A declared colour count above 256 is refused outright, even for pictures of more than 8
        // bits.
        if (used > 256) Invalid();
        h.colours = used;
        h.tableAt = size;
        if (h.compression == 3) {
            // A 40-byte header is followed by the three masks; longer ones hold them.
            for (int i = 0; i < 3; ++i)
                h.masks[i] = Get32(d, 40 + size_t(i) * 4);
            // After a 40-byte header the three masks take 12 further bytes, so the colour table
            // starts after them.
            if (size == 40) h.tableAt += 12;
        }
    } else {
        Invalid();
    }
    switch (h.bpp) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        Invalid();
    }
    // Compression 1 is accepted only with 8 bits (RLE8), 2 only with 4 bits (RLE4), and 3 (bit
    // fields) only with 16 or 32 bits.
    const bool fits = (h.compression == 0) || (h.compression == 1 && h.bpp == 8) ||
                      (h.compression == 2 && h.bpp == 4) ||
                      (h.compression == 3 && (h.bpp == 16 || h.bpp == 32));
    if (!fits) Invalid();
    if ((h.compression == 1 || h.compression == 2) && h.topDown) Invalid();
    if (!PictureSizeAllowed(h.width, h.height)) Invalid();
    if (h.bpp <= 8) {
        const size_t full = size_t(1) << h.bpp;
        // A count of 0 or one too large for the bit depth means a full table: 4 bits gives 16
        // entries.
        if (h.colours == 0 || h.colours > full) h.colours = full;
    }
    if (h.compression == 0 && h.bpp == 16)
        h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
    return h;
}

class Decoder {
  public:
    Decoder(const Header& h, std::vector<uint32_t> palette, std::span<const uint8_t> pixels)
        : h_(h), palette_(std::move(palette)), src_(pixels),
          out_(size_t(h.width) * size_t(h.height), palette_.empty() ? 0u : palette_[0]) {}

    std::vector<uint32_t> Run() {
        if (h_.compression == 1 || h_.compression == 2)
            Rle(h_.compression == 2);
        else
            Plain();
        return std::move(out_);
    }

  private:
    // An index beyond the palette gives black instead of reading past the table.
    uint32_t Indexed(uint32_t index) const { return index < palette_.size() ? palette_[index] : 0; }
    uint32_t* Row(int64_t fileRow) {
        // Bottom-up files are flipped: file row 0 of a 10-row bottom-up picture goes to output row
        // 9.
        const int64_t y = h_.topDown ? fileRow : h_.height - 1 - fileRow;
        return out_.data() + size_t(y) * size_t(h_.width);
    }

    void Plain() {
        // Each row is padded to a multiple of 4 bytes: width 5 at 24 bits uses 15 bytes, and its
        // stride is 16.
        const size_t stride = ((size_t(h_.width) * h_.bpp + 31) / 32) * 4;
        const size_t used = (size_t(h_.width) * h_.bpp + 7) / 8;
        // One check up front covers every read in the loop; the last row needs only its used
        // bytes, not its padding.
        if (h_.height > 0 && h_.width > 0 && stride * size_t(h_.height - 1) + used > src_.size())
            Invalid();
        const Channel r(h_.masks[0]), g(h_.masks[1]), b(h_.masks[2]);
        for (int64_t row = 0; row < h_.height && h_.width > 0; ++row) {
            const uint8_t* s = src_.data() + stride * size_t(row);
            uint32_t* d = Row(row);
            for (int64_t x = 0; x < h_.width; ++x) {
                switch (h_.bpp) {
                case 1:
                    // 1-bit rows take the most significant bit first, and 4-bit rows take the high
                    // nibble first.
                    d[x] = Indexed((s[x >> 3] >> (7 - (x & 7))) & 1);
                    break;
                case 4:
                    d[x] = Indexed((s[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
                    break;
                case 8:
                    d[x] = Indexed(s[x]);
                    break;
                case 16: {
                    const uint32_t v = uint32_t(s[2 * x]) | (uint32_t(s[2 * x + 1]) << 8);
                    d[x] = RGB(uint8_t(r(v)), uint8_t(g(v)), uint8_t(b(v)));
                    break;
                }
                case 24:
                    // 24-bit pixels are stored as blue, green, red.
                    d[x] = RGB(s[3 * x + 2], s[3 * x + 1], s[3 * x]);
                    break;
                case 32: {
                    const uint8_t* p = s + 4 * x;
                    if (h_.compression == 3) {
                        const uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) |
                                           (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
                        d[x] = RGB(uint8_t(r(v)), uint8_t(g(v)), uint8_t(b(v)));
                    } else {
                        // Without bit fields, the bytes of a 32-bit pixel are blue, green, red and
                        // an unused byte.
                        d[x] = RGB(p[2], p[1], p[0]);
                    }
                    break;
                }
                }
            }
        }
    }

    uint8_t Next() {
        if (pos_ >= src_.size()) Invalid();
        return src_[pos_++];
    }

    void Put(int64_t x, int64_t row, uint32_t index) {
        // Pixels beyond the width or the height are dropped rather than wrapped onto the next
        // line.
        if (x < h_.width && row < h_.height) Row(row)[x] = Indexed(index);
    }

    // Run-length coded pixels: encoded runs of one value, end-of-line, end-of-bitmap and delta
    // escapes, and absolute-mode runs of values as they are; a stream that ends between two
    // commands keeps what was decoded.
    void Rle(bool nibbles) {
        int64_t x = 0, row = 0;
        // Decoding stops at the end of the data or once the row passes the last one; Next throws
        // when a command's second byte is missing.
        while (pos_ < src_.size() && row < h_.height) {
            const uint8_t count = Next();
            const uint8_t value = Next();
            if (count > 0) {
                for (int i = 0; i < count; ++i, ++x)
                    Put(x, row, nibbles ? ((i & 1) ? value & 15 : value >> 4) : value);
                continue;
            }
            if (value == 0) {
                x = 0;
                ++row;
            } else if (value == 1) {
                return;
            } else if (value == 2) {
                // A delta escape moves right by the first byte and down by the second.
                x += Next();
                row += Next();
            } else {
                // An absolute run of value pixels follows the escape. RLE4 packs two pixels per
                // byte, so 5 pixels take 3 bytes.
                const size_t bytes = nibbles ? (size_t(value) + 1) / 2 : value;
                if (pos_ + bytes > src_.size()) Invalid();
                for (int i = 0; i < value; ++i, ++x) {
                    const uint8_t b = src_[pos_ + (nibbles ? size_t(i / 2) : size_t(i))];
                    Put(x, row, nibbles ? ((i & 1) ? b & 15 : b >> 4) : b);
                }
                // Absolute data is padded to an even byte count, so 3 bytes are consumed as 4.
                pos_ += bytes + (bytes & 1);
            }
        }
    }

    const Header& h_;
    std::vector<uint32_t> palette_;
    std::span<const uint8_t> src_;
    size_t pos_ = 0;
    std::vector<uint32_t> out_;
};

// pixelsAt: where the pixels start within dib, or nothing when they follow the table.
void Decode(std::span<const uint8_t> dib, std::optional<size_t> pixelsAt, TBitmap& bitmap) {
    const Header h = ReadHeader(dib);
    // The whole colour table must lie inside the data before any entry is read.
    if (h.tableAt + h.colours * h.entrySize > dib.size()) Invalid();
    std::vector<uint32_t> palette(h.colours);
    for (size_t i = 0; i < h.colours; ++i) {
        const uint8_t* e = dib.data() + h.tableAt + i * h.entrySize;
        // Colour entries are stored blue, green, red; a 4-byte entry's fourth byte is skipped.
        palette[i] = RGB(e[2], e[1], e[0]);
    }
    // The table is used only to find where the pixels start; pictures of more than 8 bits are
    // decoded without a palette.
    if (h.bpp > 8) palette.clear();
    const size_t at = pixelsAt.value_or(h.tableAt + h.colours * h.entrySize);
    if (at > dib.size()) Invalid();
    Decoder decoder(h, std::move(palette), dib.subspan(at));
    std::vector<uint32_t> pixels = decoder.Run();
    // 32-bit pictures become pf32bit so they save back at 32 bits; all others, palette pictures
    // included, become pf24bit.
    bitmap.SetPixelFormat(h.bpp == 32 ? pf32bit : pf24bit);
    bitmap.SetPixelData(int(h.width), int(h.height), std::move(pixels));
}

} // namespace

void ReadBmp(std::span<const uint8_t> data, TBitmap& bitmap) {
    if (data.size() < 14 || data[0] != 'B' || data[1] != 'M') Invalid();
    const uint32_t offset = Get32(data, 10);
    // An offset of 0 means the pixels follow the table. Any other offset must lie past the 14-byte
    // file header plus the smallest 12-byte information header, and within the file.
    if (offset != 0 && (offset < 14 + 12 || offset > data.size())) Invalid();
    const std::span<const uint8_t> dib = data.subspan(14);
    // The file offset counts from the start of the file, so 14 is subtracted to make it relative
    // to the information header.
    Decode(dib, offset ? std::optional<size_t>(offset - 14) : std::nullopt, bitmap);
}

void ReadDib(std::span<const uint8_t> data, TBitmap& bitmap) {
    Decode(data, std::nullopt, bitmap);
}
