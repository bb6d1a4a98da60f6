#pragma once
// TTrackBar: a thumb that slides along a channel between Min and Max, with tick marks.
// Horizontal bars grow to the right, vertical ones downwards. The thumb is dragged, a click
// on the channel moves it by PageSize towards the click, and the keys move it: arrows by
// LineSize, Page keys by PageSize, Home/End to the ends. OnChange runs after every change of
// Position, by the user or by code (Min and Max changes that move it included), and only
// when it changes. A disabled track bar is drawn greyed.

#include "platform/ui/WinControl.h"

#include <vector>

enum TTrackBarOrientation : uint8_t { trHorizontal, trVertical };
enum TTickStyle : uint8_t { tsNone, tsAuto, tsManual };
enum TTickMark : uint8_t { tmBottomRight, tmTopLeft, tmBoth };

class TTrackBar : public TWinControl {
  public:
    // Thickness across the channel that holds the tick marks below (right of) the thumb; a
    // thinner bar cuts them off.
    static constexpr int TickedThickness = 35;

    explicit TTrackBar(TComponent* AOwner);

    int Min() const { return min_; }
    // Max below Min is raised to Min.
    void SetMin(int Value);
    int Max() const { return max_; }
    void SetMax(int Value);
    int Position() const { return position_; }
    // Kept within Min..Max.
    void SetPosition(int Value);
    TTrackBarOrientation Orientation() const { return orientation_; }
    void SetOrientation(TTrackBarOrientation Value);
    int Frequency() const { return frequency_; }
    void SetFrequency(int Value);
    TTickStyle TickStyle() const { return tickStyle_; }
    void SetTickStyle(TTickStyle Value);
    TTickMark TickMarks() const { return tickMarks_; }
    void SetTickMarks(TTickMark Value);
    // A tick at Value, drawn with tsManual (besides those at Min and Max).
    void SetTick(int Value);
    void ClearTicks();
    int LineSize = 1;
    int PageSize = 2;

    // Where the thumb sits for a value, and its rectangle, in client coordinates.
    int ValueToPixel(int Value) const;
    TRect ThumbRect() const;

    TNotifyEvent OnChange;

  protected:
    virtual void Changed();
    void Paint() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void FocusChanged(TWinControl* NewFocus) override;
    uint32_t DialogCode() const override { return DLGC_WANTARROWS; }

  private:
    int PixelToValue(int Pixel) const;
    int Length() const;

    int min_ = 0;
    int max_ = 10;
    int position_ = 0;
    TTrackBarOrientation orientation_ = trHorizontal;
    int frequency_ = 1;
    TTickStyle tickStyle_ = tsAuto;
    TTickMark tickMarks_ = tmBottomRight;
    std::vector<int> ticks_;
    bool dragging_ = false;
    int dragOffset_ = 0;
};
