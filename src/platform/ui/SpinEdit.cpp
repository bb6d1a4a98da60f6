/*
 * Keeps a whole number as the edit's text. The up-down control and the Up/Down keys both go
 * through StepBy, which reads Value, adds the step and writes the result back through SetValue and
 * CheckValue. KeyPress filters typed characters, and DoExit clamps whatever was typed when focus
 * leaves.
 */
#include "platform/ui/SpinEdit.h"

#include "platform/rtl/Numbers.h"
#include "platform/ui/UpDown.h"

#include <algorithm>
#include <charconv>

namespace {
constexpr int ButtonsWidth = 15;
} // namespace

TSpinEdit::TSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
    buttons_ = new TUpDown(nullptr);
    buttons_->SetParent(this);
    // The buttons only report which one was pressed; the value lives in the text.
    buttons_->SetMin(-1);
    buttons_->SetMax(1);
    buttons_->OnClick = [this](TObject*, TUDBtnType Button) {
        // Putting the position back to 0 after each click makes every click start from the middle
        // of the -1..1 range; only which button was pressed is used.
        buttons_->SetPosition(0);
        StepBy(Button == btNext ? Increment : -Increment);
    };
    buttons_->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
        // Clicking a button focuses the edit, so later keys and the clamping in DoExit apply to
        // it.
        if (CanFocus() && !Focused()) SetFocus();
    };
    SetText("0");
    Resize();
}

void TSpinEdit::SetMinValue(int Value) {
    minValue_ = Value;
}

void TSpinEdit::SetMaxValue(int Value) {
    maxValue_ = Value;
}

int TSpinEdit::CheckValue(int Value) const {
    // With MaxValue below MinValue the upper bound becomes MinValue, so every value clamps to it:
    // min 10, max 5 gives 10 for any input.
    if (maxValue_ != minValue_) return std::clamp(Value, minValue_, std::max(minValue_, maxValue_));
    return Value;
}

int TSpinEdit::Value() const {
    const std::string& t = Text();
    int value = 0;
    const char* first = t.data() + (!t.empty() && t[0] == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(first, t.data() + t.size(), value);
    // Empty text, a lone sign, trailing characters such as "12a" and a number outside int all read
    // as MinValue.
    if (error != std::errc() || end != t.data() + t.size() || first == end) return minValue_;
    return value;
}

void TSpinEdit::SetValue(int Value) {
    SetText(IntToStr(CheckValue(Value)));
}

void TSpinEdit::CutToClipboard() {
    if (EditorEnabled) TCustomEdit::CutToClipboard();
}

void TSpinEdit::PasteFromClipboard() {
    if (EditorEnabled) TCustomEdit::PasteFromClipboard();
}

void TSpinEdit::Resize() {
    const int b = BorderStyle() == bsSingle ? 2 : 0;
    const TRect buttons = Rect(Width() - b - ButtonsWidth, b, Width() - b, Height() - b);
    buttons_->SetBoundsRect(buttons);
    TCanvas c;
    c.Font.Assign(Font());
    const int h = c.TextHeight("Wy");
    // Centres one line of text. With a single border, height 21 and a text height of 13, top is 2
    // + (21 - 4 - 13) / 2 = 4.
    const int top = b + std::max(0, (Height() - 2 * b - h) / 2);
    SetEditRect(Rect(b + 1, top, buttons.Left - 1, top + h));
    TCustomEdit::Resize();
}

void TSpinEdit::EnabledChanged() {
    buttons_->SetEnabled(Enabled());
    TCustomEdit::EnabledChanged();
}

void TSpinEdit::StepBy(int Delta) {
    if (!ReadOnly()) SetValue(Value() + Delta);
}

void TSpinEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
    if ((Key == VK_UP || Key == VK_DOWN) && !(Shift & (ssAlt | ssCtrl))) {
        StepBy(Key == VK_UP ? Increment : -Increment);
        Key = 0;
        return;
    }
    TCustomEdit::KeyDown(Key, Shift);
}

void TSpinEdit::KeyPress(char& Key) {
    const unsigned char k = static_cast<unsigned char>(Key);
    const bool control = k < 32;
    const bool allowed = EditorEnabled
                             ? control || (Key >= '0' && Key <= '9') || Key == '+' || Key == '-'
                             : control && Key != '\b';
    // With EditorEnabled off, only control keys other than Backspace pass, so nothing can be typed
    // or erased; clearing Key drops the character.
    if (!allowed) {
        Key = 0;
        return;
    }
    TCustomEdit::KeyPress(Key);
}

void TSpinEdit::DoExit() {
    // Unparseable text reads as MinValue, which CheckValue leaves as it is, so such text stays as
    // typed.
    if (CheckValue(Value()) != Value()) SetValue(Value());
    TCustomEdit::DoExit();
}
