// TKitSpeedButton: painting, the mouse, groups, repeat and the drop-down menu.

#include "platform/ui/Application.h"
#include "platform/ui/Timer.h"
#include "widgets/KitCtrls.h"
#include "widgets/VCLUtils.h"

namespace {

// The dither of a button that stays down.
const TBitmap& DownPattern() {
    // Made on the first call and shared by every button for the rest of the program.
    static const std::unique_ptr<TBitmap> pattern = AllocPatternBitmap(clBtnFace, clBtnHighlight);
    return *pattern;
}

} // namespace

TKitSpeedButton::TKitSpeedButton(TComponent* AOwner)
    : TGraphicControl(AOwner), glyph_(std::make_unique<TKitButtonGlyph>()),
      drawImage_(std::make_unique<TBitmap>()) {
    ControlStyle = csCaptureMouse | csOpaque | csDoubleClicks | csReplicatable;
    SetBounds(0, 0, 25, 25);
    SetShowHint(true);
    // Any change to the strip, its image count, alignment or word wrap repaints the button through
    // this callback.
    glyph_->OnChange = [this] { Invalidate(); };
}

TKitSpeedButton::~TKitSpeedButton() {
    Destroying();
    // Cleared so that the glyph, destroyed after this body, can no longer call back into the
    // button.
    glyph_->OnChange = nullptr;
}

void TKitSpeedButton::SetGlyph(const TBitmap& Value) {
    glyph_->Glyph().Assign(Value);
    Invalidate();
}

void TKitSpeedButton::SetNumGlyphs(int Value) {
    glyph_->SetNumGlyphs(Value);
}

void TKitSpeedButton::SetAlignment(TAlignment Value) {
    glyph_->SetAlignment(Value);
}

void TKitSpeedButton::SetWordWrap(bool Value) {
    glyph_->SetWordWrap(Value);
}

void TKitSpeedButton::SetAllowAllUp(bool Value) {
    if (allowAllUp_ == Value) return;
    allowAllUp_ = Value;
    // Every other button of the group copies AllowAllUp from this one in GroupChanged, so the
    // setting spreads to the whole group.
    ButtonPressed();
}

void TKitSpeedButton::SetAllowTimer(bool Value) {
    if (allowTimer_ == Value) return;
    allowTimer_ = Value;
    if (!Value) repeatTimer_.reset();
}

void TKitSpeedButton::SetGroupIndex(int Value) {
    if (groupIndex_ == Value) return;
    groupIndex_ = Value;
    // Under the new index, any other button of that group that is down comes up if this one is
    // down. Each of them also takes this button's AllowAllUp.
    ButtonPressed();
}

void TKitSpeedButton::SetDown(bool Value) {
    // Only a grouped button can stay down. A button with GroupIndex 0 is always set up.
    if (groupIndex_ == 0) Value = false;
    if (down_ == Value) return;
    // A down button is raised only with AllowAllUp. Without it, SetDown(false) on the group's down
    // button does nothing.
    if (down_ && !allowAllUp_) return;
    down_ = Value;
    if (Value) {
        if (state_ == kbsUp) Invalidate();
        state_ = kbsExclusive;
    } else {
        state_ = kbsUp;
    }
    Repaint();
    // Only a button going down raises the others of its group.
    if (Value) ButtonPressed();
    Invalidate();
}

void TKitSpeedButton::SetDropDownMenu(TPopupMenuBase* Value) {
    if (dropDownMenu_ == Value) return;
    if (dropDownMenu_) RemoveFreeNotification(dropDownMenu_);
    dropDownMenu_ = Value;
    // The free notification lets Notification clear the pointer when the menu is destroyed.
    if (Value) FreeNotification(Value);
    if (markDropDown_) Invalidate();
}

void TKitSpeedButton::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == dropDownMenu_) {
        dropDownMenu_ = nullptr;
        if (markDropDown_) Invalidate();
    }
}

namespace {
template <class T>
bool Store(T& Field, T Value) {
    if (Field == Value) return false;
    Field = Value;
    return true;
}
} // namespace

void TKitSpeedButton::SetMenuPosition(TKitDropDownMenuPos Value) {
    if (Store(menuPosition_, Value)) Invalidate();
}

void TKitSpeedButton::SetFlat(bool Value) {
    if (Store(flat_, Value)) Invalidate();
}

void TKitSpeedButton::SetGrayedInactive(bool Value) {
    if (Store(grayedInactive_, Value)) Invalidate();
}

void TKitSpeedButton::SetLayout(TButtonLayout Value) {
    if (Store(layout_, Value)) Invalidate();
}

void TKitSpeedButton::SetMargin(int Value) {
    // For example, SetMargin(-5) keeps the old margin.
    if (Value >= -1 && Store(margin_, Value)) Invalidate();
}

void TKitSpeedButton::SetSpacing(int Value) {
    if (Store(spacing_, Value)) Invalidate();
}

void TKitSpeedButton::SetMarkDropDown(bool Value) {
    if (Store(markDropDown_, Value)) Invalidate();
}

void TKitSpeedButton::SetStyle(TButtonStyle Value) {
    if (Store(style_, Value)) Invalidate();
}

void TKitSpeedButton::SetTransparent(bool Value) {
    if (Store(transparent_, Value)) Invalidate();
}

void TKitSpeedButton::Loaded() {
    TGraphicControl::Loaded();
    // Makes the image of the starting state before the first paint. A disabled button takes the
    // disabled image even when it is flat.
    glyph_->CreateButtonGlyph(!Enabled() ? kbsDisabled : flat_ ? kbsInactive : kbsUp);
}

void TKitSpeedButton::Click() {
    // A button without a parent form only runs OnClick.
    if (TForm* form = GetParentForm(this)) form->SetModalResult(ModalResult);
    TGraphicControl::Click();
}

void TKitSpeedButton::DrawFrame(TCanvas& Canvas, TRect& Rect, bool Pressed) const {
    // The new look comes from bsNew, or from bsAutoDetect when NewStyleControls is set.
    const bool newLook = style_ == bsNew || (style_ == bsAutoDetect && NewStyleControls);
    if (!Pressed) {
        if (newLook && !flat_) {
            Canvas.Frame3D(Rect, clBtnHighlight, clWindowFrame, 1);
            Canvas.Frame3D(Rect, clBtnFace, clBtnShadow, 1);
        } else if (newLook) {
            Canvas.Frame3D(Rect, clBtnHighlight, clBtnShadow, 1);
        } else if (!flat_) {
            Canvas.Frame3D(Rect, clWindowFrame, clWindowFrame, 1);
            Canvas.Frame3D(Rect, clBtnHighlight, clBtnShadow, 1);
        } else {
            Canvas.Frame3D(Rect, clBtnHighlight, clWindowFrame, 1);
        }
    } else if (newLook && !flat_) {
        Canvas.Frame3D(Rect, clWindowFrame, clBtnHighlight, 1);
        Canvas.Frame3D(Rect, clBtnShadow, clBtnFace, 1);
    } else if (!newLook && !flat_) {
        Canvas.Frame3D(Rect, clWindowFrame, clWindowFrame, 1);
        Canvas.Pen.SetStyle(psSolid);
        Canvas.Pen.SetColor(clBtnShadow);
        // An old-style pressed button gets a black frame, then a shadow line along its left and
        // top edges only.
        const TPoint line[] = {Point(Rect.Left, Rect.Bottom - 1), Point(Rect.Left, Rect.Top),
                               Point(Rect.Right, Rect.Top)};
        Canvas.Polyline(line);
    } else {
        Canvas.Frame3D(Rect, clWindowFrame, clBtnHighlight, 1);
    }
    // The face handed back to Paint lies one pixel inside the frame. That leaves room for the
    // dither Paint draws.
    Rect = TRect{Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1};
}

void TKitSpeedButton::DrawDropDownMark(TCanvas& Canvas, const TRect& TextBounds) const {
    // A downward triangle of rows 7, 5, 3 and 1 pixels at the end of the caption's room.
    const int x = TextBounds.Right - 8, y = TextBounds.Top + (TextBounds.Height() - 4) / 2;
    auto triangle = [&](int Dx, int Dy, TColor Color) {
        Canvas.Brush.SetStyle(bsSolid);
        Canvas.Brush.SetColor(Color);
        for (int row = 0; row < 4; ++row)
            Canvas.FillRect(Rect(x + Dx + row, y + Dy + row, x + Dx + 7 - row, y + Dy + row + 1));
    };
    if (state_ == kbsDisabled) {
        // A disabled mark is a highlight copy one pixel down and right, under a shadow copy, which
        // gives an embossed look.
        triangle(1, 1, clBtnHighlight);
        triangle(0, 0, clBtnShadow);
    } else {
        triangle(0, 0, clBtnText);
    }
}

void TKitSpeedButton::Paint() {
    if (!Enabled()) {
        // Disabling forces the disabled look and drops any press in progress. Enabling again
        // returns to latched or up.
        state_ = kbsDisabled;
        dragging_ = false;
    } else if (state_ == kbsDisabled) {
        state_ = down_ && groupIndex_ != 0 ? kbsExclusive : kbsUp;
    }
    // A flat button the mouse is not over is shown inactive.
    const TKitButtonState shown = flat_ && !mouseInControl_ ? kbsInactive : state_;
    const TRect client = ClientRect();
    drawImage_->SetSize(client.Width(), client.Height());
    TCanvas& c = *drawImage_->Canvas();
    c.Font.Assign(Font());
    c.Brush.SetBitmap(nullptr);
    c.Brush.SetStyle(bsSolid);
    c.Brush.SetColor(clBtnFace);
    c.FillRect(client);
    // With Transparent, the parent's background covers the face colour.
    if (transparent_) PaintParentBackground(this, c);

    const bool pressed = state_ == kbsDown || state_ == kbsExclusive;
    TRect face = client;
    // A flat inactive button has no frame unless it is latched, and bsNew never draws a frame
    // here. A flat button without a frame gets a two-pixel inset instead.
    if ((shown != kbsInactive || state_ == kbsExclusive) && style_ != bsNew)
        DrawFrame(c, face, pressed);
    else if (flat_)
        face = TRect{face.Left + 2, face.Top + 2, face.Right - 2, face.Bottom - 2};
    // The dither also covers the one-pixel gap DrawFrame left. On a flat button it shows only
    // while the mouse is away.
    if (state_ == kbsExclusive && !transparent_ && (!flat_ || shown == kbsInactive)) {
        c.Brush.SetBitmap(const_cast<TBitmap*>(&DownPattern()));
        c.FillRect(TRect{face.Left - 1, face.Top - 1, face.Right + 1, face.Bottom + 1});
        c.Brush.SetBitmap(nullptr);
    }
    if (pressed && style_ != bsNew) face = OffsetRect(face, 1, 1);
    // With GrayedInactive off, the glyph keeps the real state, so a flat button's glyph is not
    // greyed while the mouse is away.
    const TKitButtonState glyphState = state_ == kbsDisabled || !grayedInactive_ ? state_ : shown;
    const bool mark = markDropDown_ && dropDownMenu_;
    const TRect text =
        glyph_->Draw(c, face, Caption(), layout_, margin_, spacing_, mark, glyphState);
    if (mark) DrawDropDownMark(c, text);
    Canvas()->Draw(0, 0, *drawImage_);
}

bool TKitSpeedButton::InsideClient(int X, int Y) const {
    return X >= 0 && X < Width() && Y >= 0 && Y <= Height();
}

void TKitSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) {
        UpdateTracking();
        return;
    }
    if (!Enabled() || menuTracking_) return;
    if (!mouseInControl_) {
        // Set directly rather than through SetMouseInControl, so no OnMouseEnter fires here.
        mouseInControl_ = true;
        Repaint();
    }
    // A latched button keeps its latched look while pressed.
    if (!down_) {
        state_ = kbsDown;
        Repaint();
    }
    dragging_ = true;
    // With a menu, the press opens the menu and ends there, with no repeat and no click.
    if (dropDownMenu_) {
        ShowDropDownMenu();
        return;
    }
    // A second press the user already made counts once, not as another click.
    TQueuedMousePress press;
    if (Application->Backend().QueuedMousePress(press, false) &&
        press.Form == GetParentForm(this)) {
        // Maps the queued press from its form's coordinates into the button's.
        const TPoint p = ScreenToClient(press.Form->ClientToScreen(TPoint{press.X, press.Y}));
        if (PtInRect(ClientRect(), p))
            DiscardQueuedMessage(Parent(), press.Double ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
    }
    if (allowTimer_) {
        // The timer is made on first need with no owner, and the button owns it. The first tick
        // comes after InitPause, then RepeatTick switches to RepeatInterval. With the defaults, a
        // hold of 750 ms gives ticks at 500, 600 and 700 ms, three clicks, and the release adds a
        // fourth.
        if (!repeatTimer_) {
            repeatTimer_ = std::make_unique<TTimer>(nullptr);
            repeatTimer_->OnTimer = [this](TObject*) { RepeatTick(); };
        }
        // Disabling first restarts the count from this press.
        repeatTimer_->SetEnabled(false);
        repeatTimer_->SetInterval(InitPause);
        repeatTimer_->SetEnabled(true);
    }
    // The double-click event fires only for a latched button.
    if ((Shift & ssDouble) && down_) DblClick();
}

void TKitSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!dragging_) return;
    // While pressed, a latched button stays latched. Any other button looks down inside and up
    // outside. A repaint happens only when the look changes.
    const TKitButtonState state = down_ ? kbsExclusive : InsideClient(X, Y) ? kbsDown : kbsUp;
    if (state == state_) return;
    state_ = state;
    Repaint();
}

void TKitSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft) {
        UpdateTracking();
        return;
    }
    if (!dragging_) return;
    dragging_ = false;
    const bool clicked = InsideClient(X, Y);
    if (groupIndex_ == 0) {
        // Whether the mouse is still over the button is for the tracking below to say, so
        // that a release outside tells OnMouseLeave and one inside repeats no OnMouseEnter.
        state_ = kbsUp;
        if (clicked)
            Repaint();
        else
            Invalidate();
    } else if (clicked) {
        SetDown(!down_);
        // Repaints a button that stays or becomes down, including when SetDown refused to raise
        // it.
        if (down_) Repaint();
    } else {
        if (down_) state_ = kbsExclusive;
        Repaint();
    }
    // Stopped before the click, whose handler may run a modal window for a long while.
    StopRepeat();
    if (clicked && !menuTracking_) Click();
    UpdateTracking();
}

void TKitSpeedButton::CancelPress() {
    dragging_ = false;
    state_ = down_ ? kbsExclusive : kbsUp;
    StopRepeat();
    Invalidate();
}

void TKitSpeedButton::CaptureLost() {
    // Losing the capture mid-press cancels it without a click.
    if (dragging_) CancelPress();
}

void TKitSpeedButton::ShowDropDownMenu() {
    menuTracking_ = true;
    // Resets menuTracking_ on every way out, including an exception from Popup.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{menuTracking_};
    const TPoint at =
        ClientToScreen(menuPosition_ == dmpBottom ? TPoint{-1, Height()} : TPoint{Width(), -1});
    dropDownMenu_->Popup(at.X, at.Y);
    // The menu took the press: it ends here, without a click.
    CancelPress();
    Repaint();
    UpdateTracking();
}

void TKitSpeedButton::StopRepeat() {
    if (repeatTimer_) repeatTimer_->SetEnabled(false);
}

void TKitSpeedButton::RepeatTick() {
    // Every tick sets RepeatInterval, so only the first wait uses InitPause.
    repeatTimer_->SetInterval(RepeatInterval);
    // Dragging the pointer off the button makes the state kbsUp. That pauses the clicks without
    // stopping the timer, and moving back over the button resumes them.
    if (state_ != kbsDown || !MouseCapture()) return;
    try {
        Click();
    } catch (...) {
        // A throwing handler stops the timer first, so the error does not come back on every tick.
        StopRepeat();
        throw;
    }
}

void TKitSpeedButton::SetMouseInControl(bool Value) {
    if (mouseInControl_ == Value) return;
    mouseInControl_ = Value;
    if (Value) {
        // Only a flat button's look depends on the mouse. Entering repaints at once, while leaving
        // only invalidates.
        if (flat_) Repaint();
        if (OnMouseEnter) OnMouseEnter(this);
    } else {
        if (flat_) Invalidate();
        if (OnMouseLeave) OnMouseLeave(this);
    }
}

void TKitSpeedButton::UpdateTracking() {
    // The mouse counts as over the button only when it is enabled, is the application's mouse
    // control, and the application has an active window.
    SetMouseInControl(Enabled() && Application->MouseControl() == this && AppHasActiveWindow());
}

void TKitSpeedButton::MouseEnter() {
    if (!mouseInControl_ && Enabled() && AppHasActiveWindow()) SetMouseInControl(true);
}

void TKitSpeedButton::MouseLeave() {
    // Ignored while a press is held, so the hot look lasts until MouseUp's tracking decides.
    if (mouseInControl_ && Enabled() && !dragging_) SetMouseInControl(false);
}

void TKitSpeedButton::EnabledChanged() {
    const TKitButtonState state = !Enabled()                  ? kbsDisabled
                                  : down_ && groupIndex_ != 0 ? kbsExclusive
                                                              : kbsUp;
    // Makes the image of the new state ahead of the repaint.
    glyph_->CreateButtonGlyph(state);
    UpdateTracking();
    Repaint();
}

void TKitSpeedButton::VisibleChanged() {
    if (Visible()) UpdateTracking();
}

bool TKitSpeedButton::DialogChar(char Key) {
    // An accelerator key clicks without showing a press.
    if (!IsAccel(Key, Caption()) || !Enabled() || !Showing()) return false;
    Click();
    return true;
}

void TKitSpeedButton::ButtonPressed() {
    TWinControl* parent = Parent();
    if (groupIndex_ == 0 || !parent) return;
    // Visits every control of the parent, this button included, which GroupChanged skips. Buttons
    // under another parent are never reached.
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* other = dynamic_cast<TKitSpeedButton*>(parent->Controls(i)))
            other->GroupChanged(this);
}

void TKitSpeedButton::GroupChanged(TKitSpeedButton* Sender) {
    if (Sender == this || Sender->groupIndex_ != groupIndex_) return;
    // Keeps one button down per group. down_ is cleared directly, so AllowAllUp cannot block it as
    // it would in SetDown.
    if (Sender->down_ && down_) {
        down_ = false;
        state_ = kbsUp;
        Invalidate();
    }
    allowAllUp_ = Sender->allowAllUp_;
}
