#pragma once
// TPaintBox: a place on the parent that OnPaint draws, on Canvas, whenever it is painted.

#include "platform/ui/GraphicControl.h"

class TPaintBox : public TGraphicControl {
  public:
    explicit TPaintBox(TComponent* AOwner);
    TNotifyEvent OnPaint;

  protected:
    void Paint() override;
};
