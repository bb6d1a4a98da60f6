#pragma once
// TCustomListBox / TListBox: a list of items (strings, each with an object pointer) of which
// one (or, with MultiSelect, several) is selected. Items are drawn in one column, or with
// Columns > 0 in columns of equal width filled downwards; scroll bars appear when the items
// do not fit (a horizontal one also when ScrollWidth, the horizontal extent, is wider than
// the list). With an owner-draw Style, MeasureItem (lbOwnerDrawVariable) and DrawItem ask
// OnMeasureItem and OnDrawItem; the canvas then holds the font and the colours of the
// item's state. OnClick runs when the user selects (mouse or keys), never for ItemIndex set
// by code. Keys: arrows, Home/End, Page keys, Space (MultiSelect), and a typed character
// moves to the next item starting with it. The mouse wheel scrolls three items a notch (no
// more than a page), or one column a notch when Columns > 0.

#include "platform/rtl/StringList.h"
#include "platform/ui/ControlPaint.h"
#include "platform/ui/Form.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

enum TListBoxStyle : uint8_t { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

enum TOwnerDrawStateFlag : uint16_t {
    odSelected = 1,
    odGrayed = 2,
    odDisabled = 4,
    odChecked = 8,
    odFocused = 16,
    odDefault = 32,
    odComboBoxEdit = 0x1000,
};
using TOwnerDrawState = uint16_t;

using TDrawItemEvent =
    std::function<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, int Index, int& Height)>;

class TCustomListBox : public TWinControl {
  public:
    explicit TCustomListBox(TComponent* AOwner);
    ~TCustomListBox() override;

    TStrings& Items();
    void SetItems(const TStrings& Value);
    void Clear();

    int ItemIndex() const { return itemIndex_; }
    // -1 selects nothing; an index outside the items is ignored (the selection is cleared).
    void SetItemIndex(int Value);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool Value);
    // With MultiSelect: Shift extends from the anchor and Ctrl toggles; without it a click
    // toggles the item.
    bool ExtendedSelect = true;
    bool Selected(int Index) const;
    void SetSelected(int Index, bool Value);
    int SelCount() const;
    bool Sorted() const { return sorted_; }
    void SetSorted(bool Value);

    TListBoxStyle Style() const { return style_; }
    void SetStyle(TListBoxStyle Value);
    // The height of fixed owner-drawn items and the start of measured ones; below 1 ignored.
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int Value);
    int Columns() const { return columns_; }
    void SetColumns(int Value);
    int TopIndex() const { return topIndex_; }
    void SetTopIndex(int Value);
    // Tab stops every TabWidth dialog units (a quarter of the width of "0"); 0: none.
    int TabWidth() const { return tabWidth_; }
    void SetTabWidth(int Value);
    // The width the items can be scrolled across (0: the list's width).
    int ScrollWidth() const { return scrollWidth_; }
    void SetScrollWidth(int Value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle Value);

    // Item Index's rectangle in client coordinates (also for items scrolled away).
    TRect ItemRect(int Index);
    // The item at a client point; -1 outside every item (with Existing), else the nearest.
    int ItemAtPos(TPoint Pos, bool Existing);
    // The width of each column when Columns > 0.
    int ColumnWidth() const;
    using TControl::Canvas;

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

  protected:
    // Draws an item: OnDrawItem when set, else DefaultDrawItem. The canvas is prepared.
    virtual void DrawItem(int Index, TRect Rect, TOwnerDrawState State);
    // Fills the rectangle and writes the item's text 2 pixels in, centred vertically.
    void DefaultDrawItem(int Index, TRect Rect);
    virtual void MeasureItem(int Index, int& Height);
    // The items changed (after every change).
    virtual void ItemsChanged();
    // Item Index is about to go (deleted, or the items cleared): what its object points to
    // may be freed here.
    virtual void DeletingItem(int Index) { (void)Index; }
    // The area inside the border and the scroll bars.
    TRect InnerRect();

    void Paint() override;
    void Resize() override;
    void FontChanged() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool MouseWheel(TShiftState Shift, int WheelDelta, const TPoint& ScreenPos) override;
    void FocusChanged(TWinControl* NewFocus) override;
    uint32_t DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

    // A click focuses the list (off for a list that works for another control).
    bool FocusOnClick = true;
    // Selects Index as the user does (Shift/Ctrl as the selection mode says) and makes it
    // visible; true when the selection changed.
    bool SelectByUser(int Index, TShiftState Shift);
    // Items per column (Columns > 0) or fully visible items (one column).
    int ItemsPerPage();
    void MakeVisible(int Index);

  private:
    friend class TListBoxStrings;
    int RowHeight(int Index);
    void Layout();
    int ContentHeight();
    int ColumnCount();
    void SyncScrollBars();
    void CheckItemIndex(int Index) const;
    int MaxTopIndex();

    std::unique_ptr<TStrings> items_;
    std::vector<bool> selected_;
    std::vector<int> heights_;
    int itemIndex_ = -1;
    int anchor_ = -1;
    bool multiSelect_ = false;
    bool sorted_ = false;
    TListBoxStyle style_ = lbStandard;
    int itemHeight_ = 16;
    int columns_ = 0;
    int topIndex_ = 0;
    int tabWidth_ = 0;
    int scrollWidth_ = 0;
    int scrollX_ = 0;
    TBorderStyle borderStyle_ = bsSingle;
    TScrollBarPart vbar_;
    TScrollBarPart hbar_;
    TScrollBarPart* dragBar_ = nullptr;
    bool tracking_ = false;
    bool pressedOnItem_ = false;
};

class TListBox : public TCustomListBox {
  public:
    using TCustomListBox::TCustomListBox;
};
