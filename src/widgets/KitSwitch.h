#pragma once
// TKitSwitch: a two-state switch drawn from two pictures (the kit's "SWITCH_OFF" and
// "SWITCH_ON" unless GlyphOff / GlyphOn are set; while disabled an embossed copy), with the
// caption beside, above or below the picture by TextPosition. A left press (focusing the
// switch first) or ToggleKey (Space) toggles it; StateOn set by code fires OnOn / OnOff as a
// toggle does, and nothing when it stays. The caption's accelerator only focuses it.

#include "platform/gfx/Bitmap.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"

#include <memory>

enum TTextPos : uint8_t { tpNone, tpLeft, tpRight, tpAbove, tpBelow };

class TKitSwitch : public TCustomControl {
  public:
    explicit TKitSwitch(TComponent* AOwner);
    ~TKitSwitch() override;

    bool StateOn() const { return stateOn_; }
    // Repaints, then fires OnOn or OnOff, when the value differs.
    void SetStateOn(bool Value);
    void Toggle() { SetStateOn(!stateOn_); }
    TTextPos TextPosition() const { return textPosition_; }
    void SetTextPosition(TTextPos Value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle Value);
    bool ShowFocus() const { return showFocus_; }
    void SetShowFocus(bool Value);
    TShortCut ToggleKey = ShortCut(VK_SPACE, 0);

    const TBitmap& GlyphOff() const { return glyphs_[0]; }
    const TBitmap& GlyphOn() const { return glyphs_[1]; }
    // nullptr brings the kit's picture back.
    void SetGlyphOff(const TBitmap* Value) { SetGlyph(0, Value); }
    void SetGlyphOn(const TBitmap* Value) { SetGlyph(1, Value); }
    // Where the picture of the current state stands, in client coordinates.
    TRect GlyphRect() const;

    TNotifyEvent OnOn;
    TNotifyEvent OnOff;

  protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    bool DialogChar(char Key) override;
    void DoEnter() override;
    void DoExit() override;

  private:
    void SetGlyph(int Index, const TBitmap* Value);
    // The area inside the border.
    TRect Inner() const;

    bool stateOn_ = false;
    TTextPos textPosition_ = tpNone;
    TBorderStyle borderStyle_ = bsNone;
    bool showFocus_ = true;
    // The pictures the user set, one bit each (off, on).
    uint8_t customGlyphs_ = 0;
    TBitmap glyphs_[2];
    std::unique_ptr<TBitmap> disabled_[2];
};
