#pragma once
// TPopupMenuWindow: the window a popup menu opens, named "PopupMenuWindow". It lists the
// items one per line (separators as an etched line, checked items with a tick, the default
// one bold, disabled ones grey) and marks the item under the mouse or moved to with the
// arrow keys. Releasing a mouse button over an enabled item, or Enter on the marked one,
// chooses it and ends the modal loop with mrOk; Escape, or the window losing activation,
// ends it with mrCancel. An item freed while the window is open closes it.

#include "platform/ui/Form.h"

#include <vector>

class TMenuItem;

class TPopupMenuWindow : public TForm {
  public:
    explicit TPopupMenuWindow(const std::vector<TMenuItem*>& Items);

    // Puts the window's top-left corner at the screen point, or left of (above) it when the
    // window would pass the screen's right (bottom) edge.
    void PlaceAt(int X, int Y);

    int ItemCount() const { return int(items_.size()); }
    // The item's line in client coordinates; an empty rectangle outside the list.
    TRect ItemRect(int Index) const;
    // The item under a client point, or -1.
    int ItemAt(int X, int Y) const;
    // The marked item, or -1.
    int HotItem() const { return hot_; }
    // The item chosen, or nullptr.
    TMenuItem* Chosen() const { return chosen_; }

  protected:
    void Paint() override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

  private:
    bool Selectable(int Index) const;
    void SetHot(int Index);
    void Choose(int Index);
    int LineHeight(int Index) const;

    std::vector<TMenuItem*> items_;
    int hot_ = -1;
    TMenuItem* chosen_ = nullptr;
};
