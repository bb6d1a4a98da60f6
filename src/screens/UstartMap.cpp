#include "screens/UstartMap.h"

#include "game/Uproc.h"
#include "game/Ustart.h"
#include "platform/rtl/Text1251.h"

#include <array>
#include <cmath>
#include <string>

namespace {

struct TMapStyle {
    bool Neighbourhood; // grey background, only c and its neighbours, double outer edge
    bool Changes;       // hatch and outline the squares that changed owner this year
    bool ChangedNear;   // also draw changes next to squares a neighbour of c lost or won
};

class TMapPainter {
  public:
    TMapPainter(TCanvas& canvas, const TRect& rect, uint8_t c, TMapStyle style)
        : Canvas(canvas), Rect(rect), Map(*Squares), C(c), Style(style) {
        const uint8_t count = Map.RegionCount() < MaxGos ? Map.RegionCount() : uint8_t(MaxGos);
        for (int a = 1; a <= count; ++a) {
            Known[a] = true;
            Colors[a] = GosColors[a - 1];
        }
        for (int a = 1; a <= count; ++a)
            Near[a] = Known[C] && Map.AreNeighbours(uint8_t(a), C);
        const long double w = (long double)(int64_t(Rect.Right) - Rect.Left) / Map.Width();
        const long double h = (long double)(int64_t(Rect.Bottom) - Rect.Top) / Map.Height();
        Cell = w < h ? w : h;
    }

    void Paint() {
        Canvas.SaveState();
        if (Style.Neighbourhood) PaintBackground();
        PaintFrames();
        for (int y = 0; y < Map.Height(); ++y)
            for (int x = 0; x < Map.Width(); ++x)
                PaintSquare(uint8_t(x), uint8_t(y));
        if (MapNames) PaintNames();
        Canvas.RestoreState();
    }

  private:
    int Edge(int origin, int i) const { return origin + int(std::trunc(i * Cell)); }

    bool IsNear(uint8_t a) const { return Near[a]; }
    TColor ColorOf(uint8_t a) const { return Known[a] ? Colors[a] : MapNeutralColor; }

    void SolidPen() {
        Canvas.Pen.SetStyle(psSolid);
        Canvas.Pen.SetWidth(1);
        Canvas.Pen.SetColor(MapLineColor);
    }

    void Line(int x0, int y0, int x1, int y1) {
        Canvas.MoveTo(x0, y0);
        Canvas.LineTo(x1, y1);
    }

    void PaintBackground() {
        SolidPen();
        Canvas.Brush.SetStyle(bsSolid);
        Canvas.Brush.SetColor(MapBackColor);
        Canvas.Rectangle(Rect.Left - 1, Rect.Top - 1, Rect.Right + 1, Rect.Bottom + 1);
        Canvas.Brush.SetColor(MapHatchColor);
        Canvas.Brush.SetStyle(bsBDiagonal);
        Canvas.Rectangle(Rect.Left - 1, Rect.Top - 1, Rect.Right + 1, Rect.Bottom + 1);
    }

    void PaintFrames() {
        SolidPen();
        Canvas.Brush.SetStyle(bsSolid);
        Canvas.Brush.SetColor(MapLineColor);
        Canvas.FrameRect({Rect.Left - 1, Rect.Top - 1, Rect.Right + 1, Rect.Bottom + 1});
        Canvas.FrameRect({Rect.Left - 2, Rect.Top - 2, Rect.Right + 2, Rect.Bottom + 2});
    }

    bool Changed(TBytePoint p) const { return Map.GetOwner(p) != Map.GetMark(p); }

    // A change next to p (to its right or below) in which a neighbour of c lost a square.
    bool NeighbourChangedNext(TBytePoint p) const {
        if (Map.HasRight(p)) {
            const TBytePoint q = Map.RightOf(p);
            if (Changed(q) && IsNear(Map.GetMark(q))) return true;
        }
        if (Map.HasDown(p)) {
            const TBytePoint q = Map.DownOf(p);
            if (Changed(q) && IsNear(Map.GetMark(q))) return true;
        }
        return false;
    }

    void PaintSquare(uint8_t x, uint8_t y) {
        const TBytePoint p = SquarePoint(x, y);
        const uint8_t o = Map.GetOwner(p);
        const uint8_t m = Map.GetMark(p);
        bool fill = true;
        if (Style.Neighbourhood) {
            const bool shown = (Known[o] && o == C) || IsNear(o);
            if (!Style.ChangedNear) {
                if (!shown) return;
            } else {
                fill = shown || IsNear(m);
                if (!fill && !NeighbourChangedNext(p)) return;
            }
        }
        const int left = Edge(Rect.Left, x), right = Edge(Rect.Left, x + 1);
        const int top = Edge(Rect.Top, y), bottom = Edge(Rect.Top, y + 1);
        if (fill) {
            Canvas.Brush.SetStyle(bsSolid);
            Canvas.Brush.SetColor(ColorOf(o));
            Canvas.FillRect({left, top, right, bottom});
        }
        if (Style.Changes) {
            if (o != m) {
                Canvas.Pen.SetStyle(psClear);
                Canvas.Brush.SetColor(ColorOf(m));
                Canvas.Brush.SetStyle(bsDiagCross);
                Canvas.Rectangle(left, top, right + 1, bottom + 1);
                Canvas.Pen.SetStyle(psSolid);
                Canvas.Brush.SetStyle(bsSolid);
            }
            if (Map.HasRight(p) && DiffersFrom(p, Map.RightOf(p)))
                Line(right - 1, top, right - 1, bottom);
            if (Map.HasDown(p) && DiffersFrom(p, Map.DownOf(p)))
                Line(left, bottom - 1, right, bottom - 1);
        }
        PaintBorders(p, left, top, right, bottom);
    }

    bool DiffersFrom(TBytePoint p, TBytePoint q) const {
        return Map.GetOwner(p) != Map.GetOwner(q) || Map.GetMark(p) != Map.GetMark(q);
    }

    // In the neighbourhood views a side facing a country outside the neighbourhood gets a
    // second line just outside the square.
    bool Outer(TBytePoint across) const {
        return Style.Neighbourhood && !IsNear(Map.GetOwner(across));
    }

    void PaintBorders(TBytePoint p, int left, int top, int right, int bottom) {
        if (Map.IsBorderRight(p)) {
            Line(right - 1, top, right - 1, bottom);
            if (Outer(Map.RightOf(p))) Line(right, top, right, bottom);
        }
        if (Map.IsBorderDown(p)) {
            Line(left, bottom - 1, right, bottom - 1);
            if (Outer(Map.DownOf(p))) Line(left, bottom, right, bottom);
        }
        if (Map.IsBorderLeft(p)) {
            Line(left, top, left, bottom);
            if (Outer(Map.LeftOf(p))) Line(left - 1, top, left - 1, bottom);
        }
        if (Map.IsBorderUp(p)) {
            Line(left, top, right, top);
            if (Outer(Map.UpOf(p))) Line(left, top - 1, right, top - 1);
        }
    }

    void PaintNames() {
        Canvas.Font.SetStyle(Canvas.Font.Style() | fsBold);
        Canvas.Brush.SetStyle(bsClear);
        const uint8_t count = Map.RegionCount();
        if (Style.Neighbourhood) {
            if (Known[C] && Map.RegionSize(C) > 0) PaintName(C);
            for (int a = 1; a <= count; ++a)
                if (a != C && IsNear(uint8_t(a)) && Map.RegionSize(uint8_t(a)) > 0)
                    PaintName(uint8_t(a));
        } else {
            for (int a = 1; a <= count; ++a)
                if (Map.RegionSize(uint8_t(a)) > 0) PaintName(uint8_t(a));
        }
    }

    void PaintName(uint8_t a) {
        const std::string name = LangText(1110 + a, "Ошибка"_cp);
        uint8_t column = 0, row = 0, span = 0;
        Map.RegionLabelColumn(a, column, row, span);
        const TSize size = Canvas.TextExtent(name);
        const int width = size.cx, height = size.cy;
        int x = Edge(Rect.Left, column) + (int(std::trunc(span * Cell)) - width) / 2;
        int y = Edge(Rect.Top, row) - height / 2;
        if (x + width + 1 > Rect.Right) x = Rect.Right - width - 2;
        if (x < Rect.Left) x = Rect.Left + 2;
        if (y + height + 1 > Rect.Bottom) y = Rect.Bottom - height - 2;
        if (y < Rect.Top) y = Rect.Top + 2;
        Canvas.Font.SetColor(clBtnFace);
        Canvas.TextOut(x, y, name);
        Canvas.TextOut(x + 2, y, name);
        Canvas.TextOut(x, y + 2, name);
        Canvas.TextOut(x + 2, y + 2, name);
        Canvas.Font.SetColor(clBlack);
        Canvas.TextOut(x + 1, y + 1, name);
    }

    TCanvas& Canvas;
    const TRect Rect;
    const TCustomSquares& Map;
    const uint8_t C;
    const TMapStyle Style;
    long double Cell = 0;
    // Indexed by any owner byte: only 1..the region count are countries.
    std::array<bool, 256> Known{};
    std::array<bool, 256> Near{};
    std::array<TColor, 256> Colors{};
};

void PaintWith(TCanvas& canvas, const TRect& rect, uint8_t c, TMapStyle style) {
    if (!Squares || Squares->Width() == 0 || Squares->Height() == 0) return;
    TMapPainter(canvas, rect, c, style).Paint();
}

} // namespace

void PaintMapMode3(TCanvas& Canvas, const TRect& Rect, uint8_t c) {
    PaintWith(Canvas, Rect, c, {false, true, false});
}

void PaintMapMode4(TCanvas& Canvas, const TRect& Rect, uint8_t c) {
    PaintWith(Canvas, Rect, c, {false, false, false});
}

void PaintMapMode2(TCanvas& Canvas, const TRect& Rect, uint8_t c) {
    PaintWith(Canvas, Rect, c, {true, true, true});
}

void PaintMapModeDefault(TCanvas& Canvas, const TRect& Rect, uint8_t c) {
    PaintWith(Canvas, Rect, c, {true, false, false});
}

void PaintMapOverview(TCanvas& Canvas, const TRect& Rect) {
    PaintMapMode3(Canvas, Rect, 0);
}

void PaintMap(TCanvas& Canvas, const TRect& Rect) {
    switch (MapView) {
    case 2:
        PaintMapMode2(Canvas, Rect, CurrentGos);
        break;
    case 3:
        PaintMapMode3(Canvas, Rect, 0);
        break;
    case 4:
        PaintMapMode4(Canvas, Rect, 0);
        break;
    default:
        PaintMapModeDefault(Canvas, Rect, CurrentGos);
        break;
    }
}
