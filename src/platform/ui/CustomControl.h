#pragma once
// TCustomControl: a windowed control that paints itself: Canvas, and Paint to override. Its
// background is painted in Color first unless it is csOpaque.

#include "platform/ui/WinControl.h"

class TCustomControl : public TWinControl {
  public:
    explicit TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}
    using TControl::Canvas;
};
