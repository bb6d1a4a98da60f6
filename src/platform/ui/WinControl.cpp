/*
 * Keeps a windowed control's children in two z-ordered lists, one for graphic controls and one for
 * windowed ones, plus a tab-order list of the windowed ones; Controls(i) indexes the graphic ones
 * first. Inserting, removing and reordering keep these lists in step and notify the child. Focus
 * moves by setting the form's ActiveControl, and the next control is found by walking the tab
 * order flattened depth first. A change of client size moves anchored children and then realigns
 * aligned ones strip by strip; this is deferred while alignment is disabled, loading or
 * destroying. Painting and the key and focus broadcasts all walk the tree depth first.
 */
#include "platform/ui/WinControl.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

#include <algorithm>

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
    ControlStyle |= csAcceptsControls;
}

TWinControl::~TWinControl() {
    Destroying();
    // Each pass deletes the last child, which must leave its list as it is destroyed for the loop
    // to advance. Windowed children go before graphic ones.
    while (!windowed_.empty())
        delete windowed_.back();
    while (!graphic_.empty())
        delete graphic_.back();
}

TControl* TWinControl::Controls(int Index) const {
    if (Index < 0 || Index >= ControlCount()) throw EListError("Control index out of bounds");
    // Example: with 2 graphic and 3 windowed children, index 3 is windowed_[1].
    if (size_t(Index) < graphic_.size()) return graphic_[size_t(Index)];
    return windowed_[size_t(Index) - graphic_.size()];
}

void TWinControl::InsertControl(TControl* AControl) {
    // Inserting a control that is already here does nothing, so it is never listed twice.
    if (!AControl || AControl->parent_ == this) return;
    AControl->parent_ = this;
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
        windowed_.push_back(w);
        // A new windowed child goes last in both z-order and tab order.
        tabList_.push_back(w);
    } else {
        graphic_.push_back(AControl);
    }
    // The child picks up the font, colour and hint settings it inherits from its new parent before
    // it is realigned and painted.
    AControl->ParentFontChanged();
    AControl->ParentColorChanged();
    AControl->ParentShowHintChanged();
    if (AControl->align_ != alNone) Realign();
    AControl->Invalidate();
}

void TWinControl::RemoveControl(TControl* AControl) {
    if (!AControl || AControl->parent_ != this) return;
    AControl->Invalidate();
    // The form is told about the control before parent_ is cleared, while GetParentForm(this) can
    // still find it.
    if (TForm* form = GetParentForm(this)) form->DefocusControl(AControl);
    Application->ControlHidden(AControl);
    // A control being destroyed is no longer of its own class: look in every list.
    windowed_.erase(std::remove(windowed_.begin(), windowed_.end(), AControl), windowed_.end());
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), AControl), tabList_.end());
    graphic_.erase(std::remove(graphic_.begin(), graphic_.end(), AControl), graphic_.end());
    AControl->parent_ = nullptr;
    if (AControl->align_ != alNone && !IsDestroying()) Realign();
}

void TWinControl::ChangeZOrder(TControl* Control, bool ToFront) {
    // ToFront puts the item at the end of its list. That end is painted last and hit-tested first.
    auto move = [&](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        if (ToFront)
            list.push_back(item);
        else
            list.insert(list.begin(), item);
    };
    if (auto* w = dynamic_cast<TWinControl*>(Control))
        move(windowed_, w);
    else
        move(graphic_, Control);
    Control->Invalidate();
}

bool TWinControl::ContainsControl(const TControl* Control) const {
    for (; Control; Control = Control->Parent())
        if (Control == this) return true;
    return false;
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled) const {
    auto hit = [&](const TControl* c) {
        return c->Visible() && (AllowDisabled || c->Enabled()) && PtInRect(c->BoundsRect(), Pos);
    };
    // Searches from front to back, windowed controls before graphic ones, so a windowed child wins
    // over a graphic one at the same point.
    for (auto it = windowed_.rbegin(); it != windowed_.rend(); ++it)
        if (hit(*it)) return *it;
    for (auto it = graphic_.rbegin(); it != graphic_.rend(); ++it)
        if (hit(*it)) return *it;
    return nullptr;
}

void TWinControl::SetTabStop(bool Value) {
    tabStop_ = Value;
}

int TWinControl::TabOrder() const {
    if (!Parent()) return -1;
    const auto& list = Parent()->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

void TWinControl::SetTabOrder(int Value) {
    if (!Parent()) return;
    auto& list = Parent()->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Value is clamped after the control is removed, so any number past the end puts it last.
    // Example: with 4 windowed siblings, 99 gives index 3.
    Value = std::clamp(Value, 0, int(list.size()));
    list.insert(list.begin() + Value, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
    for (TWinControl* c : tabList_) {
        List.push_back(c);
        // Each control is followed by its own descendants, so tabbing reaches a container's
        // children right after the container.
        c->GetTabOrderList(List);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward,
                                          bool CheckTabStop, bool CheckParent) const {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    const int n = int(list.size());
    auto it = std::find(list.begin(), list.end(), CurControl);
    // Without a current control the search starts just outside the list's end it goes to.
    int start = it == list.end() ? (GoForward ? n - 1 : 0) : int(it - list.begin());
    int i = start;
    for (int step = 0; step < n; ++step) {
        i = GoForward ? (i + 1) % n : (i + n - 1) % n;
        TWinControl* c = list[size_t(i)];
        // Coming back round to CurControl ends the search without choosing it.
        if (c == CurControl) break;
        if (c->CanFocus() && (!CheckTabStop || c->TabStop()) &&
            (!CheckParent || c->Parent() == this))
            return c;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
    // When tab stops are not checked, only direct children of this control are accepted.
    if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop))
        next->SetFocus();
}

void TWinControl::SelectFirst() {
    if (TWinControl* first = FindNextControl(nullptr, true, true, false)) first->SetFocus();
}

bool TWinControl::CanFocus() const {
    TForm* form = GetParentForm(this);
    // A control can take focus only on a showing, enabled form, and only if it and every ancestor
    // are visible and enabled.
    if (!form || !form->Showing() || !form->Enabled()) return false;
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

bool TWinControl::Focused() const {
    TForm* form = GetParentForm(this);
    return form && form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
    TForm* form = GetParentForm(this);
    if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    if (form == this) {
        form->SetActiveControl(nullptr);
        return;
    }
    form->SetActiveControl(this);
}

void TWinControl::DisableAlign() {
    ++alignLevel_;
}

void TWinControl::EnableAlign() {
    if (alignLevel_ == 0) return;
    // Calls nest, and only the last EnableAlign runs a realign that was asked for in the meantime.
    // Extra calls at level 0 are ignored.
    if (--alignLevel_ == 0 && alignPending_) Realign();
}

void TWinControl::Realign() {
    // A deferred request sets alignPending_, which EnableAlign or Loaded later serves.
    if (alignLevel_ > 0 || Loading() || IsDestroying()) {
        alignPending_ = true;
        return;
    }
    // csAligning stops a nested Realign of this control while AlignControls runs. The guard clears
    // the flag even if alignment throws.
    if (ControlState & csAligning) return;
    alignPending_ = false;
    ControlState |= csAligning;
    struct Guard {
        TControlState& state;
        ~Guard() { state &= ~csAligning; }
    } guard{ControlState};
    AlignControls(AdjustClientRect());
}

void TWinControl::AlignControls(TRect Rect) {
    // Each kind in turn takes its strip off what is left; within a kind the controls go in
    // the order of their positions, ties in z-order.
    auto edge = [](const TControl* c, TAlign a) {
        switch (a) {
        case alTop:
            return c->Top();
        case alBottom:
            // Bottom and right sort on the negated far edge, so the control nearest that edge
            // takes its strip first.
            return -(c->Top() + c->Height());
        case alLeft:
            return c->Left();
        case alRight:
            return -(c->Left() + c->Width());
        default:
            return 0;
        }
    };
    // Example: in a 200x100 rect, a top control of height 20 leaves the area from y 20 to 100. A
    // left control of width 50 then gets bounds 0, 20, 50, 80, and alClient fills from x 50 to
    // 200.
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<TControl*> list;
        for (int i = 0; i < ControlCount(); ++i) {
            TControl* c = Controls(i);
            if (c->align_ == a && c->Visible()) list.push_back(c);
        }
        std::stable_sort(list.begin(), list.end(), [&](const TControl* x, const TControl* y) {
            return edge(x, a) < edge(y, a);
        });
        for (TControl* c : list) {
            // When nothing is left, a strip gets zero width or height, never a negative one.
            const int w = std::max(Rect.Width(), 0);
            const int h = std::max(Rect.Height(), 0);
            switch (a) {
            case alTop:
                c->SetBounds(Rect.Left, Rect.Top, w, c->Height());
                Rect.Top += c->Height();
                break;
            case alBottom:
                c->SetBounds(Rect.Left, Rect.Bottom - c->Height(), w, c->Height());
                Rect.Bottom -= c->Height();
                break;
            case alLeft:
                c->SetBounds(Rect.Left, Rect.Top, c->Width(), h);
                Rect.Left += c->Width();
                break;
            case alRight:
                c->SetBounds(Rect.Right - c->Width(), Rect.Top, c->Width(), h);
                Rect.Right -= c->Width();
                break;
            default:
                c->SetBounds(Rect.Left, Rect.Top, w, h);
                break;
            }
        }
    }
}

void TWinControl::AnchorsResized(int OldWidth, int OldHeight) {
    const int dw = ClientWidth() - OldWidth;
    const int dh = ClientHeight() - OldHeight;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        // Aligned children are skipped, because Realign sets their bounds.
        if (c->align_ != alNone) continue;
        int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
        const TAnchors a = c->anchors_;
        // A control anchored both left and right stretches; one anchored only right moves.
        // Example: with the client 20 wider, akLeft|akRight widens by 20, while akRight alone
        // shifts right by 20.
        if (a & akRight) {
            if (a & akLeft)
                w += dw;
            else
                l += dw;
        }
        if (a & akBottom) {
            if (a & akTop)
                h += dh;
            else
                t += dh;
        }
        c->SetBounds(l, t, w, h);
    }
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    const int oldWidth = ClientWidth();
    const int oldHeight = ClientHeight();
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Only a change in client size moves anchored children or realigns; a plain move stops here.
    if (ClientWidth() == oldWidth && ClientHeight() == oldHeight) return;
    // While loading, anchored children are left where they are; Realign defers itself then too.
    if (!Loading()) AnchorsResized(oldWidth, oldHeight);
    Realign();
}

void TWinControl::Loaded() {
    TControl::Loaded();
    if (alignPending_) Realign();
}

void TWinControl::ChildFontChanged() {
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->ParentFontChanged();
}

void TWinControl::ChildColorChanged() {
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->ParentColorChanged();
}

void TWinControl::ChildShowHintChanged() {
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->ParentShowHintChanged();
}

bool TWinControl::BroadcastDialogChar(char Key) {
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        // The first control, in index order and depth first, that takes the character ends the
        // broadcast.
        if (c->SendDialogChar(Key)) return true;
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->BroadcastDialogChar(Key)) return true;
    }
    return false;
}

bool TWinControl::BroadcastDialogKey(uint16_t Key, TShiftState Shift) {
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (c->SendDialogKey(Key, Shift)) return true;
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->BroadcastDialogKey(Key, Shift))
            return true;
    }
    return false;
}

void TWinControl::BroadcastFocusChanged(TWinControl* NewFocus) {
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        c->SendFocusChanged(NewFocus);
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->BroadcastFocusChanged(NewFocus);
    }
}

void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift) {
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
    if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift) {
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

void TWinControl::PaintBackground() {
    // Controls with csOpaque skip the background fill and leave the whole area to Paint.
    if (ControlStyle & csOpaque) return;
    TCanvas* canvas = Canvas();
    // Saving and restoring the canvas state keeps the brush set here from carrying into Paint.
    canvas->SaveState();
    canvas->Brush.SetStyle(bsSolid);
    canvas->Brush.SetColor(Color());
    canvas->FillRect(ClientRect());
    canvas->RestoreState();
}

void TWinControl::PaintWindow() {
    PaintBackground();
    Paint();
}

void TWinControl::PaintTree(const TRect& FormClip) {
    // Each level clips to its own visible rectangle within the form, and its children clip to
    // that, so nothing paints outside its ancestors.
    const TRect clip = IntersectRect(VisibleFormRect(), FormClip);
    if (IsRectEmpty(clip)) return;
    PaintClipped(clip);
    // Children may be added or removed by painting code; copy the lists first.
    const std::vector<TControl*> graphic = graphic_;
    for (TControl* c : graphic) {
        if (!c->Visible()) continue;
        const TRect r = IntersectRect(c->VisibleFormRect(), clip);
        if (!IsRectEmpty(r)) c->PaintClipped(r);
    }
    const std::vector<TWinControl*> windowed = windowed_;
    // Graphic children paint before windowed ones, so windowed children appear on top.
    for (TWinControl* c : windowed)
        if (c->Visible()) c->PaintTree(clip);
}
