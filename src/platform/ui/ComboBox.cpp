/*
 * Implements the combo box through three helpers: TComboEdit, the text box for csDropDown;
 * TComboDropDown, a cover over the whole form; and TComboDropList, the list placed on that cover.
 * SetDroppedDown builds the cover and list. CloseUp detaches them, parks them in ClosedDropDowns
 * until a queued call frees them, and may accept the highlighted item through SelectByUser. The
 * control's Text and the text box's text are kept equal. settingText_ marks changes made by code,
 * so TextChanged and EditChanged do not echo them or fire OnChange. The helpers' combo pointers
 * are cleared on close, so later events from a detached list do nothing.
 */
#include "platform/ui/ComboBox.h"

#include "platform/rtl/Text1251.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {
// Button width in pixels, shared by ButtonRect and Resize.
constexpr int ButtonWidth = 17;
// The virtual-key codes for F1 through F12 are consecutive, so F1 + 3 is F4.
constexpr uint16_t KeyF4 = VK_F1 + 3;
} // namespace

// The text box of a csDropDown combo box: hands the combo's keys to it first.
class TComboEdit : public TEdit {
  public:
    // The text box has no owner. UpdateEdit deletes it when the style switches to csDropDownList.
    TComboEdit(TComboBox& Combo) : TEdit(nullptr), combo_(Combo) {
        // No border of its own: the combo box draws the sunken edge around it.
        SetBorderStyle(bsNone);
        SetTabStop(true);
    }

  protected:
    void KeyDown(uint16_t& Key, TShiftState Shift) override {
        // Keys the combo box uses are handled and zeroed before the text box can move the caret
        // with them.
        if (combo_.HandleKey(Key, Shift)) {
            Key = 0;
            return;
        }
        TEdit::KeyDown(Key, Shift);
    }
    uint32_t DialogCode() const override {
        // While the list is open, the text box asks for every key, so Enter and Escape reach
        // HandleKey.
        return TEdit::DialogCode() | (combo_.DroppedDown() ? DLGC_WANTALLKEYS : 0);
    }
    void DoExit() override {
        // Leaving the text box closes the list without taking an item.
        combo_.CloseUp(false);
        TEdit::DoExit();
    }
    void FocusChanged(TWinControl* NewFocus) override {
        TEdit::FocusChanged(NewFocus);
        combo_.Invalidate();
    }

  private:
    TComboBox& combo_;
};

// The dropped list: follows the mouse without a button held, takes the item released on.
class TComboDropList : public TCustomListBox {
  public:
    explicit TComboDropList(TComboBox* Combo) : TCustomListBox(nullptr), combo(Combo) {
        FocusOnClick = false;
        SetTabStop(false);
    }
    // Cleared when the list has closed and only waits to be freed.
    TComboBox* combo;
    // MouseWheel is protected, so this public wrapper lets the cover forward the wheel to the
    // list.
    bool Wheel(TShiftState Shift, int WheelDelta, const TPoint& ScreenPos) {
        return MouseWheel(Shift, WheelDelta, ScreenPos);
    }

  protected:
    void MouseMove(TShiftState Shift, int X, int Y) override {
        TCustomListBox::MouseMove(Shift, X, Y);
        const int i = ItemAtPos(Point(X, Y), true);
        // Hovering moves the highlight, with no button held.
        if (i >= 0 && i != ItemIndex()) SetItemIndex(i);
    }
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
        const bool onItem = ItemAtPos(Point(X, Y), true) >= 0;
        TCustomListBox::MouseUp(Button, Shift, X, Y);
        // Only a left release over an item inside the client area accepts that item. Once the list
        // is closed combo is null, so a late release does nothing.
        if (combo && Button == mbLeft && onItem && PtInRect(ClientRect(), Point(X, Y)))
            combo->CloseUp(true);
    }
};

// Covers the whole form while the list is down, so that a click anywhere else closes it.
// The form may free it first (with everything on it): the combo box then forgets it.
class TComboDropDown : public TWinControl {
  public:
    // The cover sits at (0,0) with the form's client size. Coordinates inside it are therefore
    // form coordinates, which SetDroppedDown relies on when placing the list.
    TComboDropDown(TComboBox* Combo, TWinControl& Form) : TWinControl(nullptr), combo(Combo) {
        ControlStyle = csOpaque | csCaptureMouse;
        SetBounds(0, 0, Form.ClientWidth(), Form.ClientHeight());
        SetParent(&Form);
        list = new TComboDropList(Combo);
        list->SetParent(this);
    }
    ~TComboDropDown() override {
        Destroying();
        // When the form frees the cover first, this clears the combo box's pointer, so ~TComboBox
        // does not delete the cover a second time.
        if (combo && combo->dropDown_ == this) combo->dropDown_ = nullptr;
    }
    // Cleared when the list has closed and only waits to be freed.
    TComboBox* combo;
    TComboDropList* list;

  protected:
    // Draws nothing, so the form stays visible underneath.
    void Paint() override {}
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
        TWinControl::MouseDown(Button, Shift, X, Y);
        // A press anywhere on the cover outside the list closes it without taking an item.
        if (combo) combo->CloseUp(false);
    }
    // While the list is down the wheel scrolls it, wherever the mouse is.
    bool MouseWheel(TShiftState Shift, int WheelDelta, const TPoint& ScreenPos) override {
        return list->Wheel(Shift, WheelDelta, ScreenPos);
    }
};

namespace {
// Closed lists wait here for the next pump; one that never comes (the program ends inside the
// event) still frees them with the process.
std::vector<std::unique_ptr<TComboDropDown>>& ClosedDropDowns() {
    static std::vector<std::unique_ptr<TComboDropDown>> closed;
    return closed;
}
} // namespace

// Item changes go to ItemsChanged. UpdateEdit creates the text box, because csDropDown is the
// default style.
TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner) {
    ControlStyle = csCaptureMouse | csSetCaption | csDoubleClicks | csOpaque;
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 145, 21);
    items_.OnChange = [this] { ItemsChanged(); };
    UpdateEdit();
}

TComboBox::~TComboBox() {
    Destroying();
    // Frees a list that is still open. Closed lists have combo cleared and wait in
    // ClosedDropDowns.
    delete dropDown_;
    dropDown_ = nullptr;
}

void TComboBox::SetStyle(TComboBoxStyle Value) {
    if (style_ == Value) return;
    style_ = Value;
    UpdateEdit();
    Invalidate();
}

int TComboBox::MaxLength() const {
    return edit_ ? edit_->MaxLength() : 0;
}

void TComboBox::SetMaxLength(int Value) {
    if (edit_) edit_->SetMaxLength(Value);
}

TRect TComboBox::ButtonRect() const {
    // Inset 2 pixels from the edge. A 145×21 box gives (126, 2, 143, 19).
    return Rect(Width() - 2 - ButtonWidth, 2, Width() - 2, Height() - 2);
}

void TComboBox::UpdateEdit() {
    if (style_ == csDropDown && !edit_) {
        edit_ = new TComboEdit(*this);
        edit_->SetParent(this);
        edit_->OnChange = [this](TObject*) { EditChanged(); };
        edit_->SetEnabled(Enabled());
        // The guard keeps EditChanged from clearing itemIndex_ or firing OnChange for this copy of
        // the text.
        settingText_ = true;
        edit_->SetText(Text());
        settingText_ = false;
        // While the text box exists it is the tab stop, and SetFocus forwards focus to it.
        SetTabStop(false);
    } else if (style_ == csDropDownList && edit_) {
        delete edit_;
        edit_ = nullptr;
        SetTabStop(true);
    }
    Resize();
}

void TComboBox::Resize() {
    if (edit_) {
        // Inset 3 pixels on each side and leaves room for the button; std::max keeps sizes at 0 or
        // more. A 145×21 box gives a text box at (3,3), sized 122×15.
        edit_->SetBounds(3, 3, std::max(0, Width() - 6 - ButtonWidth), std::max(0, Height() - 6));
        edit_->SetEditRect(Rect(1, 0, edit_->Width(), edit_->Height()));
    }
    TWinControl::Resize();
}

void TComboBox::FontChanged() {
    Resize();
    TWinControl::FontChanged();
}

void TComboBox::EnabledChanged() {
    if (edit_) edit_->SetEnabled(Enabled());
    TWinControl::EnabledChanged();
}

void TComboBox::ItemsChanged() {
    // A choice past the end of a shrunk list is dropped, but the text is left as it is.
    if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
    // An open list shows the new items at once.
    if (dropDown_) dropDown_->list->SetItems(items_);
    Invalidate();
}

void TComboBox::SetItemIndex(int Value) {
    // Out-of-range values become -1, which empties the text.
    if (Value < -1 || Value >= items_.Count()) Value = -1;
    const std::string text = Value >= 0 ? items_[Value] : std::string();
    // Nothing happens when both the index and the text already match.
    if (itemIndex_ == Value && Text() == text) return;
    itemIndex_ = Value;
    // With the guard set, TextChanged skips its item lookup and EditChanged ignores the change.
    settingText_ = true;
    SetText(text);
    if (edit_) edit_->SetText(text);
    settingText_ = false;
    Invalidate();
}

void TComboBox::TextChanged() {
    if (!settingText_) {
        // Text set by code: the item of that text becomes the choice.
        itemIndex_ = items_.IndexOf(Text());
        // The text box gets a copy under the guard, so EditChanged does not treat it as typing.
        settingText_ = true;
        if (edit_) edit_->SetText(Text());
        settingText_ = false;
    }
    TWinControl::TextChanged();
}

void TComboBox::EditChanged() {
    // Ignores changes made by code; only typing gets past this check.
    if (settingText_) return;
    settingText_ = true;
    SetText(edit_->Text());
    settingText_ = false;
    // Typed text never keeps an item chosen, even when it equals an item's text.
    itemIndex_ = -1;
    Change();
}

void TComboBox::Change() {
    if (OnChange) OnChange(this);
}

void TComboBox::SelectByUser(int Index) {
    if (Index < 0 || Index >= items_.Count()) return;
    // same is taken before SetItemIndex changes the state. Picking the item already chosen still
    // selects the text, but fires no events.
    const bool same = Index == itemIndex_ && Text() == items_[Index];
    SetItemIndex(Index);
    if (edit_) edit_->SelectAll();
    if (same) return;
    Click();
    Change();
}

void TComboBox::SetDroppedDown(bool Value) {
    if (DroppedDown() == Value) return;
    if (!Value) {
        CloseUp(false);
        return;
    }
    TForm* form = GetParentForm(this);
    // Without a form, or while not showing, nothing opens and OnDropDown does not run.
    if (!form || !Showing()) return;
    // OnDropDown runs before the list copies Items, so a handler can fill them.
    if (OnDropDown) OnDropDown(this);
    dropDown_ = new TComboDropDown(this, *form);
    TComboDropList* list = dropDown_->list;
    list->Font().Assign(Font());
    list->SetItems(items_);
    list->SetItemIndex(itemIndex_);
    TCanvas c;
    c.Font.Assign(Font());
    // The item count is clamped to 1..DropDownCount, and a DropDownCount below 1 counts as 1. For
    // example, 20 items and DropDownCount 8 give 8 rows, and no items gives 1 row.
    const int rows = std::clamp(items_.Count(), 1, std::max(1, DropDownCount));
    // "Wy" measures a line with both ascent and descent. A 13-pixel line gives 8 × 13 + 4 = 108.
    const int height = rows * c.TextHeight("Wy") + 4;
    const TPoint at = FormOffset();
    int top = at.Y + Height();
    // The list opens below the box. It moves above only if below overflows the form and above
    // fits; otherwise it stays below, even when cut off.
    if (top + height > form->ClientHeight() && at.Y - height >= 0) top = at.Y - height;
    list->SetBounds(at.X, top, Width(), height);
    // Scrolls the chosen item to the top of the list, or the first item when nothing is chosen.
    list->SetTopIndex(std::max(0, itemIndex_));
    dropDown_->BringToFront();
    Invalidate();
}

void TComboBox::CloseUp(bool Accept) {
    if (!dropDown_) return;
    // The highlight is read before teardown.
    const int chosen = dropDown_->list->ItemIndex();
    TComboDropDown* drop = dropDown_;
    // All links are cut first, so the cover's destructor and late events from the list cannot
    // reach this combo box.
    dropDown_ = nullptr;
    drop->combo = nullptr;
    drop->list->combo = nullptr;
    // The list may be the control handling the event that closes it: it goes off the form
    // now and is freed once the event is over.
    drop->SetVisible(false);
    drop->SetParent(nullptr);
    ClosedDropDowns().emplace_back(drop);
    // The queued call empties ClosedDropDowns, which frees every parked cover together with its
    // list.
    QueueCall([] { ClosedDropDowns().clear(); });
    Invalidate();
    // Runs after the list is gone, so OnClick and OnChange handlers see DroppedDown as false.
    if (Accept) SelectByUser(chosen);
}

bool TComboBox::HandleKey(uint16_t Key, TShiftState Shift) {
    const bool alt = (Shift & ssAlt) != 0;
    // F4, Alt+Down and Alt+Up each open the list when it is closed and close it when it is open.
    if (Key == KeyF4 || (alt && (Key == VK_DOWN || Key == VK_UP))) {
        SetDroppedDown(!DroppedDown());
        return true;
    }
    // While the list is open, movement keys change only the highlight. The choice changes only on
    // Enter or a click.
    if (dropDown_) {
        TComboDropList* list = dropDown_->list;
        const int n = items_.Count();
        int i = list->ItemIndex();
        switch (Key) {
        case VK_RETURN:
            CloseUp(true);
            return true;
        case VK_ESCAPE:
            CloseUp(false);
            return true;
        case VK_UP:
            // With nothing highlighted (i = -1), both Up and Down go to item 0.
            i = std::max(0, i - 1);
            break;
        case VK_DOWN:
            i = std::min(n - 1, i + 1);
            break;
        case VK_HOME:
            i = 0;
            break;
        case VK_END:
            i = n - 1;
            break;
        case VK_PRIOR:
            // A page is DropDownCount - 1 rows, at least 1; with 8 that is 7 rows.
            i = std::max(0, i - std::max(1, DropDownCount - 1));
            break;
        case VK_NEXT:
            i = std::min(n - 1, i + std::max(1, DropDownCount - 1));
            break;
        default:
            return false;
        }
        // With no items, the computed index is not applied.
        if (n > 0) list->SetItemIndex(i);
        return true;
    }
    const int n = items_.Count();
    // While the list is closed, keys pick items directly, with events.
    if (n == 0) return false;
    const int page = std::max(1, DropDownCount - 1);
    switch (Key) {
    case VK_UP:
        // With nothing chosen, Up and Down both pick item 0.
        SelectByUser(std::max(0, itemIndex_ - 1));
        return true;
    case VK_DOWN:
        SelectByUser(std::min(n - 1, itemIndex_ + 1));
        return true;
    case VK_PRIOR:
        SelectByUser(std::max(0, itemIndex_ - page));
        return true;
    case VK_NEXT:
        SelectByUser(std::min(n - 1, itemIndex_ + page));
        return true;
    case VK_HOME:
        // In csDropDown, Home and End stay with the text box for moving the caret.
        if (edit_) return false;
        SelectByUser(0);
        return true;
    case VK_END:
        if (edit_) return false;
        SelectByUser(n - 1);
        return true;
    default:
        return false;
    }
}

void TComboBox::KeyDown(uint16_t& Key, TShiftState Shift) {
    TWinControl::KeyDown(Key, Shift);
    // Runs only if the base class left the key unconsumed.
    if (Key && HandleKey(Key, Shift)) Key = 0;
}

void TComboBox::KeyPress(char& Key) {
    TWinControl::KeyPress(Key);
    const unsigned char k = static_cast<unsigned char>(Key);
    // Type-to-find applies only to csDropDownList, for characters above space, when there are
    // items.
    if (edit_ || k <= 32 || items_.Count() == 0) return;
    const int n = items_.Count();
    const std::string key = AnsiUpperCase(std::string(1, Key));
    for (int step = 1; step <= n; ++step) {
        // The search starts after the current item and wraps around. For n = 5 and itemIndex_ 3,
        // it checks 4, 0, 1, 2, 3; with nothing chosen it checks 0 to 4.
        const int i = (std::max(itemIndex_, -1) + step) % n;
        const std::string item = items_[i];
        // Compares first characters through AnsiUpperCase, so the match ignores case.
        if (!item.empty() && AnsiUpperCase(item.substr(0, 1)) == key) {
            if (dropDown_)
                dropDown_->list->SetItemIndex(i);
            else
                SelectByUser(i);
            break;
        }
    }
    // The character is consumed even when no item matches.
    Key = 0;
}

void TComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        // Does not take focus away from the combo box's own text box.
        if (CanFocus() && !Focused() && !(edit_ && edit_->Focused())) SetFocus();
        // In csDropDownList a click anywhere opens or closes the list; in csDropDown only the
        // button does.
        if (style_ == csDropDownList || PtInRect(ButtonRect(), Point(X, Y)))
            SetDroppedDown(!DroppedDown());
    }
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TComboBox::SetFocus() {
    // In csDropDown, focus goes to the text box.
    if (edit_)
        edit_->SetFocus();
    else
        TWinControl::SetFocus();
}

void TComboBox::FocusChanged(TWinControl* NewFocus) {
    TWinControl::FocusChanged(NewFocus);
    Invalidate();
}

void TComboBox::DoExit() {
    // Losing focus closes the list without taking an item.
    CloseUp(false);
    TWinControl::DoExit();
}

uint32_t TComboBox::DialogCode() const {
    // Arrows and characters are always wanted; all keys are wanted while the list is open.
    return DLGC_WANTARROWS | DLGC_WANTCHARS | (dropDown_ ? DLGC_WANTALLKEYS : 0);
}

void TComboBox::Paint() {
    TCanvas& c = *Canvas();
    TRect r = ClientRect();
    // BF_ADJUST shrinks r to the area inside the edge before it is filled.
    c.DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    c.Brush.SetStyle(bsSolid);
    c.Brush.SetColor(EnabledChain() ? Color() : clBtnFace);
    c.FillRect(r);
    TRect button = ButtonRect();
    const TRect arrowArea = button;
    // The button looks pressed while the list is open.
    DrawButtonFace(c, button, dropDown_ != nullptr);
    DrawArrow(c, arrowArea, adDown, EnabledChain() ? clBtnText : clGrayText);
    // In csDropDown the text box draws the text.
    if (edit_) return;
    TRect text = Rect(r.Left + 1, r.Top + 1, ButtonRect().Left - 1, r.Bottom - 1);
    c.Font.Assign(Font());
    // The text is highlighted only while the box has focus and the list is closed.
    if (Focused() && !dropDown_) {
        c.Brush.SetColor(clHighlight);
        c.FillRect(text);
        c.Font.SetColor(clHighlightText);
    } else if (!EnabledChain()) {
        c.Font.SetColor(clGrayText);
    }
    c.Brush.SetStyle(bsClear);
    TRect inner = Rect(text.Left + 2, text.Top, text.Right, text.Bottom);
    c.DrawText(Text(), inner, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (Focused() && !dropDown_) {
        c.Brush.SetStyle(bsSolid);
        c.Brush.SetColor(clWindow);
        c.DrawFocusRect(text);
    }
}
