/*
 * Gives the kit's list boxes an item list that forwards to the base list box, and a check list.
 * Items() returns a proxy onto the base class's own items; the check list's proxy keeps a check
 * object in each item's object slot and passes the caller's pointer through as its data. Check
 * objects appear only when a state, enabled flag or data is first set; without one an item is
 * unchecked and enabled. State changes go through SetItemState, which keeps radio buttons to one
 * checked item, and rows are owner-drawn with a check picture before the text.
 */
#include "widgets/KitCtrls.h"

#include "platform/rtl/Exceptions.h"
#include "widgets/KitPictures.h"
#include "widgets/VCLUtils.h"

#include <algorithm>
#include <string>

// The kit list box's items: the layer's list box holds them, this object reads and writes
// them there.
class TKitListBoxStrings : public TStrings {
  public:
    explicit TKitListBoxStrings(TKitCustomListBox& Box) : box_(Box) {}

    int Count() const override { return Raw().Count(); }
    std::string Strings(int index) const override { return Raw().Strings(index); }
    void SetStrings(int index, const std::string& s) override { Raw().SetStrings(index, s); }
    void* Objects(int index) const override { return Raw().Objects(index); }
    void SetObjects(int index, void* object) override { Raw().SetObjects(index, object); }
    void Insert(int index, const std::string& s) override { Raw().Insert(index, s); }
    int Add(const std::string& s) override { return Raw().Add(s); }
    void Delete(int index) override { Raw().Delete(index); }
    void Clear() override { Raw().Clear(); }
    void Exchange(int a, int b) override { Raw().Exchange(a, b); }

  protected:
    // Update nesting is passed on as BeginUpdate and EndUpdate on the base list.
    void SetUpdateState(bool updating) override {
        if (updating)
            Raw().BeginUpdate();
        else
            Raw().EndUpdate();
    }
    // Names the base class explicitly: the box's virtual Items() returns this proxy, so calling it
    // would recurse forever.
    TStrings& Raw() const { return box_.TCustomListBox::Items(); }

    TKitCustomListBox& box_;
};

// A check list's items: each item's object slot in the list holds its check object, and the
// caller's object is the check object's data.
class TCheckListBoxStrings : public TKitListBoxStrings {
  public:
    explicit TCheckListBoxStrings(TKitCheckListBox& Box) : TKitListBoxStrings(Box), check_(Box) {}

    // An item without a check object reads as nullptr.
    void* Objects(int index) const override { return check_.ItemData(index); }
    void SetObjects(int index, void* object) override {
        // No check object is made for nothing.
        if (object || check_.CheckItem(index, false)) check_.SetItemData(index, object);
    }
    void InsertObject(int index, const std::string& s, void* object) override {
        // Insert comes first so the index exists before its data goes into a check object.
        Insert(index, s);
        SetObjects(index, object);
    }
    // From another check list the states and enabled flags come along.
    void Assign(const TStrings& other) override {
        auto* from = dynamic_cast<const TCheckListBoxStrings*>(&other);
        if (!from) {
            TStrings::Assign(other);
            return;
        }
        if (from == this) return;
        BeginUpdate();
        try {
            Clear();
            for (int i = 0; i < other.Count(); ++i) {
                const int at = AddObject(other.Strings(i), other.Objects(i));
                if (const auto* item = from->check_.CheckItem(i, false)) {
                    // A check object is copied only where the source had one, so unset items stay
                    // without.
                    auto* copy = check_.CheckItem(at, true);
                    copy->state = item->state;
                    copy->enabled = item->enabled;
                }
            }
        } catch (...) {
            // The update is closed before rethrowing so a failed copy does not leave the list
            // updating.
            EndUpdate();
            throw;
        }
        EndUpdate();
    }

  private:
    TKitCheckListBox& check_;
};

// TKitCustomListBox

TKitCustomListBox::TKitCustomListBox(TComponent* AOwner)
    : TCustomListBox(AOwner), strings_(std::make_unique<TKitListBoxStrings>(*this)) {
    SetParentColor(false);
}

TKitCustomListBox::~TKitCustomListBox() = default;

TStrings& TKitCustomListBox::Items() {
    return *strings_;
}

void TKitCustomListBox::ClearItems() {
    strings_->Clear();
}

void TKitCustomListBox::SetAutoScroll(bool Value) {
    if (autoScroll_ == Value) return;
    autoScroll_ = Value;
    // Turning it on measures at once; turning it off drops the scroll width.
    if (autoScroll_) {
        MeasureExtent();
    } else {
        widest_ = 0;
        SetScrollWidth(0);
    }
}

void TKitCustomListBox::SetGraySelection(bool Value) {
    if (graySelection_ == Value) return;
    graySelection_ = Value;
    Invalidate();
}

void TKitCustomListBox::PrepareColours(TOwnerDrawState State) {
    TCanvas& c = *Canvas();
    c.Font.Assign(Font());
    c.Brush.SetStyle(bsSolid);
    c.Brush.SetColor(Color());
    if (!(State & odSelected)) return;
    // An unfocused list with gray selection shows selected items on the button face colour,
    // switching the text to button text when the font would otherwise vanish into it.
    if (graySelection_ && !Focused()) {
        c.Brush.SetColor(clBtnFace);
        if (Font().Color() == clBtnFace) c.Font.SetColor(clBtnText);
    } else {
        c.Brush.SetColor(clHighlight);
        c.Font.SetColor(clHighlightText);
    }
}

void TKitCustomListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
    PrepareColours(State);
    TCustomListBox::DrawItem(Index, Rect, State);
}

int TKitCustomListBox::ItemWidth(int Index) {
    int width = TextItemWidth(Index);
    // Owner-drawn styles may adjust the measured width through OnGetItemWidth.
    if (Style() != lbStandard && OnGetItemWidth) OnGetItemWidth(this, Index, width);
    return width;
}

int TKitCustomListBox::TextItemWidth(int Index) {
    TCanvas& c = *Canvas();
    c.Font.Assign(Font());
    // The extra x adds one character's width of padding.
    const std::string text = TCustomListBox::Items().Strings(Index) + "x";
    if (TabWidth() == 0) return c.TextWidth(text);
    // One tab stop every TabWidth quarter-widths of a "0": a 7-pixel "0" with TabWidth 8 gives
    // (56+2)/4 = 14 pixels.
    const int stops[1] = {(c.TextWidth("0") * TabWidth() + 2) / 4};
    return c.GetTabbedTextExtent(text, stops).cx;
}

void TKitCustomListBox::MeasureExtent() {
    // Multi-column lists and lists without auto scroll are not measured.
    if (!autoScroll_ || Columns() != 0) return;
    widest_ = 0;
    for (int i = 0; i < TCustomListBox::Items().Count(); ++i)
        widest_ = std::max(widest_, ItemWidth(i));
    SetScrollWidth(widest_);
}

void TKitCustomListBox::ItemsChanged() {
    MeasureExtent();
    TCustomListBox::ItemsChanged();
}

void TKitCustomListBox::FontChanged() {
    TCustomListBox::FontChanged();
    MeasureExtent();
}

// TKitCheckListBox

TKitCheckListBox::TKitCheckListBox(TComponent* AOwner) : TKitCustomListBox(AOwner) {
    // Replaces the proxy made by the base constructor with the check-aware one.
    strings_ = std::make_unique<TCheckListBoxStrings>(*this);
    SetAutoScroll(true);
    UpdateItemHeight();
}

TKitCheckListBox::~TKitCheckListBox() {
    // The layer's list goes after this class: its check objects are freed here.
    TStrings& raw = TCustomListBox::Items();
    for (int i = 0; i < raw.Count(); ++i)
        delete static_cast<TCheckListBoxItem*>(raw.Objects(i));
    // Slots are cleared after freeing so no freed pointer stays in the list.
    for (int i = 0; i < raw.Count(); ++i)
        raw.SetObjects(i, nullptr);
}

int TKitCheckListBox::CheckWidth() const {
    // The picture is a grid of six columns and three rows of cells.
    return KitPicture("CHECK_IMAGES").Width() / 6;
}

int TKitCheckListBox::CheckHeight() const {
    return KitPicture("CHECK_IMAGES").Height() / 3;
}

void TKitCheckListBox::CheckIndex(int Index) const {
    if (Index < 0 || Index >= const_cast<TKitCheckListBox*>(this)->TCustomListBox::Items().Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

// A check object is made only when Create is set; otherwise nullptr means defaults. Out-of-range
// indexes throw EListError.
TKitCheckListBox::TCheckListBoxItem* TKitCheckListBox::CheckItem(int Index, bool Create) const {
    CheckIndex(Index);
    TStrings& raw = const_cast<TKitCheckListBox*>(this)->TCustomListBox::Items();
    auto* item = static_cast<TCheckListBoxItem*>(raw.Objects(Index));
    if (!item && Create) {
        item = new TCheckListBoxItem;
        raw.SetObjects(Index, item);
    }
    return item;
}

void TKitCheckListBox::DeletingItem(int Index) {
    TStrings& raw = TCustomListBox::Items();
    // Frees the removed item's check object and clears its slot.
    delete static_cast<TCheckListBoxItem*>(raw.Objects(Index));
    raw.SetObjects(Index, nullptr);
}

bool TKitCheckListBox::AllowGrayed() const {
    // Grayed states are offered only for check boxes and check marks.
    return allowGrayed_ && (checkKind_ == ckCheckBoxes || checkKind_ == ckCheckMarks);
}

void TKitCheckListBox::SetCheckKind(TCheckKind Value) {
    if (checkKind_ == Value) return;
    checkKind_ = Value;
    if (checkKind_ == ckRadioButtons) ApplyRadioRule();
    Invalidate();
}

void TKitCheckListBox::SetStyle(TListBoxStyle Value) {
    style_ = Value;
    // The check pictures are drawn by the kit, so a standard list is owner-drawn here.
    TCustomListBox::SetStyle(Value == lbStandard ? lbOwnerDrawFixed : Value);
    UpdateItemHeight();
}

void TKitCheckListBox::SetItemHeight(int Value) {
    if (Value < 1) return;
    itemHeight_ = Value;
    UpdateItemHeight();
}

// Rows are at least as tall as a "Wg" line of the font and one check cell; non-standard styles
// also honour ItemHeight. The base style is forced to owner-drawn.
void TKitCheckListBox::UpdateItemHeight() {
    TCanvas c;
    c.Font.Assign(Font());
    int height = std::max(c.TextHeight("Wg"), CheckHeight());
    if (style_ != lbStandard) height = std::max(height, itemHeight_);
    if (TCustomListBox::Style() == lbStandard) TCustomListBox::SetStyle(lbOwnerDrawFixed);
    TCustomListBox::SetItemHeight(height);
}

void TKitCheckListBox::FontChanged() {
    TKitCustomListBox::FontChanged();
    UpdateItemHeight();
}

TCheckBoxState TKitCheckListBox::GetItemState(int Index) const {
    const TCheckListBoxItem* item = CheckItem(Index, false);
    const TCheckBoxState state = item ? item->state : cbUnchecked;
    // Radio buttons show any grayed state as unchecked.
    return checkKind_ == ckRadioButtons && state != cbChecked ? cbUnchecked : state;
}

void TKitCheckListBox::SetItemState(int Index, TCheckBoxState Value) {
    TCheckListBoxItem* current = CheckItem(Index, false);
    const TCheckBoxState old = current ? current->state : cbUnchecked;
    if (old == Value) return;
    // A checked radio button cannot be unchecked directly, so one item stays checked; checking
    // another item is the way to move it.
    if (checkKind_ == ckRadioButtons && old == cbChecked) return;
    CheckItem(Index, true)->state = Value;
    // Checking a radio item unchecks the rest: with item 0 checked, checking item 2 sets 2 and
    // clears 0, while SetItemState(0, cbUnchecked) would have changed nothing.
    if (checkKind_ == ckRadioButtons && Value == cbChecked) {
        TStrings& raw = TCustomListBox::Items();
        for (int i = 0; i < raw.Count(); ++i)
            if (i != Index)
                if (auto* other = static_cast<TCheckListBoxItem*>(raw.Objects(i));
                    other && other->state == cbChecked)
                    other->state = cbUnchecked;
    }
    Invalidate();
    // Repaints at once; OnStateChange is not fired while the component is loading.
    Update();
    if (!Loading() && OnStateChange) OnStateChange(this, Index);
}

bool TKitCheckListBox::GetItemChecked(int Index) const {
    const TCheckListBoxItem* item = CheckItem(Index, false);
    return item && item->state == cbChecked;
}

void TKitCheckListBox::SetItemChecked(int Index, bool Value) {
    SetItemState(Index, Value ? cbChecked : cbUnchecked);
}

bool TKitCheckListBox::ItemEnabled(int Index) const {
    const TCheckListBoxItem* item = CheckItem(Index, false);
    // Items without a check object are enabled.
    return !item || item->enabled;
}

void TKitCheckListBox::SetItemEnabled(int Index, bool Value) {
    if (ItemEnabled(Index) == Value) return;
    CheckItem(Index, true)->enabled = Value;
    Invalidate();
}

void* TKitCheckListBox::ItemData(int Index) const {
    const TCheckListBoxItem* item = CheckItem(Index, false);
    return item ? item->data : nullptr;
}

void TKitCheckListBox::SetItemData(int Index, void* Value) {
    CheckItem(Index, true)->data = Value;
}

int TKitCheckListBox::CheckedIndex() const {
    // Any kind other than radio buttons, or nothing checked, gives -1.
    if (checkKind_ != ckRadioButtons) return -1;
    TStrings& raw = const_cast<TKitCheckListBox*>(this)->TCustomListBox::Items();
    for (int i = 0; i < raw.Count(); ++i)
        if (GetItemChecked(i)) return i;
    return -1;
}

void TKitCheckListBox::SetCheckedIndex(int Value) {
    if (checkKind_ == ckRadioButtons && TCustomListBox::Items().Count() > 0)
        SetItemState(std::max(Value, 0), cbChecked);
}

void TKitCheckListBox::ApplyRadioRule() {
    TStrings& raw = TCustomListBox::Items();
    if (raw.Count() == 0) return;
    int keep = 0;
    while (keep < raw.Count() && !GetItemChecked(keep))
        ++keep;
    // With none checked, item 0 gets checked.
    if (keep == raw.Count()) {
        SetItemState(0, cbChecked);
        return;
    }
    // Only the first checked item stays checked.
    for (int i = keep + 1; i < raw.Count(); ++i)
        if (auto* item = CheckItem(i, false)) item->state = cbUnchecked;
    Invalidate();
}

void TKitCheckListBox::Loaded() {
    TKitCustomListBox::Loaded();
    // Streamed states may break the single-check rule, so it is applied after loading.
    if (checkKind_ == ckRadioButtons) ApplyRadioRule();
}

void TKitCheckListBox::ClickCheck() {
    if (OnClickCheck) OnClickCheck(this);
}

void TKitCheckListBox::ToggleItemState(int Index) {
    if (Index < 0 || Index >= TCustomListBox::Items().Count() || !ItemEnabled(Index)) return;
    // Cycles unchecked to grayed (when allowed) or checked, checked to unchecked and grayed to
    // checked; for radio buttons the uncheck step is refused by SetItemState.
    switch (GetItemState(Index)) {
    case cbUnchecked:
        SetItemState(Index, AllowGrayed() ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        SetItemState(Index, cbUnchecked);
        break;
    case cbGrayed:
        SetItemState(Index, cbChecked);
        break;
    }
    // OnClickCheck fires even when the state did not change.
    ClickCheck();
}

void TKitCheckListBox::ApplyState(TCheckBoxState Value) {
    // Disabled items keep their state.
    for (int i = 0; i < TCustomListBox::Items().Count(); ++i)
        if (ItemEnabled(i)) SetItemState(i, Value);
}

void TKitCheckListBox::KeyPress(char& Key) {
    if (Key == ' ') {
        ToggleItemState(ItemIndex());
        // Setting Key to 0 consumes the keystroke.
        Key = 0;
        return;
    }
    if (checkKind_ != ckRadioButtons && (Key == '+' || Key == '-')) {
        ApplyState(Key == '+' ? cbChecked : cbUnchecked);
        ClickCheck();
        Key = 0;
        return;
    }
    TKitCustomListBox::KeyPress(Key);
}

void TKitCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        const int index = ItemAtPos(TPoint{X, Y}, true);
        // Only a click within the check strip, the check width plus 2 pixels from the item's left,
        // toggles.
        if (index >= 0 && X - ItemRect(index).Left < CheckWidth() + 2) ToggleItemState(index);
    }
    TKitCustomListBox::MouseDown(Button, Shift, X, Y);
}

int TKitCheckListBox::ItemWidth(int Index) {
    // A standard list measures its text even with OnGetItemWidth set.
    const int text =
        style_ == lbStandard ? TextItemWidth(Index) : TKitCustomListBox::ItemWidth(Index);
    // The check strip adds its width.
    return text + CheckWidth() + 2;
}

void TKitCheckListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
    TCanvas& c = *Canvas();
    // The strip is filled with the control colour, never the selection colour.
    const TRect strip = Bounds(Rect.Left, Rect.Top, CheckWidth() + 2, Rect.Height());
    Rect.Left = strip.Right;
    c.Brush.SetStyle(bsSolid);
    c.Brush.SetColor(Color());
    c.FillRect(strip);
    const bool enabled = ItemEnabled(Index);
    // The cell number is the kind times six plus the state, plus three when disabled; with six
    // columns, each check kind has its own row and disabled pictures sit three cells later.
    const int cell = checkKind_ * 6 + GetItemState(Index) + (enabled ? 0 : 3);
    CopyGridCell(&KitPicture("CHECK_IMAGES"), drawBitmap_, 6, 3, cell);
    DrawTransparent(c, strip.Left + (strip.Width() - drawBitmap_.Width()) / 2,
                    strip.Top + (strip.Height() - drawBitmap_.Height()) / 2, drawBitmap_,
                    drawBitmap_.TransparentColor());
    PrepareColours(State);
    // Disabled item text is greyed, in a different colour when selected.
    if (!enabled) c.Font.SetColor(State & odSelected ? clInactiveCaptionText : clGrayText);
    // A standard style always uses the default drawing, even with OnDrawItem set.
    if (style_ == lbStandard || !OnDrawItem)
        DefaultDrawItem(Index, Rect);
    else
        OnDrawItem(this, Index, Rect, State);
}
