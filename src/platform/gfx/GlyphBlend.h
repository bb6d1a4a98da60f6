#pragma once
// Inside the canvas: blending a glyph's coverage into 32-bit pixels 0x00RRGGBB. A coverage of
// 255 sets the colour, 0 leaves the pixel as it is (its fourth byte too), anything between
// mixes colour and pixel and clears the fourth byte. Colours are device colours, with a zero
// fourth byte. The four-pixel step has a vector form where the processor has SSE2 and a plain
// one everywhere, which give the same pixels; TCanvas uses the vector one where it can.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glyph_blend {

// The colour s over the pixel d at coverage a (0..255), taken to 0..256 so that 255 gives s.
inline uint32_t Blend(uint32_t s, uint32_t d, unsigned a) {
    a += a >> 7;
    const uint32_t rb = (((s & 0xFF00FF) * a + (d & 0xFF00FF) * (256 - a)) >> 8) & 0xFF00FF;
    const uint32_t g = (((s & 0x00FF00) * a + (d & 0x00FF00) * (256 - a)) >> 8) & 0x00FF00;
    return rb | g;
}

// One pixel of a glyph row.
inline void BlendPixel(uint32_t* p, unsigned coverage, uint32_t color) {
    if (coverage == 255)
        *p = color;
    else if (coverage != 0)
        *p = Blend(color, *p, coverage);
}

// Four pixels of a glyph row, one at a time.
inline void BlendFourPlain(uint32_t* p, const uint8_t* coverage, uint32_t color) {
    for (int k = 0; k < 4; ++k)
        BlendPixel(p + k, coverage[k], color);
}

#if defined(__SSE2__)
// Four pixels of a glyph row at once. Every channel's s * a + d * (256 - a) stays below 65536,
// so 16-bit lanes give Blend's results exactly; a = 0 and a = 256 give the pixel and the
// colour. Blend clears the fourth byte, which an untouched pixel keeps.
inline void BlendFourVector(uint32_t* p, const uint8_t* coverage, uint32_t color) {
    uint32_t four;
    std::memcpy(&four, coverage, sizeof four);
    const __m128i zero = _mm_setzero_si128();
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i a8 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), zero);
    __m128i a = _mm_unpacklo_epi16(a8, a8);
    a = _mm_add_epi16(a, _mm_srli_epi16(a, 7));
    const __m128i aLow = _mm_unpacklo_epi32(a, a), aHigh = _mm_unpackhi_epi32(a, a);
    const __m128i full = _mm_set1_epi16(256);
    const __m128i s = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(color)), zero);
    const __m128i sWide = _mm_unpacklo_epi64(s, s);
    auto mix = [&](__m128i dHalf, __m128i aHalf) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(sWide, aHalf),
                                            _mm_mullo_epi16(dHalf, _mm_sub_epi16(full, aHalf))),
                              8);
    };
    const __m128i mixed = _mm_packus_epi16(mix(_mm_unpacklo_epi8(d, zero), aLow),
                                           mix(_mm_unpackhi_epi8(d, zero), aHigh));
    const __m128i untouched = _mm_cmpeq_epi32(_mm_unpacklo_epi16(a8, zero), zero);
    const __m128i rgb = _mm_set1_epi32(0xFFFFFF);
    const __m128i result =
        _mm_or_si128(_mm_and_si128(mixed, rgb), _mm_and_si128(_mm_andnot_si128(rgb, d), untouched));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), result);
}
#endif

// Four pixels of a glyph row, skipped at once where the glyph does not cover them.
inline void BlendFour(uint32_t* p, const uint8_t* coverage, uint32_t color) {
    uint32_t four;
    std::memcpy(&four, coverage, sizeof four);
    if (four == 0) return;
#if defined(__SSE2__)
    BlendFourVector(p, coverage, color);
#else
    BlendFourPlain(p, coverage, color);
#endif
}

} // namespace glyph_blend
