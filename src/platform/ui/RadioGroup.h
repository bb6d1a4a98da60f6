#pragma once
// TRadioGroup: a group box whose Items are shown as radio buttons in Columns columns (filled
// down, then across). ItemIndex is the checked item (-1: none). OnClick runs when ItemIndex
// changes to an item, by the user or by code (not while the form is loading).

#include "platform/rtl/StringList.h"
#include "platform/ui/GroupBox.h"

#include <vector>

class TRadioButton;

class TRadioGroup : public TGroupBox {
  public:
    explicit TRadioGroup(TComponent* AOwner);

    TStringList& Items() { return items_; }
    void SetItems(const TStrings& Value) { items_.Assign(Value); }
    int ItemIndex() const { return itemIndex_; }
    // Values below -1 count as -1, values past the last item as the last item.
    void SetItemIndex(int Value);
    int Columns() const { return columns_; }
    // 1..16.
    void SetColumns(int Value);
    // The radio button of item Index.
    TRadioButton* Buttons(int Index) const { return buttons_.at(size_t(Index)); }

  protected:
    void Resize() override;
    void FontChanged() override;
    void Loaded() override;

  private:
    void UpdateButtons();
    void ArrangeButtons();
    void ButtonClick(TObject* Sender);

    TStringList items_;
    std::vector<TRadioButton*> buttons_;
    int itemIndex_ = -1;
    int columns_ = 1;
    bool updating_ = false;
};
