#pragma once
// TKitSlider (all of it in TKitCustomSlider): a track bar drawn from pictures. The ruler
// picture is tiled along the slider, 6 pixels in from each end, its EdgeSize ends kept once
// and unstretched; the thumb picture (NumThumbStates images side by side: normal, then
// pressed or disabled) slides along it; tick marks below a horizontal ruler (right of a
// vertical one) are thinned out until they stand at least 4 pixels apart. The pictures are
// the kit's "W95_HTB", "W95_HRL", "W95_VTB", "W95_VRL" unless images of the user's are set.
// A disabled slider is greyed: both pictures faded (GreyBitmap), the ticks grey.
//
// Value lies in MinValue .. MaxValue. The thumb can be dragged (from where it was taken,
// snapping to multiples of Increment from MinValue unless soSmooth); a press on the ruler
// beside it jumps one Increment towards the press, and again every 400 ms while the button
// is held and the thumb has not reached the mouse; Home, End and the arrows along the ruler
// jump too. OnChange runs when Value changes (by code too), OnChanged when a user's action is
// over. The mouse shows the kit's hand over the thumb.
//
// A range of no size (MaxValue not above MinValue) is refused outside loading, and the
// arithmetic never divides by it, nor by a ruler of no length: such a slider keeps its
// thumb at the start.

#include "platform/gfx/Bitmap.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Panel.h"

#include <cstdint>
#include <memory>

class TTimer;

enum TSliderOrientation : uint8_t { soHorizontal, soVertical };

enum TSliderOption : uint8_t {
    soShowFocus = 1,
    soShowPoints = 2,
    soSmooth = 4,
    soRulerOpaque = 8,
    soThumbOpaque = 16,
};
using TSliderOptions = uint8_t;

// Where the thumb of a value stands, in pixels from the start of its travel (0 ..
// RulerLength, halves to even); 0 for a range of no size.
int SliderOffsetOfValue(int32_t Value, int32_t MinValue, int32_t MaxValue, int RulerLength);
// The value a thumb Offset pixels along its travel stands for, within MinValue .. MaxValue:
// on a multiple of Increment from MinValue unless Smooth; MinValue on a travel of no length.
int32_t SliderValueOfOffset(int Offset, int32_t MinValue, int32_t MaxValue, int RulerLength,
                            int32_t Increment, bool Smooth);
// The tick marks: Count of them, Step apart from MinValue (the last one at MaxValue). Step is
// the smallest multiple of Increment that puts them at least 4 pixels apart along the
// travel (or leaves only the two ends).
struct TSliderTicks {
    int64_t Count;
    int64_t Step;
};
TSliderTicks SliderTicks(int32_t MinValue, int32_t MaxValue, int32_t Increment, int RulerLength);

class TKitCustomSlider : public TCustomControl {
  public:
    explicit TKitCustomSlider(TComponent* AOwner);
    ~TKitCustomSlider() override;

    int32_t Value() const { return value_; }
    void SetValue(int32_t Value);
    int32_t MinValue() const { return minValue_; }
    void SetMinValue(int32_t Value);
    int32_t MaxValue() const { return maxValue_; }
    void SetMaxValue(int32_t Value);
    int32_t Increment() const { return increment_; }
    // Raises Exception "Value must be between 1 and <range>" outside loading for a value
    // outside 1 .. MaxValue - MinValue.
    void SetIncrement(int32_t Value);

    TSliderOrientation Orientation() const { return orientation_; }
    // Outside loading the width and the height swap too.
    void SetOrientation(TSliderOrientation Value);
    TSliderOptions Options() const { return options_; }
    void SetOptions(TSliderOptions Value);
    TBevelCut BevelStyle() const { return bevelStyle_; }
    void SetBevelStyle(TBevelCut Value);
    int EdgeSize() const { return edgeSize_; }
    // Taken only when twice the value is shorter than the ruler picture.
    void SetEdgeSize(int Value);
    int NumThumbStates() const { return numThumbStates_; }
    // 1 or 2.
    void SetNumThumbStates(int Value);

    const TBitmap& ImageHThumb() const { return images_[siHThumb]; }
    const TBitmap& ImageHRuler() const { return images_[siHRuler]; }
    const TBitmap& ImageVThumb() const { return images_[siVThumb]; }
    const TBitmap& ImageVRuler() const { return images_[siVRuler]; }
    // nullptr brings the kit's picture back and, outside loading, turns soThumbOpaque (for a
    // thumb) or soRulerOpaque (for a ruler) off.
    void SetImageHThumb(const TBitmap* Value) { SetImage(siHThumb, Value); }
    void SetImageHRuler(const TBitmap* Value) { SetImage(siHRuler, Value); }
    void SetImageVThumb(const TBitmap* Value) { SetImage(siVThumb, Value); }
    void SetImageVRuler(const TBitmap* Value) { SetImage(siVRuler, Value); }

    // The thumb's rectangle and the ruler's, in client coordinates.
    TRect ThumbRect() const { return thumbRect_; }
    TRect RulerRect() const;
    // How far the thumb travels: the ruler's length less the thumb's.
    int RulerLength() const;

    TNotifyEvent OnChange;
    TNotifyEvent OnChanged;
    // Draws the tick marks in place of the slider's own.
    TNotifyEvent OnDrawPoints;

  protected:
    void Paint() override;
    void Resize() override;
    void Loaded() override;
    void EnabledChanged() override;
    void DoEnter() override;
    void DoExit() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    // A press that loses the mouse ends as its release would.
    void CaptureLost() override;
    uint32_t DialogCode() const override { return DLGC_WANTARROWS; }
    virtual void Change();
    virtual void Changed();

  private:
    enum TSliderImage : uint8_t { siHThumb, siHRuler, siVThumb, siVRuler };
    enum TJumpMode : uint8_t { jmNone, jmHome, jmEnd, jmPlus, jmMinus };

    void SetImage(TSliderImage Index, const TBitmap* Value);
    void SetRange(int32_t Min, int32_t Max);
    const TBitmap& ThumbPicture() const;
    const TBitmap& RulerPicture() const;
    int ThumbWidth() const;
    int ThumbHeight() const;
    // The client area less the bevel.
    TRect SliderRect() const;
    void BuildRuler();
    void AdjustElements();
    // The thumb's offset (its left, or top when vertical) for a value, and back.
    int OffsetOfValue(int32_t Value) const;
    int32_t ValueOfOffset(int Offset) const;
    void SetThumbOffset(int Offset);
    void MoveThumb(int Offset);
    TJumpMode JumpModeAt(const TPoint& P) const;
    void Jump(TJumpMode Mode);
    void StopTracking();
    // Ends a press on the ruler or the thumb.
    void EndPress();
    void TimerTrack();
    void DrawTicks();

    TBitmap images_[4];
    // The images the user set, one bit each.
    uint8_t userImages_ = 0;
    int edgeSize_ = 2;
    TBitmap ruler_;
    TPoint rulerOrg_{};
    TRect thumbRect_{};
    bool thumbDown_ = false;
    int numThumbStates_ = 2;
    TRect tickRect_{};
    TSliderOrientation orientation_ = soHorizontal;
    TSliderOptions options_ = soShowFocus | soShowPoints | soSmooth;
    TBevelCut bevelStyle_ = bvNone;
    int bevelWidth_ = 1;
    int32_t minValue_ = 0;
    int32_t maxValue_ = 100;
    int32_t increment_ = 10;
    int32_t value_ = 0;
    int grabOffset_ = 0;
    bool sliding_ = false;
    bool tracking_ = false;
    TPoint hitPoint_{};
    TJumpMode jumpMode_ = jmNone;
    std::unique_ptr<TTimer> timer_;
};

class TKitSlider : public TKitCustomSlider {
  public:
    using TKitCustomSlider::TKitCustomSlider;
};
