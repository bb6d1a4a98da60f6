#include "platform/gfx/Font.h"

#include "platform/gfx/FontFace.h"

void TFont::Changed() {
    face_.store(nullptr, std::memory_order_relaxed);
    if (OnChange) OnChange();
}

void TFont::Assign(const TFont& other) {
    if (name_ == other.name_ && height_ == other.height_ && style_ == other.style_ &&
        color_ == other.color_ && charset_ == other.charset_)
        return;
    name_ = other.name_;
    height_ = other.height_;
    style_ = other.style_;
    color_ = other.color_;
    charset_ = other.charset_;
    Changed();
}

void TFont::SetName(const std::string& value) {
    if (name_ == value) return;
    name_ = value;
    Changed();
}

void TFont::SetHeight(int value) {
    if (height_ == value) return;
    height_ = value;
    Changed();
}

// Points and pixels at 96 pixels per inch, rounded half away from zero as the platform's
// integer scaling does.
static int ScaleRounded(int value, int mul, int div) {
    const long long n = static_cast<long long>(value) * mul;
    return static_cast<int>(n >= 0 ? (n + div / 2) / div : -((-n + div / 2) / div));
}

int TFont::Size() const {
    return -ScaleRounded(height_, 72, 96);
}

void TFont::SetSize(int value) {
    SetHeight(-ScaleRounded(value, 96, 72));
}

void TFont::SetStyle(TFontStyles value) {
    if (style_ == value) return;
    style_ = value;
    Changed();
}

void TFont::SetColor(TColor value) {
    if (color_ == value) return;
    color_ = value;
    // The colour is not part of the face: keep the looked-up face.
    if (OnChange) OnChange();
}

void TFont::SetCharset(TFontCharset value) {
    if (charset_ == value) return;
    charset_ = value;
    // Text is Windows-1251 whatever the character set: the face stays.
    if (OnChange) OnChange();
}

TFontFace& TFont::Face() const {
    TFontFace* face = face_.load(std::memory_order_relaxed);
    if (!face) {
        face = &TFontFace::Get(name_, height_, style_);
        face_.store(face, std::memory_order_relaxed);
    }
    return *face;
}
