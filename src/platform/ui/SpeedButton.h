#pragma once
// TSpeedButton: a button without a window (it never takes the focus) with a glyph and a
// caption. With GroupIndex > 0 it stays down when clicked and the other buttons of its
// parent with the same GroupIndex come up; AllowAllUp lets a click bring it up again. Flat
// buttons show their edge only while the mouse is over them (or while down); Transparent
// ones leave the parent's picture behind the face. OnClick runs on a click released over
// the button, and when Click is called.

#include "platform/ui/ButtonGlyph.h"
#include "platform/ui/GraphicControl.h"

#include <memory>

class TSpeedButton : public TGraphicControl {
  public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;

    TBitmap& Glyph() { return *glyph_.Glyph; }
    void SetGlyph(const TBitmap& Value);
    int NumGlyphs() const { return glyph_.NumGlyphs; }
    void SetNumGlyphs(int Value);
    TButtonLayout Layout() const { return glyph_.Layout; }
    void SetLayout(TButtonLayout Value);
    int Margin() const { return glyph_.Margin; }
    void SetMargin(int Value);
    int Spacing() const { return glyph_.Spacing; }
    void SetSpacing(int Value);
    bool Flat() const { return flat_; }
    void SetFlat(bool Value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool Value);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int Value);
    bool Down() const { return down_; }
    void SetDown(bool Value);
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool Value);
    // Pushed in by the mouse now.
    bool Pressed() const { return pressed_; }
    bool MouseInControl() const { return mouseIn_; }

  protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    bool DialogChar(char Key) override;

  private:
    // The other buttons of the group come up.
    void UpdateGroup();

    TButtonGlyphSettings glyph_;
    bool flat_ = false;
    bool transparent_ = true;
    int groupIndex_ = 0;
    bool down_ = false;
    bool allowAllUp_ = false;
    bool pressed_ = false;
    bool tracking_ = false;
    bool mouseIn_ = false;
};
