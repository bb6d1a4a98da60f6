/*
 * Implements a bar that resizes a neighbouring control when dragged, and the inverted line that
 * shows where it will go. SplitKind decides from the alignments of the bar and its two controls
 * which control is resized, and along which axis; kind 0 means no drag. MouseDown records the
 * press point and the limits, hides hints, captures the mouse, grabs keys and creates the line in
 * the parent; MouseMove asks OnPosChanging, clamps and moves the line; MouseUp applies the drag
 * through StopSizing, while Escape or a lost capture cancel it. StopSizing is the single exit from
 * a drag: it undoes that setup, resizes, and fires OnPosChanged.
 */
#include "widgets/KitSplit.h"

#include "platform/ui/Application.h"
#include "platform/ui/CustomControl.h"

#include <algorithm>

namespace {

bool VerticalSide(TAlign A) {
    return A == alTop || A == alBottom;
}

bool HorizontalSide(TAlign A) {
    return A == alLeft || A == alRight;
}

} // namespace

// The line shown while the bar is dragged: what lies under it, inverted.
class TKitSplitter::TLine : public TCustomControl {
  public:
    // The line stays hidden until MoveLine places it, and it is brought above its siblings.
    explicit TLine(TWinControl* Parent) : TCustomControl(nullptr) {
        // Nothing is painted under it, so that its paint finds the parent's pixels there.
        ControlStyle = csOpaque;
        SetVisible(false);
        SetParent(Parent);
        BringToFront();
    }

  protected:
    void Paint() override {
        TCanvas& c = *Canvas();
        c.Pen.SetMode(pmXor);
        // A white pen and brush in XOR mode flip every bit of the pixels under the rectangle.
        c.Pen.SetColor(clWhite);
        c.Brush.SetStyle(bsSolid);
        c.Brush.SetColor(clWhite);
        c.Rectangle(ClientRect());
    }
};

TKitSplitter::TKitSplitter(TComponent* AOwner) : TPanel(AOwner) {
    // csCaptureMouse keeps mouse messages coming to the bar during a drag.
    ControlStyle = csCaptureMouse | csOpaque | csClickEvents | csDoubleClicks;
    SetBounds(0, 0, 185, 3);
}

TKitSplitter::~TKitSplitter() {
    Destroying();
    // A bar destroyed mid-drag puts back the hint setting and the key grab it took.
    if (active_) Application->ShowHint = savedShowHint_;
    if (Application->KeyGrab() == this) Application->SetKeyGrab(nullptr);
    RemoveLine();
    SetControlFirst(nullptr);
    SetControlSecond(nullptr);
}

void TKitSplitter::SetControl(TControl*& Field, TControl* Value) {
    // The bar itself and forms are refused and act as nullptr.
    if (Value == this || dynamic_cast<TForm*>(Value)) Value = nullptr;
    if (Field == Value) return;
    // One notice serves both references, so it stays while the other one holds the control.
    TControl* other = &Field == &controlFirst_ ? controlSecond_ : controlFirst_;
    if (Field && Field != other) Field->RemoveFreeNotification(this);
    Field = Value;
    if (Field) Field->FreeNotification(this);
    UpdateCursor();
}

void TKitSplitter::SetControlFirst(TControl* Value) {
    SetControl(controlFirst_, Value);
}

void TKitSplitter::SetControlSecond(TControl* Value) {
    SetControl(controlSecond_, Value);
}

void TKitSplitter::Notification(TComponent* AComponent, TOperation Operation) {
    TPanel::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == controlFirst_) controlFirst_ = nullptr;
    if (AComponent == controlSecond_) controlSecond_ = nullptr;
    // The line may be freed by someone else, for example together with its parent; this clears the
    // pointer that would be left.
    if (AComponent == line_) line_ = nullptr;
    // The cursor is not updated during destruction.
    if (!IsDestroying()) UpdateCursor();
}

void TKitSplitter::Loaded() {
    TPanel::Loaded();
    // The cursor is set once the loaded alignments are known.
    UpdateCursor();
}

// 1 and 3 resize the first control, vertically or horizontally, when the bar shares its side
// alignment and the second is absent or client-aligned. 2 and 4 resize the second control when the
// first fills the client and the bar shares the second's side.
int TKitSplitter::SplitKind() const {
    if (!controlFirst_) return 0;
    const TAlign first = controlFirst_->Align();
    const TAlign second = controlSecond_ ? controlSecond_->Align() : alNone;
    const bool secondFree = !controlSecond_ || second == alClient;
    if (VerticalSide(first) && secondFree && Align() == first) return 1;
    if (first == alClient && VerticalSide(second) && Align() == second) return 2;
    if (HorizontalSide(first) && secondFree && Align() == first) return 3;
    if (first == alClient && HorizontalSide(second) && Align() == second) return 4;
    return 0;
}

TCursor TKitSplitter::KindCursor() const {
    switch (SplitKind()) {
    case 1:
    case 2:
        return crVSplit;
    case 3:
    case 4:
        return crHSplit;
    default:
        return crDefault;
    }
}

void TKitSplitter::UpdateCursor() {
    SetCursor(KindCursor());
}

void TKitSplitter::SetAlign(TAlign Value) {
    const TAlign old = Align();
    TPanel::SetAlign(Value);
    // Snapping happens only at run time, and only for a move from alNone or alClient onto a side.
    if (Loading() || Value == old || (old != alNone && old != alClient)) return;
    if (VerticalSide(Value))
        SetHeight(3);
    else if (HorizontalSide(Value))
        SetWidth(3);
    else
        return;
    if (!controlFirst_ && !controlSecond_ && Parent()) {
        // The child just beyond the bar on its side.
        TPoint beyond{Left(), Top() - 1};
        if (Value == alBottom) beyond = TPoint{Left(), Top() + Height()};
        if (Value == alLeft) beyond = TPoint{Left() - 1, Top()};
        if (Value == alRight) beyond = TPoint{Left() + Width(), Top()};
        // The first child in Controls order that holds the probe point becomes ControlFirst. For
        // example, a bar with Top 50 aligned to alTop probes (Left, 49).
        for (int i = 0; i < Parent()->ControlCount(); ++i) {
            TControl* c = Parent()->Controls(i);
            if (c != this && PtInRect(c->BoundsRect(), beyond)) {
                SetControlFirst(c);
                break;
            }
        }
    }
    UpdateCursor();
}

int TKitSplitter::Thickness() const {
    return Across() ? Height() : Width();
}

bool TKitSplitter::AllowChange(int X, int Y) {
    bool allow = true;
    // allow starts true, and the handler may set it to false.
    if (OnPosChanging) OnPosChanging(this, X, Y, allow);
    return allow;
}

// X and Y are the mouse point relative to the bar. With a client height of 300, a bar at Top 100
// with Height 3, a press at Y = 1 and both limits 20, Y runs from -79 to 178, which puts the bar's
// top between 20 and 277, so its bottom stays 20 above the parent's. The result is true when the
// moving coordinate was cut.
bool TKitSplitter::ClampToLimits(int& X, int& Y) const {
    const int x = X, y = Y;
    X = std::max(X, topLeft_.X + origin_.X);
    X = std::min(X, bottomRight_.X + origin_.X - Width());
    Y = std::max(Y, topLeft_.Y + origin_.Y);
    Y = std::min(Y, bottomRight_.Y + origin_.Y - Height());
    return kind_ >= 3 ? X != x : Y != y;
}

void TKitSplitter::RemoveLine() {
    TLine* line = line_;
    // The pointer is cleared before the delete, so the free notice raised during it finds nothing
    // left to clear.
    line_ = nullptr;
    delete line;
}

TRect TKitSplitter::LineRect() const {
    return line_ && line_->Visible() ? line_->BoundsRect() : TRect{};
}

void TKitSplitter::MoveLine(int X, int Y) {
    if (!line_ || !Parent()) return;
    const TRect client = Parent()->ClientRect();
    const bool across = Across();
    // Only the moving coordinate counts; the line stays inside the parent.
    const int pos = across ? std::clamp(Top() + Y, client.Top, client.Bottom - 1)
                           : std::clamp(Left() + X, client.Left, client.Right - 1);
    // Unchanged positions are not redrawn; MouseDown resets linePos_ to -1 so the first call
    // always draws.
    if (pos == linePos_) return;
    linePos_ = pos;
    const int thickness = Thickness();
    // A bar 3 thick draws a 2-pixel line, and a bar 6 thick draws a 4-pixel one, centred on pos:
    // pos 120 with width 2 covers 119 and 120.
    const int width = thickness < 4 ? 2 : thickness - 2;
    const int start = pos - width / 2;
    line_->SetBoundsRect(across ? Rect(Left(), start, Left() + Width(), start + width)
                                : Rect(start, Top(), start + width, Top() + Height()));
    line_->Show();
}

void TKitSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TPanel::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || active_ || !Parent()) return;
    // The kind is fixed for the whole drag; later alignment changes do not affect it.
    kind_ = SplitKind();
    if (kind_ == 0) return;
    active_ = true;
    // No tool tip comes up over the drag.
    savedShowHint_ = Application->ShowHint;
    Application->ShowHint = false;
    SetMouseCapture(true);
    Application->SetKeyGrab(this);
    origin_ = TPoint{X, Y};
    const TRect r = Parent()->ClientRect();
    // The limits are stored relative to the bar's position at the press, so ClampToLimits only
    // needs to add origin_.
    topLeft_ = TPoint{r.Left + TopLeftLimit - Left(), r.Top + TopLeftLimit - Top()};
    bottomRight_ = TPoint{r.Right - r.Left - BottomRightLimit - Left(),
                          r.Bottom - r.Top - BottomRightLimit - Top()};
    line_ = new TLine(Parent());
    line_->FreeNotification(this);
    linePos_ = -1;
    // The line first appears over the bar's centre.
    MoveLine(Width() / 2, Height() / 2);
}

void TKitSplitter::MouseMove(TShiftState Shift, int X, int Y) {
    TPanel::MouseMove(Shift, X, Y);
    if (!active_ || !MouseCapture()) return;
    if (!AllowChange(X, Y)) {
        // A refused point leaves the line where it was.
        SetCursor(crNoDrop);
        return;
    }
    const bool reached = ClampToLimits(X, Y);
    // The cursor is switched only when the limit state changes.
    if (reached != limitReached_) {
        limitReached_ = reached;
        SetCursor(reached ? crNoDrop : KindCursor());
    }
    // This passes the bar-relative centre that the drag implies.
    MoveLine(X - origin_.X + Width() / 2, Y - origin_.Y + Height() / 2);
}

void TKitSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The drag is applied, and OnPosChanged fires, before the base class handles the release.
    if (Button == mbLeft) StopSizing(X, Y, true);
    TPanel::MouseUp(Button, Shift, X, Y);
}

void TKitSplitter::KeyDown(uint16_t& Key, TShiftState Shift) {
    // Only the grab brings keys here during a drag; the focused control has the others.
    if (active_ && Key == VK_ESCAPE) {
        StopSizing(0, 0, false);
        Key = 0;
        return;
    }
    TPanel::KeyDown(Key, Shift);
}

void TKitSplitter::CaptureLost() {
    // A lost capture cancels the drag without resizing.
    StopSizing(0, 0, false);
    TPanel::CaptureLost();
}

void TKitSplitter::StopSizing(int X, int Y, bool Apply) {
    if (!active_) return;
    // Cleared first: what follows may run handlers that end the drag again.
    active_ = false;
    SetMouseCapture(false);
    // OnPosChanging is asked about the final point only when the drag is applied.
    const bool allowed = Apply && AllowChange(X, Y);
    const int lineAt = linePos_;
    RemoveLine();
    limitReached_ = false;
    if (Apply && !allowed && lineAt >= 0) {
        // The size follows the last line shown.
        X = lineAt - Left() + origin_.X - Width() / 2;
        Y = lineAt - Top() + origin_.Y - Height() / 2;
    }
    if (Apply) {
        ClampToLimits(X, Y);
        const auto aligned = [&](TAlign A) {
            return (controlFirst_ && controlFirst_->Align() == A) ||
                   (controlSecond_ && controlSecond_->Align() == A);
        };
        const bool right = aligned(alRight), bottom = aligned(alBottom);
        int originX = origin_.X, originY = origin_.Y;
        // Controls aligned right or bottom grow when the bar moves left or up, so the signs flip:
        // a bar dragged 30 pixels up gives +30 to an alBottom control.
        if (right) X = -X, originX = -originX;
        if (bottom) Y = -Y, originY = -originY;
        TControl* resized = kind_ == 1 || kind_ == 3 ? controlFirst_ : controlSecond_;
        if (resized && Parent()) {
            const bool across = Across();
            const int room = across ? Parent()->ClientHeight() : Parent()->ClientWidth();
            const int old = across ? resized->Height() : resized->Width();
            int size = old + (across ? Y - originY : X - originX);
            // The size is at least 1. A size that would leave no room for the bar is cut back, so
            // with a room of 300 and a bar 3 thick, 297 becomes 294.
            size = std::max(size, 1);
            if (size >= room - Thickness()) size = room - Thickness() - 3;
            // Alignment is held back while the size is set, so the parent realigns once.
            Parent()->DisableAlign();
            if (across)
                resized->SetHeight(size);
            else
                resized->SetWidth(size);
            Parent()->EnableAlign();
        }
    }
    // This restores the kind's cursor, which may have been crNoDrop.
    UpdateCursor();
    Application->ShowHint = savedShowHint_;
    if (Application->KeyGrab() == this) Application->SetKeyGrab(nullptr);
    // OnPosChanged fires for every applied drag, including one that OnPosChanging refused and that
    // fell back to the last line shown.
    if (Apply && OnPosChanged) OnPosChanged(this);
}
