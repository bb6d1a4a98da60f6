/*
 * Paints the shape from its own Pen and Brush, copied onto the canvas at each paint, so the canvas
 * never keeps them between paints; a change to either, or to the shape type, invalidates the
 * control.
 */
#include "platform/ui/Shape.h"

#include <algorithm>

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner) {
    ControlStyle |= csReplicatable;
    SetBounds(0, 0, 65, 65);
    Pen.OnChange = [this] { Invalidate(); };
    Brush.OnChange = [this] { Invalidate(); };
}

void TShape::SetShape(TShapeType Value) {
    if (shape_ == Value) return;
    shape_ = Value;
    Invalidate();
}

void TShape::Paint() {
    TCanvas* c = Canvas();
    c->Pen.Assign(Pen);
    c->Brush.Assign(Brush);
    // The pen's middle runs half its width inside the edge, so that wide pens stay inside.
    const int pw = Pen.Width();
    int x = pw / 2, y = pw / 2;
    // With a 3-pixel pen on a 65 x 65 control: x = y = 1 and w = h = 63.
    int w = Width() - pw + 1, h = Height() - pw + 1;
    if (shape_ == stSquare || shape_ == stCircle) {
        // A square or circle takes the shorter side and is centred along the longer one: 65 x 40
        // with a 1-pixel pen gives side 40 and x moved by 12.
        const int side = std::min(w, h);
        x += (w - side) / 2;
        y += (h - side) / 2;
        w = h = side;
    }
    if (shape_ == stEllipse || shape_ == stCircle)
        c->Ellipse(x, y, x + w, y + h);
    else
        c->Rectangle(x, y, x + w, y + h);
}
