/*
 * Keeps one radio button per string of Items and rebuilds them whenever the list changes. The
 * checked index is learnt through the buttons' click handlers, not set directly; updating_ makes
 * those handlers ignore the clicks caused while UpdateButtons rechecks buttons in bulk.
 * ArrangeButtons places the buttons in columns and sets their tab stops, and runs after each
 * change of items, size, font, columns or selection.
 */
#include "platform/ui/RadioGroup.h"

#include "platform/ui/RadioButton.h"

#include <algorithm>

TRadioGroup::TRadioGroup(TComponent* AOwner) : TGroupBox(AOwner) {
    items_.OnChange = [this] { UpdateButtons(); };
}

void TRadioGroup::SetItemIndex(int Value) {
    // With no buttons the range shrinks to -1..-1, so nothing is indexed.
    Value = std::clamp(Value, -1, int(buttons_.size()) - 1);
    if (Value == itemIndex_) return;
    if (Value >= 0) {
        // The button's click handler stores the index and runs OnClick.
        buttons_[size_t(Value)]->SetChecked(true);
    } else {
        // Value is -1 and differs from itemIndex_, so itemIndex_ is a valid button here.
        buttons_[size_t(itemIndex_)]->SetChecked(false);
        itemIndex_ = -1;
        ArrangeButtons();
    }
}

void TRadioGroup::SetColumns(int Value) {
    Value = std::clamp(Value, 1, 16);
    if (columns_ == Value) return;
    columns_ = Value;
    ArrangeButtons();
    Invalidate();
}

void TRadioGroup::ButtonClick(TObject* Sender) {
    // Clicks caused by the bulk rechecking in UpdateButtons are ignored.
    if (updating_) return;
    const auto it = std::find(buttons_.begin(), buttons_.end(), Sender);
    if (it == buttons_.end()) return;
    itemIndex_ = int(it - buttons_.begin());
    ArrangeButtons();
    if (!Loading()) Click();
}

void TRadioGroup::UpdateButtons() {
    updating_ = true;
    while (int(buttons_.size()) > items_.Count()) {
        delete buttons_.back();
        buttons_.pop_back();
    }
    while (int(buttons_.size()) < items_.Count()) {
        auto* b = new TRadioButton(nullptr);
        b->SetParent(this);
        b->OnClick = [this](TObject* Sender) { ButtonClick(Sender); };
        buttons_.push_back(b);
    }
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->SetCaption(items_[int(i)]);
    // An index past the shortened list is dropped, not moved to the last item.
    if (itemIndex_ >= int(buttons_.size())) itemIndex_ = -1;
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->SetChecked(int(i) == itemIndex_);
    updating_ = false;
    ArrangeButtons();
}

void TRadioGroup::ArrangeButtons() {
    const int n = int(buttons_.size());
    if (n == 0) return;
    // Example: 7 items in 3 columns give 3 per column: items 0-2 in the first, 3-5 in the second,
    // 6 alone in the third.
    const int perColumn = (n + columns_ - 1) / columns_;
    const int width = (Width() - 10) / columns_;
    const int h = CaptionHeight();
    const int space = Height() - h - 5;
    const int height = std::max(1, space / perColumn);
    // The pixels left over from the division are split above and below the buttons.
    const int topMargin = h + 1 + (space % perColumn) / 2;
    for (int i = 0; i < n; ++i) {
        TRadioButton* b = buttons_[size_t(i)];
        b->SetBounds((i / perColumn) * width + 8, (i % perColumn) * height + topMargin, width,
                     height);
        // With nothing checked the first item is where Tab lands.
        b->SetTabStop(b->Checked() || (itemIndex_ < 0 && i == 0));
    }
}

void TRadioGroup::Resize() {
    ArrangeButtons();
    TGroupBox::Resize();
}

void TRadioGroup::FontChanged() {
    ArrangeButtons();
    TGroupBox::FontChanged();
}

void TRadioGroup::Loaded() {
    TGroupBox::Loaded();
    ArrangeButtons();
}
