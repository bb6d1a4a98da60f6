#pragma once
// TComboBox: a box showing one text with a button that drops down the list of Items over
// the form. csDropDown lets the user type the text; csDropDownList only picks items.
// The list opens from the button, F4 or Alt+Down; a click on an item or Enter takes it,
// Escape or a click anywhere else closes it. Up/Down, Home/End and Page keys (and a typed
// character in csDropDownList) pick items while it is closed. Picking an item runs OnClick
// then OnChange; typing runs OnChange. Setting ItemIndex or Text by code runs neither.

#include "platform/rtl/StringList.h"
#include "platform/ui/ControlPaint.h"
#include "platform/ui/WinControl.h"

#include <memory>

enum TComboBoxStyle : uint8_t { csDropDown, csDropDownList };

class TEdit;
class TComboDropDown;

class TComboBox : public TWinControl {
  public:
    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;

    TStringList& Items() { return items_; }
    void SetItems(const TStrings& Value) { items_.Assign(Value); }
    int ItemIndex() const { return itemIndex_; }
    // -1 or an index outside the items clears the choice (and the text).
    void SetItemIndex(int Value);
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle Value);
    int DropDownCount = 8;
    bool DroppedDown() const { return dropDown_ != nullptr; }
    void SetDroppedDown(bool Value);
    bool Sorted() const { return items_.Sorted(); }
    void SetSorted(bool Value) { items_.SetSorted(Value); }
    // Limits typing in csDropDown (0: no limit).
    int MaxLength() const;
    void SetMaxLength(int Value);
    // The text box of csDropDown (nullptr for csDropDownList).
    TEdit* EditControl() const { return edit_; }

    void SetFocus() override;

    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;

  protected:
    void Paint() override;
    void Resize() override;
    void TextChanged() override;
    void FontChanged() override;
    void EnabledChanged() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void FocusChanged(TWinControl* NewFocus) override;
    void DoExit() override;
    uint32_t DialogCode() const override;
    virtual void Change();

  private:
    friend class TComboEdit;
    friend class TComboDropDown;
    friend class TComboDropList;
    TRect ButtonRect() const;
    void ItemsChanged();
    void UpdateEdit();
    // Picks item Index as the user does: text, events.
    void SelectByUser(int Index);
    // Keys shared by the box and its text box; true when used.
    bool HandleKey(uint16_t Key, TShiftState Shift);
    void CloseUp(bool Accept);
    void EditChanged();

    TStringList items_;
    int itemIndex_ = -1;
    TComboBoxStyle style_ = csDropDown;
    TEdit* edit_ = nullptr;
    TComboDropDown* dropDown_ = nullptr;
    bool settingText_ = false;
};
