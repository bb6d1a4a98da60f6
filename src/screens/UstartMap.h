#pragma once
// The painters of the territory map. Each draws the whole map of Squares into a rectangle
// of any canvas: one cell per square in its owner's colour, the countries' borders, the
// squares that changed owner this year (hatched in the former owner's colour and
// outlined) and, when MapNames is on, the countries' names. The cells are square: the map
// keeps its proportions in the top-left corner of the rectangle.
//
// The neighbourhood views show only country c and its neighbours over a grey hatched
// background, with the edge of the shown neighbourhood two pixels wide. An owner outside
// 1..the region count (a damaged save or a received grid) paints in MapNeutralColor and
// counts as nobody's neighbour. The canvas's pen, brush and font are left as they were.

#include "platform/gfx/Canvas.h"
#include "platform/rtl/Types.h"

#include <cstdint>

constexpr TColor MapLineColor = 0x194F9B;
constexpr TColor MapBackColor = 0xD3D3D3;
constexpr TColor MapHatchColor = 0x696969;
constexpr TColor MapNeutralColor = 0xFFFFFF;

// The full political map: PaintMapMode3 of nobody.
void PaintMapOverview(TCanvas& Canvas, const TRect& Rect);
// The borders page's map in the view mode MapView: 2 neighbourhood of CurrentGos with this
// year's changes, 3 the world with changes, 4 the world without, any other the
// neighbourhood without changes.
void PaintMap(TCanvas& Canvas, const TRect& Rect);

// The world with this year's changes.
void PaintMapMode3(TCanvas& Canvas, const TRect& Rect, uint8_t c);
// The world without changes.
void PaintMapMode4(TCanvas& Canvas, const TRect& Rect, uint8_t c);
// c and its neighbours, with the changes in which its neighbours took part.
void PaintMapMode2(TCanvas& Canvas, const TRect& Rect, uint8_t c);
// c and its neighbours, without changes.
void PaintMapModeDefault(TCanvas& Canvas, const TRect& Rect, uint8_t c);
