#pragma once
// Menus built at run time: TMenuItem, an entry with a caption ("-" makes a separator line),
// a tag, check mark, enabled and visible states, a default mark (shown bold; one per list)
// and OnClick; and TPopupMenu, whose items appear in a small window at a screen point when
// Popup is called or when the control that has the menu is right-clicked. OnPopup runs
// first, so the menu may be rebuilt each time it opens. The window runs a modal loop until
// an item is chosen (click, or Enter on the item marked with the arrow keys) or the menu is
// dismissed (Escape, or the window losing activation); the chosen item's Click runs after
// the window is gone. Only the root's items are shown: sub-items are not opened.

#include "platform/ui/Control.h"

#include <string>
#include <vector>

TAV_EXCEPTION_CLASS(EMenuError, Exception);

// A key with its Shift, Ctrl and Alt state as one value, as controls compare short-cut keys
// (other shift flags, such as the mouse buttons, are left out).
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut ShortCut(uint16_t Key, TShiftState Shift) {
    return TShortCut((Key & 0xFF) | ((Shift & ssShift) ? scShift : 0) |
                     ((Shift & ssCtrl) ? scCtrl : 0) | ((Shift & ssAlt) ? scAlt : 0));
}

class TMenuItem : public TComponent {
  public:
    explicit TMenuItem(TComponent* AOwner);
    // Leaves its parent item and frees its own items.
    ~TMenuItem() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& Value);
    bool Checked() const { return checked_; }
    void SetChecked(bool Value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool Value);
    bool Visible() const { return visible_; }
    void SetVisible(bool Value);
    // Setting it clears the mark of the other items of the same parent.
    bool Default() const { return default_; }
    void SetDefault(bool Value);
    bool IsLine() const { return caption_ == "-"; }

    TMenuItem* Parent() const { return parent_; }
    int Count() const { return int(items_.size()); }
    // Raises EMenuError for an index outside the list.
    TMenuItem* Items(int Index) const;
    int IndexOf(const TMenuItem* Item) const;
    // An item already in a list raises EMenuError.
    void Add(TMenuItem* Item);
    void Insert(int Index, TMenuItem* Item);
    // Takes the item out of the list without freeing it.
    void Delete(int Index);
    void Remove(TMenuItem* Item);
    // Frees every item of the list.
    void Clear();

    // Runs OnClick.
    virtual void Click();
    TNotifyEvent OnClick;

  private:
    TMenuItem* parent_ = nullptr;
    std::vector<TMenuItem*> items_;
    std::string caption_;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    bool default_ = false;
};

class TPopupMenu : public TPopupMenuBase {
  public:
    explicit TPopupMenu(TComponent* AOwner);

    // The root item whose items the menu shows; owned by the menu.
    TMenuItem* Items() const { return items_; }
    // Runs OnPopup, then shows the visible items with the window's top-left corner at the
    // screen point (moved back onto the screen when it would pass an edge). Returns once
    // the menu is closed and the chosen item, if any, has run its Click.
    void Popup(int X, int Y) override;
    TNotifyEvent OnPopup;

  private:
    TMenuItem* items_;
};
