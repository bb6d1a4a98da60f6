#pragma once
// The font a canvas writes text with. Height in pixels: negative = the height of the
// characters themselves, positive = the height of the whole character cell; Size is the
// same in points at 96 pixels per inch.

#include "platform/gfx/Colors.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class TFontFace;

enum TFontStyle : uint8_t {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};
using TFontStyles = uint8_t;

// The character set a language's INI section names for its fonts. The program's text is
// Windows-1251 whatever the set; it is kept for the windows that read it back.
using TFontCharset = uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset RUSSIAN_CHARSET = 204;

class TFont {
  public:
    TFont() = default;
    // A copy takes the attributes, not the change handler.
    TFont(const TFont& other)
        : name_(other.name_), height_(other.height_), style_(other.style_), color_(other.color_),
          charset_(other.charset_) {}
    TFont& operator=(const TFont&) = delete;

    void Assign(const TFont& other);

    // Windows-1251 family name, as the program's forms and INI file give it.
    const std::string& Name() const { return name_; }
    void SetName(const std::string& value);
    int Height() const { return height_; }
    void SetHeight(int value);
    int Size() const;
    void SetSize(int value);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles value);
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    TFontCharset Charset() const { return charset_; }
    void SetCharset(TFontCharset value);

    // The rendered face for these attributes; looked up once and kept until they change.
    TFontFace& Face() const;

    std::function<void()> OnChange;

  private:
    void Changed();

    std::string name_ = "MS Sans Serif";
    int height_ = -11;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
    TFontCharset charset_ = DEFAULT_CHARSET;
    mutable std::atomic<TFontFace*> face_{nullptr};
};
