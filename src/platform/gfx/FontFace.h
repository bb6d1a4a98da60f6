#pragma once
// A font rendered at one pixel size: the text metrics and the 256 glyphs of Windows-1251,
// each rendered once on first use and kept for the life of the process. Faces are shared by
// every font with the same name, height, weight and slant, and may be used from any thread.

#include "platform/gfx/Font.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One rendered character. The coverage bitmap (0 = untouched, 255 = full ink) has its
// top-left corner Left pixels right of the pen position and Top pixels above the baseline.
struct TGlyph {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int Advance = 0;
    const uint8_t* Coverage = nullptr;
};

struct TTextMetric {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};

class TFontFace {
  public:
    // The face for a font's attributes (underline and strike-out are drawn as lines and do
    // not select a face). Raises Exception when the system has no font at all.
    static TFontFace& Get(const std::string& name, int height, TFontStyles style);

    ~TFontFace();
    TFontFace(const TFontFace&) = delete;
    TFontFace& operator=(const TFontFace&) = delete;

    const TTextMetric& Metrics() const { return metrics_; }
    // Underline and strike-out bands: first row relative to the baseline (positive is
    // below it) and thickness in rows.
    int UnderlineOffset() const { return underlineOffset_; }
    int UnderlineThickness() const { return underlineThickness_; }
    int StrikeOutOffset() const { return strikeOutOffset_; }
    int StrikeOutThickness() const { return strikeOutThickness_; }

    const TGlyph& Glyph(unsigned char c) {
        if (!ready_[c].load(std::memory_order_acquire)) Render(c);
        return glyphs_[c];
    }
    int Advance(unsigned char c) { return Glyph(c).Advance; }

  private:
    struct Impl;
    TFontFace(const std::string& file, int index, bool embolden, int height);
    void Render(unsigned char c);

    std::unique_ptr<Impl> impl_;
    TTextMetric metrics_;
    int underlineOffset_ = 1;
    int underlineThickness_ = 1;
    int strikeOutOffset_ = -3;
    int strikeOutThickness_ = 1;
    std::array<TGlyph, 256> glyphs_{};
    std::array<std::vector<uint8_t>, 256> coverage_{};
    std::array<std::atomic<bool>, 256> ready_{};
};
