/*
 * Paints a bevel in two colours chosen by the style. The setters store a new shape or style and
 * repaint only when it changed. Paint draws the chosen shape with a one-pixel solid pen.
 */
#include "platform/ui/Bevel.h"

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
    ControlStyle |= csReplicatable;
    // Default size 50 x 50.
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape Value) {
    if (shape_ == Value) return;
    shape_ = Value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
    if (style_ == Value) return;
    style_ = Value;
    Invalidate();
}

void TBevel::Paint() {
    TCanvas* c = Canvas();
    const int w = Width(), h = Height();
    // A lowered bevel is dark above and to the left, light below and to the right.
    TColor first = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor second = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
    auto line = [c](TColor color, int x0, int y0, int x1, int y1) {
        c->Pen.SetColor(color);
        c->MoveTo(x0, y0);
        c->LineTo(x1, y1);
    };
    c->Pen.SetWidth(1);
    c->Pen.SetStyle(psSolid);
    switch (shape_) {
    case bsBox: {
        TRect r = Rect(0, 0, w, h);
        c->Frame3D(r, first, second, 1);
        break;
    }
    case bsFrame: {
        // A groove or ridge: the outer frame is one pixel short on the right and bottom and uses
        // the first colour on all four sides. The inner frame starts one pixel in and uses the
        // second colour. With w = 50, the outer frame spans 0..49 and the inner one spans 1..50.
        TRect outer = Rect(0, 0, w - 1, h - 1);
        c->Frame3D(outer, first, first, 1);
        TRect inner = Rect(1, 1, w, h);
        c->Frame3D(inner, second, second, 1);
        break;
    }
    case bsTopLine:
        line(first, 0, 0, w, 0);
        line(second, 0, 1, w, 1);
        break;
    case bsBottomLine:
        // The line sits on the last two rows: with h = 50 it covers rows 48 and 49.
        line(first, 0, h - 2, w, h - 2);
        line(second, 0, h - 1, w, h - 1);
        break;
    case bsLeftLine:
        line(first, 0, 0, 0, h);
        line(second, 1, 0, 1, h);
        break;
    case bsRightLine:
        line(first, w - 2, 0, w - 2, h);
        line(second, w - 1, 0, w - 1, h);
        break;
    // A spacer takes up room but draws nothing.
    case bsSpacer:
        break;
    }
}
