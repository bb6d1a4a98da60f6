#pragma once
// TImage: shows a picture, at its own size from the top-left corner, centred, or stretched
// over the control; Transparent leaves out the picture's transparent colour. Canvas draws on
// the picture, first making it a bitmap of the control's size when the image is empty.

#include "platform/gfx/Picture.h"
#include "platform/ui/GraphicControl.h"

class TImage : public TGraphicControl {
  public:
    explicit TImage(TComponent* AOwner);

    TPicture Picture;
    bool Stretch() const { return stretch_; }
    void SetStretch(bool Value);
    bool Center() const { return center_; }
    void SetCenter(bool Value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool Value);
    // The picture's canvas; raises EInvalidOperation when the picture is not a bitmap.
    TCanvas* Canvas();

  protected:
    void Paint() override;
    TRect DestRect() const;

  private:
    bool stretch_ = false;
    bool center_ = false;
    bool transparent_ = false;
};
