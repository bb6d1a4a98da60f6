/*
 * Keeps menu items as a tree of raw pointers: each item lists its children and points back at its
 * parent. The default mark stays unique among siblings both when it is set and when a marked item
 * is inserted. Freeing an item unlinks it from its parent and frees its children, so Clear only
 * deletes and lets each destructor remove itself. TPopupMenu owns a root item and shows that
 * item's visible children in a modal window.
 */
#include "platform/ui/Menus.h"

#include "platform/ui/PopupMenuWindow.h"

#include <algorithm>
#include <memory>

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
    Destroying();
    if (parent_) parent_->Remove(this);
    // The item leaves its parent first, then frees its own children.
    Clear();
}

void TMenuItem::SetCaption(const std::string& Value) {
    caption_ = Value;
}

void TMenuItem::SetChecked(bool Value) {
    checked_ = Value;
}

void TMenuItem::SetEnabled(bool Value) {
    enabled_ = Value;
}

void TMenuItem::SetVisible(bool Value) {
    visible_ = Value;
}

void TMenuItem::SetDefault(bool Value) {
    if (Value == default_) return;
    if (Value && parent_)
        for (TMenuItem* sibling : parent_->items_)
            sibling->default_ = false;
    default_ = Value;
}

TMenuItem* TMenuItem::Items(int Index) const {
    if (Index < 0 || Index >= Count()) throw EMenuError("Menu index out of range");
    return items_[size_t(Index)];
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
    auto it = std::find(items_.begin(), items_.end(), Item);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

void TMenuItem::Add(TMenuItem* Item) {
    Insert(Count(), Item);
}

void TMenuItem::Insert(int Index, TMenuItem* Item) {
    if (!Item) return;
    if (Item->parent_) throw EMenuError("Menu inserted twice");
    if (Index < 0 || Index > Count()) throw EMenuError("Menu index out of range");
    items_.insert(items_.begin() + Index, Item);
    Item->parent_ = this;
    // A default item brought into the list keeps its mark alone.
    if (Item->default_)
        for (TMenuItem* sibling : items_)
            if (sibling != Item) sibling->default_ = false;
}

void TMenuItem::Delete(int Index) {
    TMenuItem* item = Items(Index);
    items_.erase(items_.begin() + Index);
    item->parent_ = nullptr;
}

void TMenuItem::Remove(TMenuItem* Item) {
    const int i = IndexOf(Item);
    if (i >= 0) Delete(i);
}

void TMenuItem::Clear() {
    while (!items_.empty())
        delete items_.back(); // its destructor takes it out of the list
}

void TMenuItem::Click() {
    if (OnClick) OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TPopupMenuBase(AOwner), items_(new TMenuItem(this)) {}

void TPopupMenu::Popup(int X, int Y) {
    if (OnPopup) OnPopup(this);
    std::vector<TMenuItem*> shown;
    for (int i = 0; i < items_->Count(); ++i)
        if (items_->Items(i)->Visible()) shown.push_back(items_->Items(i));
    if (shown.empty()) return;
    TMenuItem* chosen = nullptr;
    {
        auto window = std::make_unique<TPopupMenuWindow>(shown);
        window->AfterConstruction();
        window->PlaceAt(X, Y);
        if (window->ShowModal() == mrOk) chosen = window->Chosen();
    }
    if (chosen) chosen->Click();
}
