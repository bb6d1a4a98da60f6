/*
 * Implements a list box that draws and scrolls its items itself. TListBoxStrings owns the text and
 * objects, and each insert or delete also updates the box's parallel selected_ and heights_
 * vectors and shifts itemIndex_ and anchor_ so they stay on the same items. Outside an update each
 * change calls ItemsChanged, which runs Layout to decide on scroll bars and clamps topIndex_.
 * RowHeight gives row geometry: one font line, itemHeight_, or per-item heights cached in
 * heights_, where -1 means not measured yet; with Columns set, items flow down fixed-height
 * columns. Mouse and key handling change the selection through SelectByUser.
 */
#include "platform/ui/ListBox.h"

#include "platform/rtl/StringList.h"
#include "platform/rtl/Text1251.h"

#include <algorithm>

// The list box's items; every change keeps the selection and the measured heights in step.
class TListBoxStrings : public TStrings {
  public:
    explicit TListBoxStrings(TCustomListBox& Box) : box_(Box) {}

    int Count() const override { return int(items_.size()); }
    std::string Strings(int index) const override {
        CheckIndex(index, Count());
        return items_[size_t(index)].text;
    }
    void SetStrings(int index, const std::string& s) override {
        CheckIndex(index, Count());
        items_[size_t(index)].text = s;
        // The new text may need another height, so the cached one is dropped and measured again on
        // demand.
        box_.heights_[size_t(index)] = -1;
        Changed();
    }
    void* Objects(int index) const override {
        CheckIndex(index, Count());
        return items_[size_t(index)].object;
    }
    void SetObjects(int index, void* object) override {
        CheckIndex(index, Count());
        items_[size_t(index)].object = object;
    }
    void Insert(int index, const std::string& s) override { InsertObject(index, s, nullptr); }
    void InsertObject(int index, const std::string& s, void* object) override {
        // Count itself is a valid position for appending, so only an index outside 0..Count
        // reaches CheckIndex.
        if (index < 0 || index > Count()) CheckIndex(index, Count());
        items_.insert(items_.begin() + index, Item{s, object});
        box_.selected_.insert(box_.selected_.begin() + index, false);
        box_.heights_.insert(box_.heights_.begin() + index, -1);
        // A focus or anchor at or after the insertion point moves down by one to stay on its item;
        // itemIndex_ 3 with an insert at 2 becomes 4.
        if (box_.itemIndex_ >= index) ++box_.itemIndex_;
        if (box_.anchor_ >= index) ++box_.anchor_;
        Changed();
    }
    int Add(const std::string& s) override {
        int at = Count();
        if (box_.sorted_) {
            // upper_bound places the new string after any equal ones already present under
            // AnsiCompareText, so equal strings stay in the order they were added.
            at = int(std::upper_bound(items_.begin(), items_.end(), s,
                                      [](const std::string& a, const Item& b) {
                                          return AnsiCompareText(a, b.text) < 0;
                                      }) -
                     items_.begin());
        }
        // When sorted, the returned index is where the string really landed, not the old Count.
        Insert(at, s);
        return at;
    }
    void Delete(int index) override {
        CheckIndex(index, Count());
        // DeletingItem runs before anything is erased, so it still sees the item at index.
        box_.DeletingItem(index);
        items_.erase(items_.begin() + index);
        box_.selected_.erase(box_.selected_.begin() + index);
        box_.heights_.erase(box_.heights_.begin() + index);
        if (box_.itemIndex_ == index)
            box_.itemIndex_ = -1;
        else if (box_.itemIndex_ > index)
            --box_.itemIndex_;
        // An anchor on the deleted item moves to the one before it, or to -1 at the top, whereas a
        // focused deleted item clears itemIndex_.
        if (box_.anchor_ >= index) --box_.anchor_;
        Changed();
    }
    void Clear() override {
        if (items_.empty()) return;
        // DeletingItem is called for every item, from the last down, while all of them are still
        // present.
        for (int i = Count() - 1; i >= 0; --i)
            box_.DeletingItem(i);
        items_.clear();
        box_.selected_.clear();
        box_.heights_.clear();
        box_.itemIndex_ = -1;
        box_.anchor_ = -1;
        box_.topIndex_ = 0;
        Changed();
    }
    void Exchange(int a, int b) override {
        CheckIndex(a, Count());
        CheckIndex(b, Count());
        std::swap(items_[size_t(a)], items_[size_t(b)]);
        // Cached heights move with their items, so neither needs measuring again.
        std::swap(box_.heights_[size_t(a)], box_.heights_[size_t(b)]);
        Changed();
    }
    void Sort() {
        // stable_sort keeps equal strings in their previous order; every cached height is dropped
        // because the heights no longer line up with the moved items.
        std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
            return AnsiCompareText(a.text, b.text) < 0;
        });
        std::fill(box_.heights_.begin(), box_.heights_.end(), -1);
        Changed();
    }

  protected:
    // When updating ends, Changed refreshes the box once for all the changes made meanwhile,
    // provided UpdateCount has reached zero.
    void SetUpdateState(bool updating) override {
        if (!updating) Changed();
    }

  private:
    struct Item {
        std::string text;
        void* object = nullptr;
    };
    void Changed() {
        // Inside an update the box is not refreshed for each change; SetUpdateState catches up at
        // the end.
        if (UpdateCount() == 0) box_.ItemsChanged();
    }

    TCustomListBox& box_;
    std::vector<Item> items_;
};

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), items_(std::make_unique<TListBoxStrings>(*this)) {
    ControlStyle = csCaptureMouse | csSetCaption | csDoubleClicks | csOpaque;
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
}

TCustomListBox::~TCustomListBox() = default;

TStrings& TCustomListBox::Items() {
    return *items_;
}

void TCustomListBox::SetItems(const TStrings& Value) {
    items_->Assign(Value);
}

void TCustomListBox::Clear() {
    items_->Clear();
}

void TCustomListBox::ItemsChanged() {
    Layout();
    // Layout may have changed the room for rows, so the top index is clamped to the new range
    // before the bars are synced.
    topIndex_ = std::clamp(topIndex_, 0, MaxTopIndex());
    SyncScrollBars();
    Invalidate();
}

void TCustomListBox::SetItemIndex(int Value) {
    // Any value outside -1..Count-1 is treated as -1, meaning no item.
    if (Value < -1 || Value >= items_->Count()) Value = -1;
    // In single-select mode the selected flag follows itemIndex_; in multi-select mode moving the
    // focus leaves the flags alone.
    if (!multiSelect_) {
        if (itemIndex_ == Value) return;
        if (itemIndex_ >= 0) selected_[size_t(itemIndex_)] = false;
        if (Value >= 0) selected_[size_t(Value)] = true;
    }
    itemIndex_ = Value;
    // Setting the index from code also resets the anchor for later Shift range selection.
    anchor_ = Value;
    if (Value >= 0) MakeVisible(Value);
    Invalidate();
}

void TCustomListBox::SetMultiSelect(bool Value) {
    if (multiSelect_ == Value) return;
    multiSelect_ = Value;
    // Switching mode drops every selection, and going back to single select selects only the
    // focused item again.
    std::fill(selected_.begin(), selected_.end(), false);
    if (!Value && itemIndex_ >= 0) selected_[size_t(itemIndex_)] = true;
    Invalidate();
}

bool TCustomListBox::Selected(int Index) const {
    CheckItemIndex(Index);
    return selected_[size_t(Index)];
}

void TCustomListBox::SetSelected(int Index, bool Value) {
    CheckItemIndex(Index);
    // Without multi-select, selecting moves itemIndex_, and deselecting clears it only when it
    // points at this item.
    if (!multiSelect_) {
        if (Value)
            SetItemIndex(Index);
        else if (itemIndex_ == Index)
            SetItemIndex(-1);
        return;
    }
    if (selected_[size_t(Index)] == Value) return;
    selected_[size_t(Index)] = Value;
    Invalidate();
}

void TCustomListBox::CheckItemIndex(int Index) const {
    if (Index < 0 || Index >= items_->Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

int TCustomListBox::SelCount() const {
    // In single-select mode no count is kept and -1 is returned.
    if (!multiSelect_) return -1;
    return int(std::count(selected_.begin(), selected_.end(), true));
}

void TCustomListBox::SetSorted(bool Value) {
    if (sorted_ == Value) return;
    sorted_ = Value;
    // Only switching on reorders the items; switching off keeps the current order.
    if (Value) static_cast<TListBoxStrings&>(*items_).Sort();
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
    if (style_ == Value) return;
    style_ = Value;
    std::fill(heights_.begin(), heights_.end(), -1);
    Layout();
    Invalidate();
}

void TCustomListBox::SetItemHeight(int Value) {
    if (Value < 1 || itemHeight_ == Value) return;
    itemHeight_ = Value;
    std::fill(heights_.begin(), heights_.end(), -1);
    Layout();
    Invalidate();
}

void TCustomListBox::SetColumns(int Value) {
    Value = std::max(0, Value);
    if (columns_ == Value) return;
    columns_ = Value;
    scrollX_ = 0;
    Layout();
    Invalidate();
}

int TCustomListBox::MaxTopIndex() {
    const int n = items_->Count();
    // With columns any item may be the top one here; SetTopIndex then rounds it down to a column
    // start.
    if (columns_ > 0) return std::max(0, n - 1);
    // The list never scrolls past the point where its last item reaches the bottom.
    const int room = InnerRect().Height();
    int used = 0;
    int top = n;
    // Walks up from the last row while rows still fit: five rows of 20 in a room of 50 take rows 4
    // and 3 (40), row 2 would make 60, so the top can reach 3.
    while (top > 0 && used + RowHeight(top - 1) <= room)
        used += RowHeight(--top);
    // If not even the last row fits, top stays at n and is capped at n-1 so the last item can
    // still be shown.
    return std::min(top, std::max(0, n - 1));
}

void TCustomListBox::SetTopIndex(int Value) {
    Value = std::clamp(Value, 0, MaxTopIndex());
    // With 8 items per column, 13 becomes 8, so the view always starts at the top of a column.
    if (columns_ > 0) Value -= Value % std::max(1, ItemsPerPage());
    if (topIndex_ == Value) return;
    topIndex_ = Value;
    SyncScrollBars();
    Invalidate();
}

void TCustomListBox::SetTabWidth(int Value) {
    Value = std::max(0, Value);
    if (tabWidth_ == Value) return;
    tabWidth_ = Value;
    Invalidate();
}

void TCustomListBox::SetScrollWidth(int Value) {
    Value = std::max(0, Value);
    if (scrollWidth_ == Value) return;
    scrollWidth_ = Value;
    Layout();
    Invalidate();
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value) {
    if (borderStyle_ == Value) return;
    borderStyle_ = Value;
    Layout();
    Invalidate();
}

int TCustomListBox::ColumnWidth() const {
    // Divides the width less 2 pixels by the column count, rounding up: width 121 in 2 columns
    // gives 60.
    return columns_ > 0 ? (Width() + columns_ - 3) / columns_ : 0;
}

int TCustomListBox::RowHeight(int Index) {
    // Standard items all share one line height, measured from a sample string in the control's
    // font.
    if (style_ == lbStandard) {
        TCanvas& c = *Canvas();
        c.Font.Assign(Font());
        return c.TextHeight("Wy");
    }
    // Fixed owner-draw rows, and index -1 as used for column layout, are all itemHeight_ high.
    if (style_ == lbOwnerDrawFixed || Index < 0 || Index >= int(heights_.size()))
        return itemHeight_;
    int& h = heights_[size_t(Index)];
    // A negative entry means unmeasured: OnMeasureItem gets itemHeight_ as its starting value, and
    // the result is cached with a minimum of 1.
    if (h < 0) {
        h = itemHeight_;
        MeasureItem(Index, h);
        h = std::max(1, h);
    }
    return h;
}

void TCustomListBox::MeasureItem(int Index, int& Height) {
    if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

int TCustomListBox::ContentHeight() {
    int h = 0;
    for (int i = 0; i < items_->Count(); ++i)
        h += RowHeight(i);
    return h;
}

TRect TCustomListBox::InnerRect() {
    const int b = borderStyle_ == bsSingle ? 2 : 0;
    TRect r = Rect(b, b, Width() - b, Height() - b);
    // The bars lie inside the border, so their inner edges cut the area left for items.
    if (!IsRectEmpty(vbar_.Bounds)) r.Right = vbar_.Bounds.Left;
    if (!IsRectEmpty(hbar_.Bounds)) r.Bottom = hbar_.Bounds.Top;
    // A control too small for its bars gets an empty rect rather than an inverted one.
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

int TCustomListBox::ItemsPerPage() {
    const TRect r = InnerRect();
    if (columns_ > 0) return std::max(1, r.Height() / std::max(1, RowHeight(-1)));
    int n = 0;
    int y = r.Top;
    // Counts only whole rows from topIndex_ down; a partly visible last row is not counted.
    for (int i = topIndex_; i < items_->Count(); ++i) {
        y += RowHeight(i);
        if (y > r.Bottom) break;
        ++n;
    }
    // If even the top row does not fit, falls back to the height divided by the standard row
    // height, and never below 1, so callers may divide by the result.
    return std::max(1, n ? n : r.Height() / std::max(1, RowHeight(-1)));
}

int TCustomListBox::ColumnCount() {
    const int perColumn = ItemsPerPage();
    return (items_->Count() + perColumn - 1) / perColumn;
}

void TCustomListBox::Layout() {
    const int b = borderStyle_ == bsSingle ? 2 : 0;
    const int w = Width() - 2 * b;
    const int h = Height() - 2 * b;
    vbar_.Vertical = true;
    hbar_.Vertical = false;
    vbar_.Bounds = TRect{};
    hbar_.Bounds = TRect{};
    bool needV = false;
    bool needH = false;
    // A bar takes room from the other direction, so decide twice.
    for (int pass = 0; pass < 2; ++pass) {
        const int innerW = w - (needV ? ScrollBarSize : 0);
        const int innerH = h - (needH ? ScrollBarSize : 0);
        if (columns_ > 0) {
            const int perColumn = std::max(1, innerH / std::max(1, RowHeight(-1)));
            const int cols = (items_->Count() + perColumn - 1) / perColumn;
            // Columns scroll sideways, so a horizontal bar is needed when there are more columns
            // than fit across; 30 items at 8 per column make 4 columns, too many for room for 2.
            needH = cols > std::max(1, innerW / std::max(1, ColumnWidth()));
        } else {
            // Without columns, the vertical bar depends on the total row height and the horizontal
            // one on ScrollWidth.
            needV = ContentHeight() > innerH;
            needH = scrollWidth_ > innerW;
        }
    }
    // The vertical bar runs down the right inside the border and stops above the horizontal one
    // when both show, leaving the corner square that Paint fills.
    if (needV)
        vbar_.Bounds = Rect(Width() - b - ScrollBarSize, b, Width() - b,
                            Height() - b - (needH ? ScrollBarSize : 0));
    if (needH)
        hbar_.Bounds = Rect(b, Height() - b - ScrollBarSize,
                            Width() - b - (needV ? ScrollBarSize : 0), Height() - b);
    SyncScrollBars();
}

void TCustomListBox::SyncScrollBars() {
    const TRect r = InnerRect();
    if (!IsRectEmpty(vbar_.Bounds)) {
        vbar_.Min = 0;
        // The vertical bar counts items, not pixels: its position is the top index and its page
        // the number of whole rows shown.
        vbar_.Max = std::max(0, items_->Count() - 1);
        vbar_.PageSize = ItemsPerPage();
        vbar_.Position = topIndex_;
        vbar_.Enabled = EnabledChain();
    }
    if (!IsRectEmpty(hbar_.Bounds)) {
        hbar_.Min = 0;
        hbar_.Enabled = EnabledChain();
        if (columns_ > 0) {
            const int perColumn = ItemsPerPage();
            hbar_.Max = std::max(0, ColumnCount() - 1);
            hbar_.PageSize = std::max(1, r.Width() / std::max(1, ColumnWidth()));
            // The position is the column of the top item; top index 16 with 8 per column is column
            // 2.
            hbar_.Position = topIndex_ / perColumn;
            hbar_.SmallChange = 1;
        } else {
            // Without columns the horizontal bar works in pixels of ScrollWidth.
            hbar_.Max = scrollWidth_;
            hbar_.PageSize = std::max(1, r.Width());
            hbar_.Position = scrollX_;
            hbar_.SmallChange = 8;
        }
    } else if (columns_ == 0) {
        // With no horizontal bar nothing can scroll sideways, so the offset is reset.
        scrollX_ = 0;
    }
}

TRect TCustomListBox::ItemRect(int Index) {
    const TRect r = InnerRect();
    if (columns_ > 0) {
        const int perColumn = ItemsPerPage();
        const int rel = Index - topIndex_;
        // Rounds down for items before the top, so rel -1 with 8 per column lands in column -1,
        // row 7.
        const int col = rel >= 0 ? rel / perColumn : -((perColumn - 1 - rel) / perColumn);
        const int row = rel - col * perColumn;
        const int h = RowHeight(-1);
        return Bounds(r.Left + col * ColumnWidth(), r.Top + row * h, ColumnWidth(), h);
    }
    int y = r.Top;
    // Rows above the top lie at negative offsets, found by subtracting their heights.
    if (Index >= topIndex_)
        for (int i = topIndex_; i < Index; ++i)
            y += RowHeight(i);
    else
        for (int i = Index; i < topIndex_; ++i)
            y -= RowHeight(i);
    // Items are as wide as ScrollWidth when that is wider than the view, shifted left by the
    // horizontal scroll offset.
    const int width = std::max(r.Width(), scrollWidth_);
    return Bounds(r.Left - scrollX_, y, width, RowHeight(Index));
}

int TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) {
    const int n = items_->Count();
    const TRect inner = InnerRect();
    if (columns_ > 0) {
        const int perColumn = ItemsPerPage();
        const int col = (Pos.X - inner.Left) / std::max(1, ColumnWidth());
        const int row = (Pos.Y - inner.Top) / std::max(1, RowHeight(-1));
        // The row is capped at the last row of its column; a point below a column counts as a hit
        // only when Existing is false.
        const int i = topIndex_ + col * perColumn + std::min(row, perColumn - 1);
        if (Pos.X >= inner.Left && Pos.Y >= inner.Top && i < n && row < perColumn) return i;
        return Existing ? -1 : std::clamp(i, 0, n - 1);
    }
    int y = inner.Top;
    for (int i = topIndex_; i < n; ++i) {
        const int h = RowHeight(i);
        if (Pos.Y >= y && Pos.Y < y + h) return i;
        y += h;
    }
    // A point above the rows maps to the item just above the top and one below them to the last
    // item, so tracking past an edge moves the selection and MakeVisible scrolls it.
    if (Existing || n == 0) return -1;
    return Pos.Y < inner.Top ? std::max(0, topIndex_ - 1) : n - 1;
}

void TCustomListBox::MakeVisible(int Index) {
    if (Index < 0 || Index >= items_->Count()) return;
    // An item above the view becomes the new top.
    if (Index < topIndex_) {
        SetTopIndex(Index);
        return;
    }
    if (columns_ > 0) {
        const int perColumn = ItemsPerPage();
        const int visibleCols = std::max(1, InnerRect().Width() / std::max(1, ColumnWidth()));
        if (Index >= topIndex_ + perColumn * visibleCols)
            SetTopIndex((Index / perColumn - visibleCols + 1) * perColumn);
        return;
    }
    const TRect inner = InnerRect();
    int top = topIndex_;
    // Moves the top down one row at a time until the rows from top through Index fit, which leaves
    // the item at the bottom edge even with mixed heights.
    while (top < Index) {
        int y = inner.Top;
        for (int i = top; i <= Index; ++i)
            y += RowHeight(i);
        if (y <= inner.Bottom) break;
        ++top;
    }
    SetTopIndex(top);
}

void TCustomListBox::DefaultDrawItem(int Index, TRect Rect) {
    TCanvas& c = *Canvas();
    c.FillRect(Rect);
    if (Index < 0 || Index >= items_->Count()) return;
    const std::string text = items_->Strings(Index);
    // Centres one line of text in the row, but never starts it above the row's top when the row is
    // shorter than the text.
    const int y = std::max(Rect.Top, (Rect.Top + Rect.Bottom - c.TextHeight("Wy")) / 2);
    const TBrushStyle brush = c.Brush.Style();
    c.Brush.SetStyle(bsClear);
    if (tabWidth_ > 0) {
        // TabWidth counts quarters of a digit's width: digits 8 pixels wide and TabWidth 8 give a
        // stop every (64+2)/4 = 16 pixels.
        const int stop = (c.TextWidth("0") * tabWidth_ + 2) / 4;
        const int stops[1] = {stop};
        c.TabbedTextOut(Rect.Left + 2, y, text, stops, Rect.Left + 2);
    } else {
        c.TextOut(Rect.Left + 2, y, text);
    }
    c.Brush.SetStyle(brush);
}

void TCustomListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
    if (OnDrawItem)
        OnDrawItem(this, Index, Rect, State);
    else
        DefaultDrawItem(Index, Rect);
}

void TCustomListBox::Paint() {
    TCanvas& c = *Canvas();
    TRect r = ClientRect();
    // BF_ADJUST shrinks r to inside the edge, so the fill below does not paint over the border.
    if (borderStyle_ == bsSingle) c.DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    c.Brush.SetStyle(bsSolid);
    c.Brush.SetColor(Color());
    c.FillRect(r);
    vbar_.Paint(c);
    hbar_.Paint(c);
    if (!IsRectEmpty(vbar_.Bounds) && !IsRectEmpty(hbar_.Bounds)) {
        c.Brush.SetColor(clBtnFace);
        c.FillRect(
            Rect(vbar_.Bounds.Left, hbar_.Bounds.Top, vbar_.Bounds.Right, hbar_.Bounds.Bottom));
    }
    const TRect inner = InnerRect();
    c.SaveState();
    // Clipping to the item area keeps partly shown rows and scrolled text off the border and bars;
    // RestoreState removes the clip afterwards.
    c.IntersectClipRect(inner);
    const bool focused = Focused();
    for (int i = topIndex_; i < items_->Count(); ++i) {
        const TRect item = ItemRect(i);
        // Without columns the first row starting below the area ends the loop; with columns rows
        // wrap into the next column, so only a column starting past the right edge ends it.
        if (item.Top >= inner.Bottom && columns_ == 0) break;
        if (item.Left >= inner.Right) break;
        TOwnerDrawState state = 0;
        if (selected_[size_t(i)]) state |= odSelected;
        if (focused && i == itemIndex_) state |= odFocused;
        if (!EnabledChain()) state |= odDisabled;
        // Font and brush are reset for every item because an owner-draw handler may change them;
        // selected items get highlight colours, and disabled ones gray text.
        c.Font.Assign(Font());
        c.Brush.SetStyle(bsSolid);
        c.Brush.SetColor(Color());
        if (state & odSelected) {
            c.Brush.SetColor(clHighlight);
            c.Font.SetColor(clHighlightText);
        } else if (state & odDisabled) {
            c.Font.SetColor(clGrayText);
        }
        // Standard items are drawn by DefaultDrawItem even when OnDrawItem is set.
        if (style_ == lbStandard)
            DefaultDrawItem(i, item);
        else
            DrawItem(i, item, state);
        if (state & odFocused) {
            c.Brush.SetStyle(bsSolid);
            c.Brush.SetColor(clWindow);
            c.DrawFocusRect(item);
        }
    }
    // An empty focused list still shows a focus rectangle one row high.
    if (focused && items_->Count() == 0) {
        c.DrawFocusRect(Rect(inner.Left, inner.Top, inner.Right, inner.Top + RowHeight(-1)));
    }
    c.RestoreState();
}

void TCustomListBox::Resize() {
    // The bars and the item area depend on the size, so they are laid out again.
    Layout();
    TWinControl::Resize();
}

void TCustomListBox::FontChanged() {
    // The standard row height depends on the font, so the layout is redone.
    Layout();
    TWinControl::FontChanged();
}

void TCustomListBox::FocusChanged(TWinControl* NewFocus) {
    TWinControl::FocusChanged(NewFocus);
    Invalidate();
}

// Applies a user's click or key to the selection and returns whether the selection changed;
// callers fire Click only then.
bool TCustomListBox::SelectByUser(int Index, TShiftState Shift) {
    const int n = items_->Count();
    if (n == 0) return false;
    Index = std::clamp(Index, 0, n - 1);
    bool changed = false;
    if (!multiSelect_) {
        changed = Index != itemIndex_;
        if (itemIndex_ >= 0) selected_[size_t(itemIndex_)] = false;
        selected_[size_t(Index)] = true;
        itemIndex_ = anchor_ = Index;
    } else if (!ExtendedSelect) {
        selected_[size_t(Index)] = !selected_[size_t(Index)];
        itemIndex_ = anchor_ = Index;
        changed = true;
    } else if ((Shift & ssShift) && anchor_ >= 0) {
        const std::vector<bool> before = selected_;
        if (!(Shift & ssCtrl)) std::fill(selected_.begin(), selected_.end(), false);
        for (int i = std::min(anchor_, Index); i <= std::max(anchor_, Index); ++i)
            selected_[size_t(i)] = true;
        itemIndex_ = Index;
        // Change is judged by the flags alone, so selecting the same range again reports no
        // change.
        changed = before != selected_;
    } else if (Shift & ssCtrl) {
        selected_[size_t(Index)] = !selected_[size_t(Index)];
        itemIndex_ = anchor_ = Index;
        changed = true;
    } else {
        const std::vector<bool> before = selected_;
        std::fill(selected_.begin(), selected_.end(), false);
        selected_[size_t(Index)] = true;
        itemIndex_ = anchor_ = Index;
        changed = before != selected_;
    }
    MakeVisible(Index);
    Invalidate();
    return changed;
}

void TCustomListBox::KeyDown(uint16_t& Key, TShiftState Shift) {
    TWinControl::KeyDown(Key, Shift);
    const int n = items_->Count();
    if (Key == 0 || n == 0) return;
    // With no focused item cur is -1, so Down goes to item 0 and Up clamps to 0.
    const int cur = itemIndex_ < 0 ? -1 : itemIndex_;
    const int page = ItemsPerPage();
    int target;
    switch (Key) {
    case VK_UP:
        target = cur - 1;
        break;
    case VK_DOWN:
        target = cur + 1;
        break;
    case VK_LEFT:
        // With columns, Left and Right move by a whole column, one page of items.
        target = columns_ > 0 ? cur - page : cur - 1;
        break;
    case VK_RIGHT:
        target = columns_ > 0 ? cur + page : cur + 1;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = n - 1;
        break;
    case VK_PRIOR:
        // Page keys move one less than a page, so one item stays in view, and always at least one.
        target = cur - std::max(1, page - 1);
        break;
    case VK_NEXT:
        target = cur + std::max(1, page - 1);
        break;
    case VK_SPACE:
        // Space toggles the focused item only in a multi-select list.
        if (!multiSelect_ || cur < 0) return;
        selected_[size_t(cur)] = !selected_[size_t(cur)];
        Invalidate();
        Key = 0;
        Click();
        return;
    default:
        return;
    }
    Key = 0;
    // Moving with Ctrl in an extended list moves the focus only.
    if (multiSelect_ && ExtendedSelect && (Shift & ssCtrl) && !(Shift & ssShift)) {
        itemIndex_ = std::clamp(target, 0, n - 1);
        MakeVisible(itemIndex_);
        Invalidate();
        return;
    }
    // Only the Shift bit is passed on, so Ctrl together with Shift still replaces the selection
    // with the range from the anchor.
    if (SelectByUser(std::clamp(target, 0, n - 1), multiSelect_ ? (Shift & ssShift) : 0)) Click();
}

void TCustomListBox::KeyPress(char& Key) {
    TWinControl::KeyPress(Key);
    const unsigned char k = static_cast<unsigned char>(Key);
    const int n = items_->Count();
    // Control characters and space are ignored.
    if (k <= 32 || n == 0) return;
    const std::string key = AnsiUpperCase(std::string(1, Key));
    for (int step = 1; step <= n; ++step) {
        // Searches cyclically from the item after the focused one for a matching first letter, so
        // repeated presses step through items with the same initial; with 5 items and focus on 3
        // the order is 4, 0, 1, 2, 3.
        const int i = (std::max(itemIndex_, -1) + step) % n;
        const std::string item = items_->Strings(i);
        if (!item.empty() && AnsiUpperCase(item.substr(0, 1)) == key) {
            if (SelectByUser(i, 0)) Click();
            break;
        }
    }
    Key = 0;
}

void TCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        if (FocusOnClick && CanFocus() && !Focused()) SetFocus();
        // A press on either scroll bar starts dragging that bar; any other press may select an
        // item.
        TScrollBarPart* bar = vbar_.MouseDown(X, Y)   ? &vbar_
                              : hbar_.MouseDown(X, Y) ? &hbar_
                                                      : nullptr;
        if (bar) {
            dragBar_ = bar;
            // The vertical bar, and the horizontal bar in column mode, set the top index, the
            // latter as column times items per column; otherwise the horizontal bar scrolls by
            // pixels.
            if (bar == &vbar_ || columns_ > 0)
                SetTopIndex(bar == &vbar_ ? vbar_.Position : hbar_.Position * ItemsPerPage());
            else
                scrollX_ = hbar_.Position;
            SyncScrollBars();
            Invalidate();
        } else {
            // Only a press on an existing item selects; empty space below the items does nothing.
            const int i = ItemAtPos(Point(X, Y), true);
            pressedOnItem_ = i >= 0;
            if (i >= 0) {
                SelectByUser(i, Shift);
                // Dragging with the button held keeps moving the selection only in single-select
                // lists.
                tracking_ = !multiSelect_;
            }
        }
    }
    TWinControl::MouseDown(Button, Shift, X, Y);
    // A list box has no click events of its own style, so the double click on an item is
    // reported here, after the item is selected.
    if (Button == mbLeft && (Shift & ssDouble) && pressedOnItem_ && !dragBar_) DblClick();
}

void TCustomListBox::MouseMove(TShiftState Shift, int X, int Y) {
    if (dragBar_) {
        if (dragBar_->MouseMove(X, Y)) {
            if (dragBar_ == &vbar_ || columns_ > 0)
                SetTopIndex(dragBar_ == &vbar_ ? vbar_.Position : hbar_.Position * ItemsPerPage());
            else
                scrollX_ = hbar_.Position;
            Invalidate();
        }
    } else if (tracking_) {
        const int i = ItemAtPos(Point(X, Y), false);
        // Existing is false here, so a pointer outside the rows still picks an edge item and the
        // selection follows it.
        if (i >= 0) SelectByUser(i, 0);
    }
    TWinControl::MouseMove(Shift, X, Y);
}

bool TCustomListBox::MouseWheel(TShiftState, int WheelDelta, const TPoint&) {
    // Integer division drops any part of a notch.
    const int notches = WheelDelta / WHEEL_DELTA;
    // Columns scroll one page per notch; rows scroll WheelScrollLines items per notch but never
    // more than a page, and a negative delta moves further down the list.
    const int perNotch = columns_ > 0 ? ItemsPerPage() : std::min(WheelScrollLines, ItemsPerPage());
    SetTopIndex(topIndex_ - notches * perNotch);
    return true;
}

void TCustomListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        if (dragBar_) {
            dragBar_->MouseUp();
            dragBar_ = nullptr;
            Invalidate();
        }
        tracking_ = false;
        // Click fires once on release after any press on an item, whether or not the selection
        // changed.
        if (pressedOnItem_) {
            pressedOnItem_ = false;
            Click();
        }
    }
    TWinControl::MouseUp(Button, Shift, X, Y);
}
