/*
 * Draws and drives a two-state switch. Each setter stores its value and repaints only when the
 * value changes; SetStateOn also fires OnOn or OnOff after asking for the repaint. SetGlyph keeps
 * each state's picture together with an embossed copy made from it, and Paint uses that copy while
 * EnabledChain is false. Paint places the picture with GlyphRect and gives the caption the strip
 * of the inner area on the other side of it. Mouse presses and ToggleKey both go through Toggle,
 * so they fire the same events as code that sets StateOn.
 */
#include "widgets/KitSwitch.h"

#include "widgets/KitPictures.h"
#include "widgets/VCLUtils.h"

#include <algorithm>

namespace {
const char* const GlyphNames[2] = {"SWITCH_OFF", "SWITCH_ON"};
// The disabled look embosses the outline: black in a picture of the user's, the dark grey
// the kit's own switch pictures are drawn with.
constexpr TColor UserOutline = clBlack;
constexpr TColor KitOutline = RGB(64, 64, 64);
} // namespace

TKitSwitch::TKitSwitch(TComponent* AOwner) : TCustomControl(AOwner) {
    SetTabStop(true);
    SetBounds(0, 0, 50, 60);
    // Passing nullptr loads the kit's picture for each state and builds its embossed copy, so a
    // new switch can be drawn before any glyph is set.
    SetGlyph(0, nullptr);
    SetGlyph(1, nullptr);
}

TKitSwitch::~TKitSwitch() = default;

void TKitSwitch::SetStateOn(bool Value) {
    if (stateOn_ == Value) return;
    stateOn_ = Value;
    Invalidate();
    // The event follows the new value: true fires OnOn, false fires OnOff. It runs after
    // Invalidate, and a handler that sets StateOn again re-enters this setter and fires the other
    // event.
    const TNotifyEvent& event = Value ? OnOn : OnOff;
    if (event) event(this);
}

void TKitSwitch::SetTextPosition(TTextPos Value) {
    if (textPosition_ == Value) return;
    textPosition_ = Value;
    Invalidate();
}

void TKitSwitch::SetBorderStyle(TBorderStyle Value) {
    if (borderStyle_ == Value) return;
    borderStyle_ = Value;
    Invalidate();
}

void TKitSwitch::SetShowFocus(bool Value) {
    if (showFocus_ == Value) return;
    showFocus_ = Value;
    Invalidate();
}

void TKitSwitch::SetGlyph(int Index, const TBitmap* Value) {
    if (Value) {
        glyphs_[Index].Assign(*Value);
        // Bit 0 marks the off picture as the user's and bit 1 the on picture; loading the kit
        // picture clears the bit.
        customGlyphs_ |= uint8_t(1u << Index);
    } else {
        LoadKitPicture(glyphs_[Index], GlyphNames[Index]);
        customGlyphs_ &= uint8_t(~(1u << Index));
    }
    // An empty picture gets no embossed copy, and Paint then draws the normal picture even while
    // disabled. The outline colour follows the source: UserOutline for a given picture, KitOutline
    // for the kit's.
    disabled_[Index] = glyphs_[Index].Empty()
                           ? nullptr
                           : MakeEmbossedBitmap(glyphs_[Index], Value ? UserOutline : KitOutline);
    // MakeEmbossedBitmap fills the copy with clBtnFace, so that colour is the one left out when
    // drawing.
    if (disabled_[Index]) disabled_[Index]->SetTransparentColor(clBtnFace);
    Invalidate();
}

TRect TKitSwitch::Inner() const {
    const TRect r = ClientRect();
    return borderStyle_ == bsSingle ? Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1) : r;
}

TRect TKitSwitch::GlyphRect() const {
    const TBitmap& glyph = glyphs_[stateOn_ ? 1 : 0];
    const TRect r = Inner();
    const int w = glyph.Width(), h = glyph.Height();
    // Worked case: an inner area of 50 by 60 and a 20 by 30 picture give x 15 and y 15. tpLeft
    // then puts the picture at the right edge, Bounds(30, 15, 20, 30), which leaves the text the
    // left 30 pixels.
    const int x = r.Left + (r.Width() - w) / 2, y = r.Top + (r.Height() - h) / 2;
    switch (textPosition_) {
    case tpLeft:
        return Bounds(r.Right - w, y, w, h);
    case tpRight:
        return Bounds(r.Left, y, w, h);
    case tpAbove:
        return Bounds(x, r.Bottom - h, w, h);
    case tpBelow:
        return Bounds(x, r.Top, w, h);
    case tpNone:
        break;
    }
    return Bounds(x, y, w, h);
}

void TKitSwitch::Paint() {
    TCanvas& c = *Canvas();
    TRect r = ClientRect();
    if (borderStyle_ == bsSingle) {
        c.Brush.SetColor(clWindowFrame);
        c.FrameRect(r);
        r = Inner();
    }
    c.Font.Assign(Font());
    c.Brush.SetStyle(bsSolid);
    c.Brush.SetColor(Color());
    c.FillRect(r);

    const int index = stateOn_ ? 1 : 0;
    // The disabled look needs both a false EnabledChain and an embossed copy of this state's
    // picture.
    const bool disabled = !EnabledChain() && disabled_[index];
    const TBitmap& glyph = disabled ? *disabled_[index] : glyphs_[index];
    const TRect at = GlyphRect();
    DrawTransparent(c, at.Left, at.Top, glyph, glyph.TransparentColor());
    // The focus rectangle frames only the picture, not the caption.
    if (Focused() && showFocus_ && TabStop()) c.DrawFocusRect(at);

    if (textPosition_ == tpNone) return;
    TRect text = r;
    // The caption gets what is left of the inner area on its own side of the picture; for tpBelow
    // that is everything from the picture's bottom down.
    switch (textPosition_) {
    case tpLeft:
        text.Right = at.Left;
        break;
    case tpRight:
        text.Left = at.Right;
        break;
    case tpAbove:
        text.Bottom = at.Top;
        break;
    case tpBelow:
        text.Top = at.Bottom;
        break;
    case tpNone:
        break;
    }
    // One line high, centred; the accelerator's letter is underlined.
    const int h = c.TextHeight("W");
    // The top is the middle of the strip less half a line. A strip from 40 to 60 with a 14-pixel
    // line gives 43 to 57.
    TRect line = Rect(text.Left, (text.Top + text.Bottom - h) / 2, text.Right, 0);
    line.Bottom = line.Top + h;
    c.Brush.SetStyle(bsClear);
    // Only the first 255 characters of the caption are drawn, centred across the strip.
    c.DrawText(Caption().substr(0, 255), line, DT_CENTER | DT_EXPANDTABS | DT_SINGLELINE);
}

void TKitSwitch::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        // Focus comes before the toggle, so focus handling runs ahead of OnOn or OnOff. Every
        // button still reaches the base handler.
        if (TabStop() && CanFocus() && !Focused()) SetFocus();
        Toggle();
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TKitSwitch::KeyDown(uint16_t& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    // The base runs first and may have consumed the key by zeroing it. Zeroing it here stops
    // further handling of the toggle key.
    if (Key != 0 && ShortCut(Key, Shift) == ToggleKey) {
        Toggle();
        Key = 0;
    }
}

bool TKitSwitch::DialogChar(char Key) {
    // The accelerator only moves the focus and does not toggle; true marks the character as used.
    if (!IsAccel(Key, Caption()) || !CanFocus()) return false;
    SetFocus();
    return true;
}

void TKitSwitch::DoEnter() {
    // The focus rectangle appears on entering and goes on leaving, so a repaint is needed only
    // while ShowFocus is on.
    if (showFocus_) Invalidate();
    TCustomControl::DoEnter();
}

void TKitSwitch::DoExit() {
    if (showFocus_) Invalidate();
    TCustomControl::DoExit();
}
