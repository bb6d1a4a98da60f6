#pragma once
// TKitSpinButton: a square cut along its diagonal (lower-left to upper-right corner) into an
// upper and a lower half, each a button. A left press on a half fires OnTopClick or
// OnBottomClick at once, again after 400 ms and then every 100 ms while the mouse holds it;
// sliding onto the other half, or out of the button, shows no half pressed and stops the
// repeat until the pointer comes back. A press first focuses FocusControl. The arrows are
// the kit's "KITSPINUP" and "KITSPINDOWN" pictures unless UpGlyph / DownGlyph are set.
//
// TKitSpinEdit: an edit box for a number with a spin button at its right edge. The value is
// the text, read by ValueType as a whole number, a hexadecimal number or a real ("." is the
// decimal point), MinValue (cut to a whole number for the whole kinds) when the text is no
// such number. Written values are kept between MinValue and MaxValue when those differ, and
// shown rounded to a whole number (halves to even), in hexadecimal, or with Decimal
// decimals. Whole numbers saturate instead of overflowing: a longer digit string than 64
// bits hold reads as the 64-bit end, a value beyond it is written as that end, and
// GetIntValue gives the 32-bit end.
//
// A step (the button's halves, or Up / Down with ArrowKeys) adds or subtracts Increment,
// fires OnChange once when the text really changed (never for the text written on the way),
// then OnTopClick / OnBottomClick; a read-only box only beeps. Typing takes the signs, the
// digits, and by kind the decimal point and one exponent or the hexadecimal letters; any
// other character beeps. With EditorEnabled off nothing but a step changes the text: typed
// characters, Backspace and Delete beep, cut and paste do nothing. Leaving the box puts a
// value outside the range back inside.

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Edit.h"
#include "platform/ui/GraphicControl.h"

#include <cstdint>
#include <memory>

class TTimer;

enum TSpinButtonState : uint8_t { sbNotDown, sbTopDown, sbBottomDown };

class TKitSpinButton : public TGraphicControl {
  public:
    explicit TKitSpinButton(TComponent* AOwner);
    ~TKitSpinButton() override;

    const TBitmap& UpGlyph() const { return upGlyph_; }
    // nullptr brings the kit's picture back.
    void SetUpGlyph(const TBitmap* Value);
    const TBitmap& DownGlyph() const { return downGlyph_; }
    void SetDownGlyph(const TBitmap* Value);
    TWinControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* Value);

    // The half shown pressed.
    TSpinButtonState Down() const { return down_; }
    // The half a point falls in: the upper one on and above the diagonal.
    TSpinButtonState PartAt(int X, int Y) const;

    TNotifyEvent OnTopClick;
    TNotifyEvent OnBottomClick;

  protected:
    void Paint() override;
    void EnabledChanged() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

  private:
    // The bitmap, or the kit's picture of that name for nullptr.
    void SetGlyph(TBitmap& Glyph, const TBitmap* Value, const char* PictureName);
    void SetDown(TSpinButtonState Value);
    void PartClick(TSpinButtonState Part);
    void TimerExpired();

    TBitmap upGlyph_;
    TBitmap downGlyph_;
    TWinControl* focusControl_ = nullptr;
    TSpinButtonState down_ = sbNotDown;
    TSpinButtonState lastDown_ = sbNotDown;
    bool dragging_ = false;
    std::unique_ptr<TTimer> repeatTimer_;
};

enum TValueType : uint8_t { vtInteger, vtFloat, vtHex };

class TKitSpinEdit : public TCustomEdit {
  public:
    explicit TKitSpinEdit(TComponent* AOwner);

    long double MinValue = 0;
    long double MaxValue = 0;
    long double Increment = 1;
    bool EditorEnabled = true;
    uint8_t Decimal() const { return decimal_; }
    // Writes the text again with the new number of decimals.
    void SetDecimal(uint8_t Value);
    TValueType ValueType() const { return valueType_; }
    // Writes the value again in the new kind; the whole kinds round Increment to a whole
    // number (1 when that is 0).
    void SetValueType(TValueType Value);
    bool ArrowKeys() const { return arrowKeys_; }
    void SetArrowKeys(bool Value);

    long double GetValue() const;
    void SetValue(long double Value);
    int32_t GetIntValue() const;
    void SetIntValue(int32_t Value);
    // Value kept between MinValue and MaxValue when they differ.
    long double ClampValue(long double Value) const;

    TKitSpinButton* Button() const { return button_; }

    void CutToClipboard() override;
    void PasteFromClipboard() override;

    TNotifyEvent OnTopClick;
    TNotifyEvent OnBottomClick;

  protected:
    void Change() override;
    void Resize() override;
    void FontChanged() override;
    void EnabledChanged() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void DoExit() override;

  private:
    void Step(bool Up);
    bool IsValidChar(char Key) const;
    int MinHeight() const;
    void PlaceButton();

    uint8_t decimal_ = 2;
    TValueType valueType_ = vtInteger;
    bool arrowKeys_ = true;
    // A step is writing the text: OnChange waits for the step's own.
    bool changing_ = false;
    TWinControl* holder_ = nullptr;
    TKitSpinButton* button_ = nullptr;
};
