/*
 * Image control. The setters invalidate only on change, and Picture's change event invalidates
 * too, so edits to the picture repaint the control. Paint draws the graphic into DestRect on the
 * control's canvas, while Canvas hands out the picture's bitmap canvas for drawing into the
 * picture itself.
 */
#include "platform/ui/Image.h"

#include "platform/gfx/Bitmap.h"

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
    ControlStyle |= csReplicatable;
    SetBounds(0, 0, 105, 105);
    Picture.OnChange = [this] { Invalidate(); };
}

void TImage::SetStretch(bool Value) {
    if (stretch_ == Value) return;
    stretch_ = Value;
    Invalidate();
}

void TImage::SetCenter(bool Value) {
    if (center_ == Value) return;
    center_ = Value;
    Invalidate();
}

void TImage::SetTransparent(bool Value) {
    if (transparent_ == Value) return;
    transparent_ = Value;
    Invalidate();
}

TCanvas* TImage::Canvas() {
    if (!Picture.Graphic()) {
        TBitmap* bitmap = Picture.Bitmap();
        // An empty picture becomes a bitmap the size of the control.
        bitmap->SetSize(Width(), Height());
        return bitmap->Canvas();
    }
    auto* bitmap = dynamic_cast<TBitmap*>(Picture.Graphic());
    if (!bitmap) throw EInvalidOperation("Can only modify an image if it contains a bitmap");
    return bitmap->Canvas();
}

TRect TImage::DestRect() const {
    if (stretch_) return ClientRect();
    const int w = Picture.Width(), h = Picture.Height();
    // Centring a picture larger than the control gives negative offsets: a 200-wide picture in a
    // 100-wide control starts at -50.
    if (center_) return Bounds((Width() - w) / 2, (Height() - h) / 2, w, h);
    return Rect(0, 0, w, h);
}

void TImage::Paint() {
    TGraphic* graphic = Picture.Graphic();
    if (!graphic || graphic->Empty()) return;
    // The graphic's transparency follows the control's flag, set at paint time.
    if (graphic->Transparent() != transparent_) {
        // Only the drawing changes: keep the picture's change event quiet meanwhile.
        auto handler = std::move(graphic->OnChange);
        graphic->SetTransparent(transparent_);
        graphic->OnChange = std::move(handler);
    }
    // Qualified to get the control's canvas, since TImage::Canvas would return the picture's.
    TGraphicControl::Canvas()->StretchDraw(DestRect(), *graphic);
}
