#pragma once
// TShape: a rectangle, square, ellipse or circle drawn with its own pen and brush; changing
// either repaints it.

#include "platform/ui/GraphicControl.h"

enum TShapeType : uint8_t { stRectangle, stSquare, stEllipse, stCircle };

class TShape : public TGraphicControl {
  public:
    explicit TShape(TComponent* AOwner);

    TShapeType Shape() const { return shape_; }
    void SetShape(TShapeType Value);
    TPen Pen;
    TBrush Brush;

  protected:
    void Paint() override;

  private:
    TShapeType shape_ = stRectangle;
};
