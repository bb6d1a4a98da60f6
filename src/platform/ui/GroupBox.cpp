/*
 * Group box that frames its children. Paint draws an etched frame that starts halfway down the
 * caption's text height, then covers the frame line behind the caption with the box colour.
 * AdjustClientRect puts aligned children below the caption, using CaptionHeight, which is measured
 * on a separate canvas with the control's font. Caption and font changes realign the children so
 * their area follows the new height.
 */
#include "platform/ui/GroupBox.h"

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner) {
    ControlStyle = csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption |
                   csDoubleClicks | csReplicatable;
    SetColor(clBtnFace);
    SetParentColor(true);
    SetBounds(0, 0, 185, 105);
}

int TGroupBox::CaptionHeight() const {
    TCanvas c;
    c.Font.Assign(Font());
    return c.TextHeight("0");
}

TRect TGroupBox::AdjustClientRect() const {
    return Rect(2, CaptionHeight() + 2, Width() - 2, Height() - 2);
}

void TGroupBox::Paint() {
    TCanvas& c = *Canvas();
    c.Font.Assign(Font());
    const int h = c.TextHeight("0");
    // The frame's top sits at half the text height, so its line runs through the middle of the
    // caption.
    TRect frame = Rect(0, h / 2 - 1, Width(), Height());
    c.DrawEdge(frame, EDGE_ETCHED, BF_RECT);
    if (Caption().empty()) return;
    TRect text = Rect(8, 0, Width() - 8, h);
    TRect measured = text;
    c.DrawText(Caption(), measured, DT_CALCRECT | DT_SINGLELINE);
    // The text rectangle is narrowed to the measured caption, capped by the box's inner width.
    text.Right = std::min(text.Right, measured.Right);
    c.Brush.SetStyle(bsSolid);
    c.Brush.SetColor(Color());
    // One pixel wider than the text on each side, so it clears the frame line under the caption.
    c.FillRect(Rect(text.Left - 1, text.Top, text.Right + 1, text.Bottom));
    c.Brush.SetStyle(bsClear);
    if (!EnabledChain()) c.Font.SetColor(clGrayText);
    c.DrawText(Caption(), text, DT_SINGLELINE | DT_LEFT);
}

bool TGroupBox::DialogChar(char Key) {
    // Only the caption's accelerator on a focusable box selects the first child; any other key
    // gets the default handling.
    if (!IsAccel(Key, Caption()) || !CanFocus()) return TWinControl::DialogChar(Key);
    SelectFirst();
    return true;
}

void TGroupBox::TextChanged() {
    Realign();
    TWinControl::TextChanged();
}

void TGroupBox::FontChanged() {
    Realign();
    TWinControl::FontChanged();
}
