#pragma once
// TScrollBar: a scroll bar of its own. The arrows move Position by SmallChange, the track by
// LargeChange (by PageSize when set), the thumb drags; with the focus the arrows, Page keys
// and Home/End do the same, and the mouse wheel moves it three SmallChange steps a notch
// (towards Min as it turns away from the user). OnChange runs after every change of
// Position, by the user or by code. With PageSize > 0 the thumb shows the page and Position
// goes up to Max - PageSize + 1.

#include "platform/ui/ControlPaint.h"
#include "platform/ui/WinControl.h"

enum TScrollBarKind : uint8_t { sbHorizontal, sbVertical };

class TScrollBar : public TWinControl {
  public:
    explicit TScrollBar(TComponent* AOwner);

    TScrollBarKind Kind() const { return part_.Vertical ? sbVertical : sbHorizontal; }
    void SetKind(TScrollBarKind Value);
    int Min() const { return part_.Min; }
    void SetMin(int Value) { SetParams(Position(), Value, std::max(Value, Max())); }
    int Max() const { return part_.Max; }
    void SetMax(int Value) { SetParams(Position(), std::min(Min(), Value), Value); }
    int Position() const { return part_.Position; }
    void SetPosition(int Value) { SetParams(Value, Min(), Max()); }
    int PageSize() const { return part_.PageSize; }
    void SetPageSize(int Value);
    int SmallChange() const { return part_.SmallChange; }
    void SetSmallChange(int Value) { part_.SmallChange = Value; }
    int LargeChange() const { return part_.LargeChange; }
    void SetLargeChange(int Value) { part_.LargeChange = Value; }
    // Max below Min is raised to Min; the position is kept within the range.
    void SetParams(int APosition, int AMin, int AMax);

    TNotifyEvent OnChange;

  protected:
    virtual void Change();
    void Paint() override;
    void EnabledChanged() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool MouseWheel(TShiftState Shift, int WheelDelta, const TPoint& ScreenPos) override;
    void Resize() override;
    uint32_t DialogCode() const override { return DLGC_WANTARROWS; }

  private:
    // Moves to Value (clamped); runs OnChange when it changed.
    void MoveTo(int Value);

    TScrollBarPart part_;
};
