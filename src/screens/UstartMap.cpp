#include "screens/UstartMap.h"

#include "game/Uproc.h"
#include "game/Ustart.h"
#include "platform/rtl/Text1251.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct TMapStyle {
    bool Neighbourhood; // grey background, only c and its neighbours, double outer edge
    bool Changes;       // hatch and outline the squares that changed owner this year
    bool ChangedNear;   // also draw changes next to squares a neighbour of c lost or won
};

// Paints row by row from the owners read once into two arrays. Within a row the filled
// squares of one owner that follow each other take one fill: when every cell is at least a
// pixel wide and high, nothing that a square draws reaches into the next square of the same
// owner (a border or its outer line faces another owner), so the picture is the one that
// filling the squares one by one would give.
class TMapPainter {
  public:
    TMapPainter(TCanvas& canvas, const TRect& rect, uint8_t c, TMapStyle style)
        : Canvas(canvas), Rect(rect), Map(*Squares), C(c), Style(style), W(Map.Width()),
          H(Map.Height()) {
        const uint8_t count = Map.RegionCount() < MaxGos ? Map.RegionCount() : uint8_t(MaxGos);
        for (int a = 1; a <= count; ++a) {
            Known[a] = true;
            Colors[a] = GosColors[a - 1];
        }
        for (int a = 1; a <= count; ++a)
            Near[a] = Known[C] && Map.AreNeighbours(uint8_t(a), C);
        const long double w = (long double)(int64_t(Rect.Right) - Rect.Left) / W;
        const long double h = (long double)(int64_t(Rect.Bottom) - Rect.Top) / H;
        Cell = w < h ? w : h;
        Columns.resize(size_t(W) + 1);
        for (int x = 0; x <= W; ++x)
            Columns[size_t(x)] = Edge(Rect.Left, x);
        Rows.resize(size_t(H) + 1);
        for (int y = 0; y <= H; ++y)
            Rows[size_t(y)] = Edge(Rect.Top, y);
        Owners.resize(size_t(W) * H);
        Marks.resize(Owners.size());
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const TBytePoint p = SquarePoint(uint8_t(x), uint8_t(y));
                Owners[Index(x, y)] = Map.GetOwner(p);
                Marks[Index(x, y)] = Map.GetMark(p);
            }
    }

    void Paint() {
        Canvas.SaveState();
        if (Style.Neighbourhood) PaintBackground();
        PaintFrames();
        for (int y = 0; y < H; ++y)
            PaintRow(y);
        if (MapNames) PaintNames();
        Canvas.RestoreState();
    }

  private:
    enum TSquareKind { skSkipped, skFilled, skUnfilled };

    int Edge(int origin, int i) const { return origin + int(std::trunc(i * Cell)); }
    size_t Index(int x, int y) const { return size_t(y) * W + size_t(x); }
    uint8_t Owner(int x, int y) const { return Owners[Index(x, y)]; }
    uint8_t Mark(int x, int y) const { return Marks[Index(x, y)]; }
    bool Changed(int x, int y) const { return Owner(x, y) != Mark(x, y); }

    // The column to the right and to the left, -1 where there is none; the map may wrap
    // round from its last column to its first.
    int RightOf(int x) const { return x + 1 < W ? x + 1 : Map.Wrap() == 1 ? 0 : -1; }
    int LeftOf(int x) const { return x > 0 ? x - 1 : Map.Wrap() == 1 ? W - 1 : -1; }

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

    // A change next to (x, y), to its right or below, in which a neighbour of c lost a square.
    bool NeighbourChangedNext(int x, int y) const {
        const int right = RightOf(x);
        if (right >= 0 && Changed(right, y) && IsNear(Mark(right, y))) return true;
        return y + 1 < H && Changed(x, y + 1) && IsNear(Mark(x, y + 1));
    }

    TSquareKind KindOf(int x, int y) const {
        if (!Style.Neighbourhood) return skFilled;
        const uint8_t o = Owner(x, y);
        const bool shown = (Known[o] && o == C) || IsNear(o);
        if (!Style.ChangedNear) return shown ? skFilled : skSkipped;
        if (shown || IsNear(Mark(x, y))) return skFilled;
        return NeighbourChangedNext(x, y) ? skUnfilled : skSkipped;
    }

    void PaintRow(int y) {
        const int top = Rows[size_t(y)], bottom = Rows[size_t(y) + 1];
        const bool merge = Cell >= 1;
        for (int x = 0; x < W;) {
            const TSquareKind kind = KindOf(x, y);
            if (kind == skSkipped) {
                ++x;
                continue;
            }
            int end = x + 1;
            if (kind == skFilled) {
                const uint8_t o = Owner(x, y);
                while (merge && end < W && Owner(end, y) == o && KindOf(end, y) == skFilled)
                    ++end;
                Canvas.Brush.SetStyle(bsSolid);
                Canvas.Brush.SetColor(ColorOf(o));
                Canvas.FillRect({Columns[size_t(x)], top, Columns[size_t(end)], bottom});
            }
            for (; x < end; ++x)
                PaintMarks(x, y, top, bottom);
        }
    }

    // Everything of a square after its fill: the change marks and the borders.
    void PaintMarks(int x, int y, int top, int bottom) {
        const int left = Columns[size_t(x)], right = Columns[size_t(x) + 1];
        const int rightColumn = RightOf(x);
        if (Style.Changes) {
            const uint8_t o = Owner(x, y), m = Mark(x, y);
            if (o != m) {
                Canvas.Pen.SetStyle(psClear);
                Canvas.Brush.SetColor(ColorOf(m));
                Canvas.Brush.SetStyle(bsDiagCross);
                Canvas.Rectangle(left, top, right + 1, bottom + 1);
                Canvas.Pen.SetStyle(psSolid);
                Canvas.Brush.SetStyle(bsSolid);
            }
            if (rightColumn >= 0 && (Owner(rightColumn, y) != o || Mark(rightColumn, y) != m))
                Line(right - 1, top, right - 1, bottom);
            if (y + 1 < H && (Owner(x, y + 1) != o || Mark(x, y + 1) != m))
                Line(left, bottom - 1, right, bottom - 1);
        }
        PaintBorders(x, y, left, top, right, bottom);
    }

    // In the neighbourhood views a side facing a country outside the neighbourhood gets a
    // second line just outside the square.
    bool Outer(uint8_t across) const { return Style.Neighbourhood && !IsNear(across); }

    void PaintBorders(int x, int y, int left, int top, int right, int bottom) {
        const uint8_t o = Owner(x, y);
        const int rightColumn = RightOf(x), leftColumn = LeftOf(x);
        if (rightColumn >= 0 && Owner(rightColumn, y) != o) {
            Line(right - 1, top, right - 1, bottom);
            if (Outer(Owner(rightColumn, y))) Line(right, top, right, bottom);
        }
        if (y + 1 < H && Owner(x, y + 1) != o) {
            Line(left, bottom - 1, right, bottom - 1);
            if (Outer(Owner(x, y + 1))) Line(left, bottom, right, bottom);
        }
        if (leftColumn >= 0 && Owner(leftColumn, y) != o) {
            Line(left, top, left, bottom);
            if (Outer(Owner(leftColumn, y))) Line(left - 1, top, left - 1, bottom);
        }
        if (y > 0 && Owner(x, y - 1) != o) {
            Line(left, top, right, top);
            if (Outer(Owner(x, y - 1))) Line(left, top - 1, right, top - 1);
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
    const int W;
    const int H;
    long double Cell = 0;
    // Indexed by any owner byte: only 1..the region count are countries.
    std::array<bool, 256> Known{};
    std::array<bool, 256> Near{};
    std::array<TColor, 256> Colors{};
    // Pixel edges of the columns and rows: column x spans Columns[x] to Columns[x + 1].
    std::vector<int> Columns;
    std::vector<int> Rows;
    // The owner of each square now and at the start of the year, row by row.
    std::vector<uint8_t> Owners;
    std::vector<uint8_t> Marks;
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
