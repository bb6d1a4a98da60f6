/*
 * Provides the base of visual controls. Positions are kept relative to the parent, and FormOffset
 * sums them into form coordinates. Invalidate and the canvas work in form coordinates, clipped by
 * every ancestor. One global capture holder receives mouse input. Colour, font and hint visibility
 * can follow the parent until set directly. Mouse press and release pairs become Click, and a
 * right release looks up the parent chain for a popup menu.
 */
#include "platform/ui/Control.h"

#include "platform/rtl/Text1251.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/WinControl.h"

namespace {
// At most one control holds the mouse capture across the program.
TControl* captureControl = nullptr;
}

TControl* GetCaptureControl() {
    return captureControl;
}

void SetCaptureControl(TControl* Control) {
    TControl* old = captureControl;
    captureControl = Control;
    // The previous holder is told of the loss, unless there was none, it is the same control, or
    // it or its form is being destroyed.
    if (!old || old == Control || old->IsDestroying()) return;
    if (TForm* form = GetParentForm(old); form && form->IsDestroying()) return;
    old->HandleCaptureLost();
}

TForm* GetParentForm(const TControl* Control) {
    if (!Control) return nullptr;
    // Returns the topmost ancestor if it is a TForm, otherwise nullptr.
    while (Control->Parent())
        Control = Control->Parent();
    return dynamic_cast<TForm*>(const_cast<TControl*>(Control));
}

bool IsAccel(char Key, const std::string& Text) {
    // Only the first single & counts; "&&" is a literal ampersand and a trailing & is ignored.
    // "Save && &Quit" matches 'q' or 'Q'.
    for (size_t i = 0; i + 1 < Text.size(); ++i) {
        if (Text[i] != '&') continue;
        if (Text[i + 1] == '&') {
            ++i;
            continue;
        }
        return AnsiUpperCase(std::string(1, Text[i + 1])) == AnsiUpperCase(std::string(1, Key));
    }
    return false;
}

std::string EscapeAccelChars(const std::string& Text) {
    std::string escaped;
    escaped.reserve(Text.size());
    for (char c : Text) {
        // Doubling makes IsAccel read each ampersand as literal: "A&B" becomes "A&&B".
        if (c == '&') escaped += '&';
        escaped += c;
    }
    return escaped;
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
    font_.OnChange = [this] { FontChange(); };
}

TControl::~TControl() {
    Destroying();
    // Disconnected so that the font cannot call FontChange on a control being destroyed.
    font_.OnChange = nullptr;
    Application->ControlDestroyed(this);
    // Cleared directly, so no HandleCaptureLost runs for a control being destroyed.
    if (captureControl == this) captureControl = nullptr;
    SetParent(nullptr);
}

void TControl::SetParent(TWinControl* AParent) {
    if (parent_ == AParent) return;
    if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    if (parent_) parent_->RemoveControl(this);
    if (AParent) AParent->InsertControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // Negative sizes become 0.
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_) return;
    const bool sized = AWidth != width_ || AHeight != height_;
    // Invalidating before and after the change repaints both the old area and the new one.
    Invalidate();
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    Invalidate();
    if (align_ != alNone) RequestAlign();
    // A pure move does not call Resize.
    if (sized) Resize();
}

TPoint TControl::ClientOrigin() const {
    const TPoint offset = FormOffset();
    if (TForm* form = GetParentForm(this)) {
        const TPoint origin = form->ClientOrigin();
        return TPoint{origin.X + offset.X, origin.Y + offset.Y};
    }
    // Not on a form: the topmost parent's position stands for the screen.
    const TControl* top = this;
    while (top->parent_)
        top = top->parent_;
    return TPoint{offset.X + top->left_, offset.Y + top->top_};
}

TPoint TControl::ClientToScreen(const TPoint& P) const {
    const TPoint o = ClientOrigin();
    return TPoint{P.X + o.X, P.Y + o.Y};
}

TPoint TControl::ScreenToClient(const TPoint& P) const {
    const TPoint o = ClientOrigin();
    return TPoint{P.X - o.X, P.Y - o.Y};
}

TPoint TControl::FormOffset() const {
    TPoint p{};
    // The root's own position is not added, so the result is relative to the form's client area. A
    // button at (10,20) in a panel at (5,5) gives (15,25).
    for (const TControl* c = this; c && c->parent_; c = c->parent_) {
        p.X += c->left_;
        p.Y += c->top_;
    }
    return p;
}

void TControl::SetAlign(TAlign Value) {
    if (align_ == Value) return;
    align_ = Value;
    RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
    anchors_ = Value;
}

bool TControl::Showing() const {
    // A control without a parent reports false.
    return visible_ && parent_ && parent_->Showing();
}

void TControl::SetVisible(bool Value) {
    if (visible_ == Value) return;
    // VisibleFormRect is empty while a control is hidden, so hiding invalidates before the change
    // and showing invalidates after it.
    if (!Value) Invalidate();
    visible_ = Value;
    if (Value) Invalidate();
    if (!Value) {
        // A hidden control gives up focus.
        if (TForm* form = GetParentForm(this)) form->DefocusControl(this);
        Application->ControlHidden(this);
    }
    if (align_ != alNone) RequestAlign();
    VisibleChanged();
}

void TControl::SetEnabled(bool Value) {
    if (enabled_ == Value) return;
    enabled_ = Value;
    if (!Value) {
        if (TForm* form = GetParentForm(this)) form->DefocusControl(this);
        // Releasing capture through SetCaptureControl tells the control it lost it.
        if (captureControl == this) SetCaptureControl(nullptr);
    }
    EnabledChanged();
}

bool TControl::EnabledChain() const {
    if (!enabled_) return false;
    // The loop stops before the root, so the form's own enabled flag is not checked here.
    for (const TControl* c = parent_; c && c->parent_; c = c->parent_)
        if (!c->enabled_) return false;
    return true;
}

void TControl::SetColor(TColor Value) {
    // Setting the same colour still ends inheritance from the parent.
    if (color_ == Value && !parentColor_) return;
    parentColor_ = false;
    if (color_ == Value) return;
    color_ = Value;
    ColorChanged();
    // A container passes the change on to its children through ChildColorChanged.
    if (auto* w = dynamic_cast<TWinControl*>(this)) w->ChildColorChanged();
}

void TControl::SetParentColor(bool Value) {
    if (parentColor_ == Value) return;
    parentColor_ = Value;
    if (Value) ParentColorChanged();
}

void TControl::ParentColorChanged() {
    if (!parentColor_ || !parent_ || color_ == parent_->color_) return;
    color_ = parent_->color_;
    ColorChanged();
    if (auto* w = dynamic_cast<TWinControl*>(this)) w->ChildColorChanged();
}

void TControl::SetParentFont(bool Value) {
    if (parentFont_ == Value) return;
    parentFont_ = Value;
    if (Value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
    if (!parentFont_ || !parent_) return;
    // The flag tells FontChange that this font came from the parent. Any other font change clears
    // parentFont_.
    fontFromParent_ = true;
    font_.Assign(parent_->font_);
    fontFromParent_ = false;
}

void TControl::FontChange() {
    if (!fontFromParent_) parentFont_ = false;
    FontChanged();
    if (auto* w = dynamic_cast<TWinControl*>(this)) w->ChildFontChanged();
}

void TControl::SetText(const std::string& Value) {
    if (text_ == Value) return;
    text_ = Value;
    TextChanged();
}

void TControl::ReplaceText(size_t Start, size_t Count, std::string_view Value) {
    // A Start beyond the text length makes std::string throw std::out_of_range.
    if (text_.compare(Start, Count, Value) == 0) return;
    text_.replace(Start, Count, Value);
    TextChanged();
}

void TControl::SetShowHint(bool Value) {
    // Any explicit call, even with the current value, ends inheritance.
    parentShowHint_ = false;
    if (showHint_ == Value) return;
    showHint_ = Value;
    if (auto* w = dynamic_cast<TWinControl*>(this)) w->ChildShowHintChanged();
}

void TControl::SetParentShowHint(bool Value) {
    if (parentShowHint_ == Value) return;
    parentShowHint_ = Value;
    if (Value) ParentShowHintChanged();
}

void TControl::ParentShowHintChanged() {
    if (!parentShowHint_ || !parent_ || showHint_ == parent_->showHint_) return;
    showHint_ = parent_->showHint_;
    if (auto* w = dynamic_cast<TWinControl*>(this)) w->ChildShowHintChanged();
}

void TControl::SetCursor(TCursor Value) {
    if (cursor_ == Value) return;
    cursor_ = Value;
    Application->UpdateCursor();
}

void TControl::SetPopupMenu(TPopupMenuBase* Value) {
    if (popupMenu_ == Value) return;
    if (popupMenu_) RemoveFreeNotification(popupMenu_);
    popupMenu_ = Value;
    // The free-notification link lets Notification clear popupMenu_ when the menu is freed.
    if (Value) FreeNotification(Value);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == popupMenu_) popupMenu_ = nullptr;
}

TRect TControl::VisibleFormRect() const {
    TForm* form = GetParentForm(this);
    // Returns an empty rectangle when there is no form, the form is being destroyed, or the
    // control is not showing, so Invalidate does nothing.
    if (!form || form->IsDestroying() || !Showing()) return TRect{};
    const TPoint offset = FormOffset();
    TRect r = OffsetRect(ClientRect(), offset.X, offset.Y);
    for (const TControl* p = parent_; p; p = p->parent_) {
        const TPoint po = p->FormOffset();
        // Clipped by each ancestor's client area, all in form coordinates.
        r = IntersectRect(r, OffsetRect(p->ClientRect(), po.X, po.Y));
    }
    return r;
}

void TControl::Invalidate() {
    const TRect r = VisibleFormRect();
    if (IsRectEmpty(r)) return;
    GetParentForm(this)->InvalidateRect(r);
}

void TControl::Update() {
    TForm* form = GetParentForm(this);
    if (!form) return;
    form->UpdateWindow();
    // At once, also in the middle of work that keeps the message loop waiting.
    if (form->Visible() && form->TakeImageChanged()) Application->Backend().Present(form);
}

void TControl::Repaint() {
    Invalidate();
    Update();
}

void TControl::BringToFront() {
    if (parent_) parent_->ChangeZOrder(this, true);
}

void TControl::SendToBack() {
    if (parent_) parent_->ChangeZOrder(this, false);
}

bool TControl::MouseCapture() const {
    return captureControl == this;
}

void TControl::SetMouseCapture(bool Value) {
    // Releasing the capture is the holder's own doing, not a loss.
    if (Value)
        SetCaptureControl(this);
    else if (captureControl == this)
        captureControl = nullptr;
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::HandleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y, bool Double) {
    if (ControlStyle & csCaptureMouse) SetMouseCapture(true);
    // A double click runs DblClick, then MouseDown with ssDouble. csClicked is not set, so the
    // release that follows runs no Click.
    if (Double && (ControlStyle & csDoubleClicks)) {
        if (Button == mbLeft && (ControlStyle & csClickEvents)) DblClick();
        MouseDown(Button, Shift | ssDouble, X, Y);
        return;
    }
    if (Button == mbLeft) {
        ControlState |= csLButtonDown;
        if (ControlStyle & csClickEvents) ControlState |= csClicked;
    }
    MouseDown(Button, Shift, X, Y);
}

void TControl::HandleMouseMove(TShiftState Shift, int X, int Y) {
    MouseMove(Shift, X, Y);
}

bool TControl::HandleMouseWheel(TShiftState Shift, int WheelDelta, const TPoint& ScreenPos) {
    for (TControl* c = this; c; c = c->Parent())
        if (c->MouseWheel(Shift, WheelDelta, ScreenPos)) return true;
    return false;
}

void TControl::HandleMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (ControlStyle & csCaptureMouse) SetMouseCapture(false);
    if (Button == mbLeft) {
        ControlState &= ~csLButtonDown;
        // Click needs the press to have started here with csClickEvents, and the release to fall
        // inside the client area.
        if (ControlState & csClicked) {
            ControlState &= ~csClicked;
            if (PtInRect(ClientRect(), TPoint{X, Y})) Click();
        }
    }
    MouseUp(Button, Shift, X, Y);
    // The context menu opens on right release, after MouseUp.
    if (Button == mbRight) ContextPopup(X, Y);
}

void TControl::EnabledChanged() {
    Invalidate();
}

void TControl::VisibleChanged() {}

void TControl::FontChanged() {
    Invalidate();
}

void TControl::TextChanged() {
    Invalidate();
}

void TControl::ColorChanged() {
    Invalidate();
}

void TControl::MouseEnter() {
    if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::MouseLeave() {
    if (OnMouseLeave) OnMouseLeave(this);
}

bool TControl::DialogChar(char) {
    return false;
}

bool TControl::DialogKey(uint16_t, TShiftState) {
    return false;
}

void TControl::FocusChanged(TWinControl*) {}

void TControl::CaptureLost() {}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

bool TControl::MouseWheel(TShiftState, int, const TPoint&) {
    return false;
}

void TControl::ContextPopup(int X, int Y) {
    // A control without a menu of its own shows its parent's, as the system passes the
    // request up the chain.
    TPoint p{X, Y};
    for (TControl* c = this; c; c = c->parent_) {
        if (c->popupMenu_) {
            // p is in this control's coordinates, even when the menu belongs to an ancestor.
            const TPoint s = ClientToScreen(p);
            c->popupMenu_->Popup(s.X, s.Y);
            return;
        }
    }
}

void TControl::Paint() {}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

void TControl::Loaded() {
    TComponent::Loaded();
}

TForm* TControl::ParentForm() const {
    return GetParentForm(this);
}

void TControl::RequestAlign() {
    if (parent_) parent_->Realign();
}

void TControl::PrepareCanvas(const TRect* FormClip) {
    TForm* form = GetParentForm(this);
    TRect clip = VisibleFormRect();
    if (FormClip) clip = IntersectRect(clip, *FormClip);
    const TPoint origin = FormOffset();
    canvas_->Lock();
    // With no form or an empty clip the canvas gets no bitmap.
    canvas_->SetBitmap(form && !IsRectEmpty(clip) ? form->BackBuffer() : nullptr);
    canvas_->SetOrigin(origin.X, origin.Y);
    // The clip is moved into control coordinates, to match the origin set above.
    canvas_->SetClipRect(OffsetRect(clip, -origin.X, -origin.Y));
    canvas_->Unlock();
}

TCanvas* TControl::Canvas() {
    if (!canvas_) canvas_ = std::make_unique<TCanvas>();
    // Outside painting, every call prepares the canvas again, so drawing done outside Paint goes
    // to the back buffer clipped to the visible area.
    if (!painting_) PrepareCanvas(nullptr);
    return canvas_.get();
}

void TControl::PaintTo(TCanvas& Dest, int X, int Y) {
    if (!canvas_) canvas_ = std::make_unique<TCanvas>();
    TCanvas& c = *canvas_;
    // This may run while the control paints itself: its canvas and flags come back after.
    struct Restore {
        TControl& control;
        TBitmap* bitmap;
        bool painting;
        bool copying;
        ~Restore() {
            control.canvas_->RestoreState();
            control.canvas_->SetBitmap(bitmap);
            control.painting_ = painting;
            if (!copying) control.ControlState &= ~csPaintCopy;
            control.canvas_->Unlock();
        }
    };
    c.Lock();
    // Restore's destructor runs when the method returns, even if PaintWindow throws. It puts back
    // the bitmap, the painting flag and csPaintCopy, and releases the lock taken here.
    Restore restore{*this, c.Bitmap(), painting_, (ControlState & csPaintCopy) != 0};
    c.SaveState();
    const TPoint origin = Dest.Origin();
    c.SetBitmap(Dest.Bitmap());
    c.SetOrigin(origin.X + X, origin.Y + Y);
    // The destination clip is shifted into this control's coordinates and limited to its client
    // area.
    c.SetClipRect(IntersectRect(OffsetRect(Dest.ClipRect(), -X, -Y), ClientRect()));
    painting_ = true;
    ControlState |= csPaintCopy;
    PaintWindow();
}

void TControl::PaintClipped(const TRect& FormClip) {
    if (!canvas_) canvas_ = std::make_unique<TCanvas>();
    PrepareCanvas(&FormClip);
    struct Guard {
        bool& flag;
        // Resets painting_ even if PaintWindow throws.
        ~Guard() { flag = false; }
    } guard{painting_};
    painting_ = true;
    PaintWindow();
}
