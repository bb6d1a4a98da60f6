#include "platform/ui/SpinEdit.h"

#include "platform/rtl/Numbers.h"
#include "platform/ui/Timer.h"

#include <algorithm>
#include <charconv>

namespace {
constexpr int ButtonsWidth = 15;
} // namespace

TSpinEdit::TSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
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
    if (maxValue_ != minValue_) return std::clamp(Value, minValue_, std::max(minValue_, maxValue_));
    return Value;
}

int TSpinEdit::Value() const {
    const std::string& t = Text();
    int value = 0;
    const char* first = t.data() + (!t.empty() && t[0] == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(first, t.data() + t.size(), value);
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

TRect TSpinEdit::ButtonsRect() const {
    const int b = BorderStyle() == bsSingle ? 2 : 0;
    return Rect(Width() - b - ButtonsWidth, b, Width() - b, Height() - b);
}

void TSpinEdit::Resize() {
    const TRect buttons = ButtonsRect();
    const int b = BorderStyle() == bsSingle ? 2 : 0;
    TCanvas c;
    c.Font.Assign(Font());
    const int h = c.TextHeight("Wy");
    const int top = b + std::max(0, (Height() - 2 * b - h) / 2);
    SetEditRect(Rect(b + 1, top, buttons.Left - 1, top + h));
    TCustomEdit::Resize();
}

TSpinEdit::TPart TSpinEdit::PartAt(int X, int Y) const {
    const TRect r = ButtonsRect();
    if (!PtInRect(r, Point(X, Y))) return spNone;
    return Y < r.Top + r.Height() / 2 ? spUp : spDown;
}

void TSpinEdit::StepPart(TPart Part) {
    if (ReadOnly()) return;
    if (Part == spUp)
        StepUp();
    else if (Part == spDown)
        StepDown();
}

void TSpinEdit::Paint() {
    TCustomEdit::Paint();
    TCanvas& c = *Canvas();
    const TRect r = ButtonsRect();
    const int mid = r.Top + r.Height() / 2;
    const TColor arrow = EnabledChain() ? clBtnText : clGrayText;
    TRect up = Rect(r.Left, r.Top, r.Right, mid);
    const TRect upArea = up;
    DrawButtonFace(c, up, held_ == spUp);
    DrawArrow(c, upArea, adUp, arrow, 3);
    TRect down = Rect(r.Left, mid, r.Right, r.Bottom);
    const TRect downArea = down;
    DrawButtonFace(c, down, held_ == spDown);
    DrawArrow(c, downArea, adDown, arrow, 3);
}

void TSpinEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
    if ((Key == VK_UP || Key == VK_DOWN) && !(Shift & (ssAlt | ssCtrl))) {
        StepPart(Key == VK_UP ? spUp : spDown);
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
    if (!allowed) {
        Key = 0;
        return;
    }
    TCustomEdit::KeyPress(Key);
}

void TSpinEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const TPart part = Button == mbLeft ? PartAt(X, Y) : spNone;
    if (part == spNone) {
        TCustomEdit::MouseDown(Button, Shift, X, Y);
        return;
    }
    if (CanFocus() && !Focused()) SetFocus();
    pressed_ = held_ = part;
    Invalidate();
    StepPart(part);
    if (!timer_) {
        timer_ = new TTimer(this);
        timer_->OnTimer = [this](TObject* Sender) { RepeatTimer(Sender); };
    }
    timer_->SetInterval(400);
    timer_->SetEnabled(true);
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TSpinEdit::RepeatTimer(TObject*) {
    timer_->SetInterval(100);
    if (held_ != spNone) StepPart(held_);
}

void TSpinEdit::MouseMove(TShiftState Shift, int X, int Y) {
    if (pressed_ != spNone) {
        // Only the part first pressed steps, and only while the mouse is over it.
        const TPart now = PartAt(X, Y) == pressed_ ? pressed_ : spNone;
        if (now != held_) {
            held_ = now;
            Invalidate();
        }
        TWinControl::MouseMove(Shift, X, Y);
        return;
    }
    TCustomEdit::MouseMove(Shift, X, Y);
}

void TSpinEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (pressed_ != spNone && Button == mbLeft) {
        pressed_ = held_ = spNone;
        if (timer_) timer_->SetEnabled(false);
        Invalidate();
        TWinControl::MouseUp(Button, Shift, X, Y);
        return;
    }
    TCustomEdit::MouseUp(Button, Shift, X, Y);
}

void TSpinEdit::DoExit() {
    if (CheckValue(Value()) != Value()) SetValue(Value());
    TCustomEdit::DoExit();
}
