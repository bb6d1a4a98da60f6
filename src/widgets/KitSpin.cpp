/*
 * Implements a spin button drawn as a square split along its diagonal, an edit box that keeps a
 * number in its text, and the text parsers the box reads with. A left press on the button picks a
 * half with PartAt and fires that half's click event; a timer, created on the first press, repeats
 * it while the half stays pressed. The edit box hosts the button inside a holder window that
 * PlaceButton sizes on every resize, and it hooks both halves to Step. Step reads the number with
 * GetValue, parsing by ValueType, adds or subtracts Increment, and writes it back through
 * SetValue, which clamps and formats it.
 */
#include "widgets/KitSpin.h"

#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Timer.h"
#include "widgets/KitPictures.h"
#include "widgets/VCLUtils.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace {

// The first repeat waits InitRepeatPause after a press; TimerExpired then switches the interval to
// RepeatPause for every later tick.
constexpr uint32_t InitRepeatPause = 400;
constexpr uint32_t RepeatPause = 100;

// The whole number nearest to X (halves to even), or truncated toward zero, held within the
// 64-bit range; NaN counts as 0.
int64_t SaturatedInt64(long double X, bool Truncate) {
    if (std::isnan(X)) return 0;
    const long double r = Truncate ? std::trunc(X) : std::nearbyint(X);
    // The <= and >= keep a value equal to a converted limit away from the cast, whose result would
    // be undefined out of range; the limit can round up to 2^63 where long double has no more
    // precision than double, and infinities also end here.
    if (r <= static_cast<long double>(std::numeric_limits<int64_t>::min()))
        return std::numeric_limits<int64_t>::min();
    if (r >= static_cast<long double>(std::numeric_limits<int64_t>::max()))
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(r);
}

std::string_view SkipBlanks(std::string_view S) {
    // Every byte up to the space, control characters included, counts as blank; the unsigned cast
    // keeps bytes from 128 up from reading as negative and being skipped.
    while (!S.empty() && static_cast<unsigned char>(S.front()) <= ' ')
        S.remove_prefix(1);
    return S;
}

int HexDigit(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    return -1;
}

// A decimal whole number (leading blanks and one sign allowed, nothing after the digits);
// more digits than 64 bits hold give the end of the range.
bool ParseDecimal(std::string_view S, long double& Result) {
    S = SkipBlanks(S);
    bool negative = false;
    if (!S.empty() && (S.front() == '+' || S.front() == '-')) {
        negative = S.front() == '-';
        S.remove_prefix(1);
    }
    // A lone sign, or nothing at all, is no number.
    if (S.empty()) return false;
    // The magnitude of the most negative value, one past the largest positive one.
    const uint64_t limit = uint64_t(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
    uint64_t magnitude = 0;
    for (char c : S) {
        if (c < '0' || c > '9') return false;
        const unsigned digit = unsigned(c - '0');
        // The test asks whether magnitude * 10 + digit would pass limit without computing it.
        // Positive: limit ...807, magnitude 922337203685477580 and digit 8 give (limit - 8) / 10 =
        // ...579, which is smaller, so the value saturates; negative, the limit ...808 lets it
        // reach ...808 exactly. Once at limit, the value stays there, but later digits are still
        // checked.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    Result = negative ? -static_cast<long double>(magnitude) : static_cast<long double>(magnitude);
    return true;
}

// Hexadecimal digits as a 64-bit two's complement pattern (16 "F"s are -1); more digits
// than 64 bits hold give the largest value.
bool ParseHex(std::string_view S, long double& Result) {
    S = SkipBlanks(S);
    if (S.empty()) return false;
    uint64_t bits = 0;
    bool saturated = false;
    for (char c : S) {
        const int digit = HexDigit(c);
        if (digit < 0) return false;
        // A nonzero top nibble would be shifted out by this digit. Leading zeros never set it, so
        // "0000000000000000001" reads as 1, while 16 "F"s fit exactly and 17 saturate.
        if (bits >> 60) saturated = true;
        bits = (bits << 4) | uint64_t(digit);
    }
    Result = saturated ? static_cast<long double>(std::numeric_limits<int64_t>::max())
                       : static_cast<long double>(static_cast<int64_t>(bits));
    return true;
}

// A real: blanks, a sign, digits with one decimal point, an exponent; a magnitude beyond
// the type's range gives its largest value, one below it 0.
bool ParseReal(std::string_view S, long double& Result) {
    S = SkipBlanks(S);
    size_t i = 0;
    if (i < S.size() && (S[i] == '+' || S[i] == '-')) ++i;
    const size_t mantissa = i;
    size_t digits = 0;
    while (i < S.size() && S[i] >= '0' && S[i] <= '9')
        ++i, ++digits;
    if (i < S.size() && S[i] == '.') {
        ++i;
        while (i < S.size() && S[i] >= '0' && S[i] <= '9')
            ++i, ++digits;
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "." and "-"
    // fail.
    if (digits == 0) return false;
    if (i < S.size() && (S[i] == 'e' || S[i] == 'E')) {
        ++i;
        if (i < S.size() && (S[i] == '+' || S[i] == '-')) ++i;
        const size_t exponent = i;
        while (i < S.size() && S[i] >= '0' && S[i] <= '9')
            ++i;
        // An "e" must be followed by at least one exponent digit, so "1e" and "1e+" fail.
        if (i == exponent) return false;
    }
    if (i != S.size()) return false;
    // digits > 0 guarantees S is not empty here.
    const bool negative = S.front() == '-';
    long double value = 0;
    // from_chars takes no plus sign; the sign is put back afterwards.
    const auto [end, error] = std::from_chars(S.data() + mantissa, S.data() + S.size(), value);
    // A negative exponent means underflow, so "1e-99999" gives 0 while "1e99999" gives the largest
    // long double.
    if (error == std::errc::result_out_of_range)
        value = S.find("e-") != std::string_view::npos || S.find("E-") != std::string_view::npos
                    ? 0
                    : std::numeric_limits<long double>::max();
    else if (error != std::errc() || end != S.data() + S.size())
        return false;
    Result = negative ? -value : value;
    return true;
}

} // namespace

// TKitSpinButton

TKitSpinButton::TKitSpinButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    // The default arrows are the kit's pictures, and the default size is 20 by 20.
    LoadKitPicture(upGlyph_, "KITSPINUP");
    LoadKitPicture(downGlyph_, "KITSPINDOWN");
    SetBounds(0, 0, 20, 20);
}

TKitSpinButton::~TKitSpinButton() {
    // Clearing the focus control withdraws the free notice registered with it, so it never
    // notifies this button once it is gone.
    Destroying();
    SetFocusControl(nullptr);
}

void TKitSpinButton::SetUpGlyph(const TBitmap* Value) {
    SetGlyph(upGlyph_, Value, "KITSPINUP");
}

void TKitSpinButton::SetDownGlyph(const TBitmap* Value) {
    SetGlyph(downGlyph_, Value, "KITSPINDOWN");
}

void TKitSpinButton::SetGlyph(TBitmap& Glyph, const TBitmap* Value, const char* PictureName) {
    if (Value)
        Glyph.Assign(*Value);
    else
        LoadKitPicture(Glyph, PictureName);
    // Repaints with the new arrow.
    Invalidate();
}

void TKitSpinButton::SetFocusControl(TWinControl* Value) {
    if (focusControl_ == Value) return;
    if (focusControl_) focusControl_->RemoveFreeNotification(this);
    focusControl_ = Value;
    // The free notice is paired with Notification, which clears focusControl_ if that control is
    // destroyed first.
    if (focusControl_) focusControl_->FreeNotification(this);
}

void TKitSpinButton::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == focusControl_) focusControl_ = nullptr;
}

TSpinButtonState TKitSpinButton::PartAt(int X, int Y) const {
    // Y <= Height - Height / Width x X, multiplied out so that no division is needed.
    const int64_t w = Width(), h = Height();
    // With w = h = 20: (5,5) gives 200 <= 400, upper; (15,15) gives 600, lower; (10,10) on the
    // diagonal gives 400, upper. The 64-bit products do not overflow.
    return w * Y + h * X <= w * h ? sbTopDown : sbBottomDown;
}

void TKitSpinButton::SetDown(TSpinButtonState Value) {
    // Repaints only on a real change.
    if (down_ == Value) return;
    down_ = Value;
    Invalidate();
}

void TKitSpinButton::PartClick(TSpinButtonState Part) {
    const TNotifyEvent& click = Part == sbTopDown ? OnTopClick : OnBottomClick;
    if (!click) return;
    click(this);
    // The handler may have run a loop in which the button was let go.
    if (GetKeyState(VK_LBUTTON) >= 0) SetDown(sbNotDown);
}

void TKitSpinButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    // Only a left press on an enabled button does anything.
    if (Button != mbLeft || !Enabled()) return;
    // The focus control gets focus before the click fires.
    if (focusControl_ && focusControl_->TabStop() && focusControl_->CanFocus() &&
        !focusControl_->Focused())
        focusControl_->SetFocus();
    // A press while a half already shows pressed starts no new click or timer; it only resumes
    // dragging.
    if (down_ == sbNotDown) {
        lastDown_ = PartAt(X, Y);
        SetDown(lastDown_);
        PartClick(lastDown_);
        // The timer is made once, on the first press, and is owned by the button, so the captured
        // this outlives it.
        if (!repeatTimer_) {
            repeatTimer_ = std::make_unique<TTimer>(nullptr);
            repeatTimer_->OnTimer = [this](TObject*) { TimerExpired(); };
        }
        // Every press starts again with the long first pause.
        repeatTimer_->SetInterval(InitRepeatPause);
        repeatTimer_->SetEnabled(true);
    }
    dragging_ = true;
}

void TKitSpinButton::MouseMove(TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!dragging_) return;
    // The edges themselves, x = Width() and y = Height(), count as inside.
    const bool inside = X >= 0 && X <= Width() && Y >= 0 && Y <= Height();
    // Only the half pressed first shows pressed again.
    SetDown(inside && PartAt(X, Y) == lastDown_ ? lastDown_ : sbNotDown);
}

void TKitSpinButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!dragging_) return;
    dragging_ = false;
    if (repeatTimer_) repeatTimer_->SetEnabled(false);
    SetDown(sbNotDown);
    // Released inside, lastDown_ is cleared; released outside, it keeps the half pressed last.
    if (X >= 0 && X <= Width() && Y >= 0 && Y <= Height()) lastDown_ = sbNotDown;
}

void TKitSpinButton::TimerExpired() {
    // After the first tick the interval stays at the short repeat pause.
    repeatTimer_->SetInterval(RepeatPause);
    // While the pointer is off the pressed half, or capture is lost, the tick does nothing, but
    // the timer keeps running, so the repeat resumes when the pointer comes back.
    if (down_ == sbNotDown || !MouseCapture()) return;
    try {
        PartClick(down_);
    } catch (...) {
        // A handler that throws stops the repeat before the exception goes on, so it is not raised
        // again on every tick.
        repeatTimer_->SetEnabled(false);
        throw;
    }
}

void TKitSpinButton::EnabledChanged() {
    // Once dragging_ is false, MouseMove and MouseUp ignore the pointer.
    if (!Enabled()) dragging_ = false;
    TGraphicControl::EnabledChanged();
}

void TKitSpinButton::Paint() {
    TCanvas& c = *Canvas();
    const int w = Width(), h = Height();
    const bool top = down_ == sbTopDown, bottom = down_ == sbBottomDown;
    c.Brush.SetStyle(bsSolid);
    c.Brush.SetColor(clBtnFace);
    c.Pen.SetColor(clWindowFrame);
    c.Rectangle(0, 0, w, h);
    // The frame is drawn first, then the diagonal from corner to corner; the bevel colours of each
    // half swap when that half is pressed.
    c.MoveTo(-1, h);
    c.LineTo(w, -1);

    c.Pen.SetColor(top ? clBtnShadow : clBtnHighlight);
    c.MoveTo(1, h - 4);
    c.LineTo(1, 1);
    c.LineTo(w - 3, 1);
    if (!top) {
        c.Pen.SetColor(clBtnShadow);
        c.MoveTo(1, h - 3);
        c.LineTo(w - 2, 0);
    }
    c.Pen.SetColor(bottom ? clBtnHighlight : clBtnShadow);
    c.MoveTo(2, h - 2);
    c.LineTo(w - 2, h - 2);
    c.LineTo(w - 2, 1);
    c.Pen.SetColor(bottom ? clBtnShadow : clBtnHighlight);
    c.MoveTo(2, h - 2);
    c.LineTo(w - 1, 1);

    // The up arrow is centred in the upper-left quarter and moved one pixel more when pressed.
    // With w = h = 20 and an 8 by 8 arrow, x = 5 - 4 + 1 = 2, or 3 when pressed; the down arrow
    // lands at 15 - 4 - 1 = 10.
    const int k = top ? 2 : 1;
    DrawTransparent(c, int(Round(w / 4.0L - upGlyph_.Width() / 2.0L)) + k,
                    int(Round(h / 4.0L - upGlyph_.Height() / 2.0L)) + k, upGlyph_,
                    upGlyph_.TransparentColor());
    DrawTransparent(c, int(Round(3 * w / 4.0L - downGlyph_.Width() / 2.0L)) - 1,
                    int(Round(3 * h / 4.0L - downGlyph_.Height() / 2.0L)) - 1, downGlyph_,
                    downGlyph_.TransparentColor());
    // The shadow line is drawn after the arrows, so it lies over them.
    if (bottom) {
        c.Pen.SetColor(clBtnShadow);
        c.MoveTo(3, h - 2);
        c.LineTo(w - 1, 2);
    }
}

// TKitSpinEdit

TKitSpinEdit::TKitSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
    ControlStyle &= ~csSetCaption;
    // The holder clips the button to the box's inner area (see PlaceButton).
    holder_ = new TWinControl(nullptr);
    holder_->SetParent(this);
    button_ = new TKitSpinButton(nullptr);
    button_->SetParent(holder_);
    // A press on the button focuses the edit box.
    button_->SetFocusControl(this);
    button_->OnTopClick = [this](TObject*) { Step(true); };
    button_->OnBottomClick = [this](TObject*) { Step(false); };
    SetText("0");
    PlaceButton();
}

void TKitSpinEdit::SetDecimal(uint8_t Value) {
    if (decimal_ == Value) return;
    // The value is read under the old setting before the change, then written again, clamped. For
    // example, "1.50" with Decimal set to 1 becomes "1.5".
    const long double value = GetValue();
    decimal_ = Value;
    SetValue(value);
}

void TKitSpinEdit::SetValueType(TValueType Value) {
    if (valueType_ == Value) return;
    // The value is read in the old kind and written in the new: 255 as an integer becomes "FF" as
    // hex. Increment 2.5 becomes 2 (halves to even), and 0.4 rounds to 0 and then becomes 1.
    const long double value = GetValue();
    valueType_ = Value;
    if (valueType_ != vtFloat) {
        Increment = static_cast<long double>(SaturatedInt64(Increment, false));
        if (Increment == 0) Increment = 1;
    }
    SetValue(value);
}

void TKitSpinEdit::SetArrowKeys(bool Value) {
    if (arrowKeys_ == Value) return;
    arrowKeys_ = Value;
    PlaceButton();
}

long double TKitSpinEdit::ClampValue(long double Value) const {
    // Equal bounds, as with the default 0 and 0, mean there is no range. With 0 and 10, 12 gives
    // 10.
    if (MinValue == MaxValue) return Value;
    if (Value < MinValue) return MinValue;
    if (Value > MaxValue) return MaxValue;
    return Value;
}

// The text is read without clamping: typed text outside the range reads as it is until DoExit.
long double TKitSpinEdit::GetValue() const {
    long double value = 0;
    switch (valueType_) {
    case vtFloat:
        if (ParseReal(Text(), value)) return value;
        // For the whole kinds, unreadable text gives MinValue truncated toward zero, so -2.7 reads
        // as -2.
        return MinValue;
    case vtHex:
        if (ParseHex(Text(), value)) return value;
        break;
    case vtInteger:
        if (ParseDecimal(Text(), value)) return value;
        break;
    }
    return static_cast<long double>(SaturatedInt64(MinValue, true));
}

void TKitSpinEdit::SetValue(long double Value) {
    const long double value = ClampValue(Value);
    switch (valueType_) {
    case vtFloat:
        // Fixed notation with decimal_ decimals; the whole kinds round halves to even before
        // formatting.
        SetText(FloatToStrF(value, ffFixed, 15, decimal_));
        break;
    case vtHex:
        SetText(IntToHex(SaturatedInt64(value, false), 1));
        break;
    case vtInteger:
        SetText(IntToStr(SaturatedInt64(value, false)));
        break;
    }
}

int32_t TKitSpinEdit::GetIntValue() const {
    // The value is truncated toward zero first, so 3.9 gives 3 and -3.9 gives -3.
    return SaturateToInt32(SaturatedInt64(GetValue(), true));
}

void TKitSpinEdit::SetIntValue(int32_t Value) {
    SetValue(Value);
}

void TKitSpinEdit::Change() {
    // While a step writes the text, the OnChange that writing would raise is held back.
    if (!changing_) TCustomEdit::Change();
}

void TKitSpinEdit::Step(bool Up) {
    if (ReadOnly()) {
        DefaultBeep();
        return;
    }
    // Both the flag and the guard that resets it live only for the write, so the flag comes back
    // false even if SetValue throws.
    const std::string old = Text();
    {
        changing_ = true;
        struct Clear {
            bool& flag;
            ~Clear() { flag = false; }
        } clear{changing_};
        SetValue(GetValue() + (Up ? Increment : -Increment));
    }
    // Text equal to the old text fires no OnChange. At MaxValue a step up changes nothing, yet
    // OnTopClick below still fires.
    if (!SameText(Text(), old)) {
        Modified = true;
        Change();
    }
    const TNotifyEvent& click = Up ? OnTopClick : OnBottomClick;
    if (click) click(this);
}

bool TKitSpinEdit::IsValidChar(char Key) const {
    const unsigned char k = static_cast<unsigned char>(Key);
    // Control keys pass when the editor is enabled; when it is disabled, only Backspace is
    // refused.
    if (k < ' ') return EditorEnabled || Key != '\b';
    if (!EditorEnabled) return false;
    if (Key == '+' || Key == '-' || (Key >= '0' && Key <= '9')) return true;
    const std::string& text = Text();
    switch (valueType_) {
    case vtFloat:
        // The check looks at the whole text, so a second point or exponent is refused.
        if (Key == '.') return text.find('.') == std::string::npos;
        if (Key == 'e' || Key == 'E') return text.find_first_of("eE") == std::string::npos;
        return false;
    case vtHex:
        return HexDigit(Key) >= 0;
    case vtInteger:
        return false;
    }
    return false;
}

void TKitSpinEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
    if (arrowKeys_ && (Key == VK_UP || Key == VK_DOWN)) {
        Step(Key == VK_UP);
        // Setting Key to 0 consumes it, so the edit box does not also move the caret.
        Key = 0;
        return;
    }
    if (Key == VK_DELETE && !EditorEnabled) {
        DefaultBeep();
        Key = 0;
        return;
    }
    TCustomEdit::KeyDown(Key, Shift);
}

void TKitSpinEdit::KeyPress(char& Key) {
    if (!IsValidChar(Key)) {
        // A zero character is discarded.
        Key = 0;
        DefaultBeep();
        return;
    }
    TCustomEdit::KeyPress(Key);
}

void TKitSpinEdit::CutToClipboard() {
    // Cut and paste do nothing when the text may not be edited.
    if (EditorEnabled && !ReadOnly()) TCustomEdit::CutToClipboard();
}

void TKitSpinEdit::PasteFromClipboard() {
    if (EditorEnabled && !ReadOnly()) TCustomEdit::PasteFromClipboard();
}

void TKitSpinEdit::DoExit() {
    const long double value = GetValue();
    // Only a value outside the range is written again. For example, "15" with range 0..10 becomes
    // "10". Text in range keeps its own format, and unreadable text reads as MinValue, which is
    // inside, so it stays.
    if (ClampValue(value) != value) SetValue(value);
    TCustomEdit::DoExit();
}

int TKitSpinEdit::MinHeight() const {
    TCanvas c;
    c.Font.Assign(Font());
    // The font's height, four single borders and one pixel.
    return c.TextHeight("W") + 4 + 1;
}

void TKitSpinEdit::Resize() {
    TCustomEdit::Resize();
    // A box lower than the font needs is raised to MinHeight; the button is placed here only when
    // the height is already enough.
    if (Height() < MinHeight())
        SetHeight(MinHeight());
    else
        PlaceButton();
}

void TKitSpinEdit::FontChanged() {
    TCustomEdit::FontChanged();
    // A new font changes MinHeight, so the height is checked again.
    Resize();
}

void TKitSpinEdit::EnabledChanged() {
    // The button is enabled together with the box.
    button_->SetEnabled(Enabled());
    TCustomEdit::EnabledChanged();
}

void TKitSpinEdit::PlaceButton() {
    // A single border keeps the button inside it: the button sits one pixel above the text
    // area and reaches past its right and bottom edges, which cut it; without a border it
    // is a square at the right edge.
    const int b = BorderStyle() == bsSingle ? 2 : 0;
    // With a single border, Width 100 and Height 21: b = 2 and side = 18. The square is
    // (80,1)-(98,19), the inner area is (2,2)-(98,19), and the holder gets (80,2)-(98,19). The
    // button sits at (0,-1) in it, so its top row is cut, and the text rect runs from 2 to 78.
    const int side = b ? std::max(0, Height() - 3) : Height();
    const TRect square = b ? Bounds(b + Width() - Height() - 1, b - 1, side, side)
                           : Bounds(Width() - Height(), 0, side, side);
    const TRect inner = Rect(b, b, Width() - b, Height() - b);
    const TRect shown = IntersectRect(square, inner);
    holder_->SetBoundsRect(shown);
    button_->SetBounds(square.Left - shown.Left, square.Top - shown.Top, side, side);
    SetEditRect(Rect(b, b, b + (Width() - 2 * b) - side - 2, Height() - b + 1));
}
