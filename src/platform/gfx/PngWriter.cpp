/*
 * Encodes a bitmap as an 8-bit RGB PNG in memory with libpng, whose write callback appends to a
 * vector. SavePngToFile writes those bytes to a file.
 */
#include "platform/gfx/PngWriter.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Files.h"

#include <csetjmp>
#include <png.h>

namespace {

// The io pointer is the output vector handed to png_set_write_fn.
void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing is buffered outside the vector, so there is nothing to flush.
void Flush(png_structp) {}

} // namespace

std::vector<uint8_t> EncodePng(const TBitmap& bitmap) {
    if (bitmap.Empty()) throw EInvalidGraphicOperation("Cannot save an empty picture as PNG");
    const int width = bitmap.Width(), height = bitmap.Height();
    // The pixels are repacked three bytes each, without the fourth byte, and rows holds one
    // pointer per row into that buffer.
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = bitmap.ScanLine(y);
        uint8_t* dst = rgb.data() + size_t(y) * size_t(width) * 3;
        rows[size_t(y)] = dst;
        for (int x = 0; x < width; ++x) {
            dst[3 * x] = GetRValue(src[x]);
            dst[3 * x + 1] = GetGValue(src[x]);
            dst[3 * x + 2] = GetBValue(src[x]);
        }
    }
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) throw EOutOfMemory("Out of memory");
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any later error; the structures are freed and the error becomes an
    // exception.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        throw EInvalidGraphicOperation("The picture cannot be encoded as PNG");
    }
    png_set_write_fn(png, &out, Append, Flush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void SavePngToFile(const TBitmap& bitmap, const std::string& fileName) {
    WriteWholeFile(fileName, EncodePng(bitmap));
}
