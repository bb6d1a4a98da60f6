#pragma once
// TWinControl: a control that holds other controls and can take the keyboard focus.
// Children are kept in z-order, windowless ones below windowed ones (Controls lists the
// windowless first); the focus moves through the windowed ones in tab order. A windowed
// control paints its background in Color, then itself (Paint), then its windowless children,
// then its windowed children.
//
// Keys reach the focused control through KeyDown, KeyPress and KeyUp (each may clear the key
// to stop it, KeyPress may also replace it); the form sees them first when KeyPreview is on.
// Keys the control does not claim through DialogCode (Tab, arrows, Enter, Escape) then work
// the dialog: Tab and the arrows move the focus, Enter and Escape go to the buttons.

#include "platform/ui/Control.h"

#include <vector>

// What a control claims of the keys that otherwise work the dialog.
constexpr uint32_t DLGC_WANTARROWS = 0x1;
constexpr uint32_t DLGC_WANTTAB = 0x2;
constexpr uint32_t DLGC_WANTALLKEYS = 0x4;
constexpr uint32_t DLGC_WANTCHARS = 0x80;

class TWinControl : public TControl {
  public:
    explicit TWinControl(TComponent* AOwner);
    // Frees the children.
    ~TWinControl() override;

    int ControlCount() const { return int(graphic_.size() + windowed_.size()); }
    TControl* Controls(int Index) const;
    // Adds or removes a child; SetParent calls these.
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    bool ContainsControl(const TControl* Control) const;
    // The topmost visible child at a client point (windowless children when AllowDisabled
    // or enabled), or nullptr.
    TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled) const;

    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool Value);
    int TabOrder() const;
    void SetTabOrder(int Value);
    // Windowed descendants in tab order, depth first.
    void GetTabOrderList(std::vector<TWinControl*>& List) const;
    // The next control after CurControl in tab order (wrapping around) that can take the
    // focus, with TabStop on when CheckTabStop, and a child of this one when CheckParent.
    TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                 bool CheckParent) const;
    void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
    void SelectFirst();

    // Showing and enabled, on a form that is enabled too.
    virtual bool CanFocus() const;
    bool Focused() const;
    // Raises EInvalidOperation when the control cannot take the focus.
    virtual void SetFocus();

    // While disabled, children are not re-aligned; enabling again re-aligns once.
    void DisableAlign();
    void EnableAlign();
    void Realign();
    bool AlignDisabled() const { return alignLevel_ > 0; }

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;

    // Key input as the form hands it on (internal to the layer).
    void HandleKeyDown(uint16_t& Key, TShiftState Shift) { KeyDown(Key, Shift); }
    void HandleKeyPress(char& Key) { KeyPress(Key); }
    void HandleKeyUp(uint16_t& Key, TShiftState Shift) { KeyUp(Key, Shift); }
    void HandleEnter() { DoEnter(); }
    void HandleExit() { DoExit(); }
    uint32_t WantedKeys() const { return DialogCode(); }
    // Offers the character or key to every descendant, depth first, until one takes it.
    bool BroadcastDialogChar(char Key);
    bool BroadcastDialogKey(uint16_t Key, TShiftState Shift);
    void BroadcastFocusChanged(TWinControl* NewFocus);
    // Paints the control and its children inside FormClip (form coordinates).
    void PaintTree(const TRect& FormClip);

  protected:
    virtual void KeyDown(uint16_t& Key, TShiftState Shift);
    virtual void KeyPress(char& Key);
    virtual void KeyUp(uint16_t& Key, TShiftState Shift);
    virtual void DoEnter();
    virtual void DoExit();
    // The DLGC_ flags of the keys this control handles itself.
    virtual uint32_t DialogCode() const { return 0; }
    // The area left to the aligned children (a panel takes off its borders).
    virtual TRect AdjustClientRect() const { return ClientRect(); }
    // Places the aligned and anchored children.
    virtual void AlignControls(TRect Rect);
    // Paints the background in Color (skipped for csOpaque controls).
    virtual void PaintBackground();
    void Loaded() override;
    void PaintWindow() override;

  private:
    friend class TControl;
    void ChildFontChanged();
    void ChildColorChanged();
    void ChildShowHintChanged();
    void AnchorsResized(int OldWidth, int OldHeight);
    void ChangeZOrder(TControl* Control, bool ToFront);

    std::vector<TControl*> graphic_;
    std::vector<TWinControl*> windowed_;
    std::vector<TWinControl*> tabList_;
    bool tabStop_ = false;
    int alignLevel_ = 0;
    bool alignPending_ = false;
};
