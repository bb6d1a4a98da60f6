/*
 * Paint hands OnPaint a canvas already set to the control's font and colour, so a handler starts
 * from them.
 */
#include "platform/ui/PaintBox.h"

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {
    ControlStyle |= csReplicatable;
    SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint() {
    TCanvas* c = Canvas();
    c->Font.Assign(Font());
    c->Brush.SetColor(Color());
    if (OnPaint) OnPaint(this);
}
