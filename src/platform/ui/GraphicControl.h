#pragma once
// TGraphicControl: a control without a window of its own. It cannot take the focus and
// paints on its parent's image (Canvas) inside its own rectangle; whatever the parent
// painted there shows through where it paints nothing.

#include "platform/ui/Control.h"

class TGraphicControl : public TControl {
  public:
    explicit TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}
    using TControl::Canvas;
};
