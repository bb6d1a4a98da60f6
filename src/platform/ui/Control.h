#pragma once
// TControl: a visible component with a parent, a rectangle in the parent's client area,
// alignment, visibility, enabled state, colour and font (both taken from the parent while
// ParentColor / ParentFont are on), a caption, a hint, a help context, a cursor, a popup
// menu and the mouse events.
//
// The kit overrides one virtual hook per notification (EnabledChanged, VisibleChanged,
// FontChanged, TextChanged, ColorChanged, MouseEnter, MouseLeave, DialogChar, DialogKey,
// FocusChanged, CaptureLost) and the mouse hooks (MouseDown, MouseMove, MouseUp, MouseWheel,
// Click, DblClick). Hooks that change how the control looks invalidate it by default; an override
// that still wants that calls the base. Spreading a change to the children never depends on
// the hooks.
//
// A click is delivered before the mouse-up event: pressing the left button on a control with
// csClickEvents and releasing it inside the control runs Click, then MouseUp. A control with
// csCaptureMouse keeps the mouse from the press to the release, so the release reaches it
// wherever it happens. A control that loses the mouse before the release (a modal window
// opens, it is hidden or disabled, another control takes the mouse) hears of it through
// CaptureLost.
//
// The mouse wheel goes to the control under the mouse (or the one holding it); a control
// that does not scroll by the wheel hands it on to its parent, and so on up to the form.

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Font.h"
#include "platform/rtl/Types.h"
#include "platform/ui/Component.h"
#include "platform/ui/Keyboard.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TWinControl;
class TForm;

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

enum TAnchorKind : uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = uint8_t;

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// One notch of the mouse wheel, and the lines of text or list items a notch scrolls.
constexpr int WHEEL_DELTA = 120;
constexpr int WheelScrollLines = 3;

using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crNo = -18;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// How a control behaves.
enum TControlStyleFlag : uint32_t {
    csAcceptsControls = 0x1,
    csCaptureMouse = 0x2,
    csClickEvents = 0x4,
    csSetCaption = 0x8,
    // Paints its whole rectangle: no background is painted under it.
    csOpaque = 0x10,
    csDoubleClicks = 0x20,
    csReplicatable = 0x40,
};
using TControlStyle = uint32_t;

// What a control is going through.
enum TControlStateFlag : uint32_t {
    csLButtonDown = 0x1,
    csClicked = 0x2,
    // Painting into another surface than its own (a copy of the parent's image).
    csPaintCopy = 0x4,
    csFocusing = 0x8,
    csAligning = 0x10,
};
using TControlState = uint32_t;

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

// The base of popup menus: a control shows its menu on a right click at a screen point.
class TPopupMenuBase : public TComponent {
  public:
    using TComponent::TComponent;
    virtual void Popup(int X, int Y) = 0;
};

class TControl : public TComponent {
  public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    // Moves the control into another parent's children (on top); nullptr takes it out.
    virtual void SetParent(TWinControl* AParent);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int Value) { SetBounds(Value, top_, width_, height_); }
    void SetTop(int Value) { SetBounds(left_, Value, width_, height_); }
    void SetWidth(int Value) { SetBounds(left_, top_, Value, height_); }
    void SetHeight(int Value) { SetBounds(left_, top_, width_, Value); }
    // Negative sizes count as 0.
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
    void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }

    // The client area in the control's own coordinates.
    virtual TRect ClientRect() const { return Rect(0, 0, width_, height_); }
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    virtual void SetClientWidth(int Value) { SetWidth(Value); }
    virtual void SetClientHeight(int Value) { SetHeight(Value); }
    // Screen position of the client area's top-left corner.
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(const TPoint& P) const;
    TPoint ScreenToClient(const TPoint& P) const;
    // Position of the client area's top-left corner inside the form's client area.
    TPoint FormOffset() const;

    TAlign Align() const { return align_; }
    void SetAlign(TAlign Value);
    // The edges that keep their distance to the parent's when the parent is resized.
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors Value);

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and so is every parent up to a shown form.
    virtual bool Showing() const;

    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool Value);
    // Enabled, and so is every parent below the top-level one. The top-level window's own
    // state does not count: a window that a modal one disables keeps its look, as the
    // system's windows behind a dialog do; it only takes no input.
    bool EnabledChain() const;

    TColor Color() const { return color_; }
    void SetColor(TColor Value);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool Value);

    // Changing the font makes ParentFont false, as setting the colour does ParentColor.
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& Value) { font_.Assign(Value); }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool Value);

    const std::string& Caption() const { return text_; }
    void SetCaption(const std::string& Value) { SetText(Value); }
    const std::string& Text() const { return text_; }
    void SetText(const std::string& Value);

    std::string Hint;
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool Value);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool Value);
    int32_t HelpContext = 0;

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor Value);

    TPopupMenuBase* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenuBase* Value);

    TControlStyle ControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
    TControlState ControlState = 0;

    // Marks the control's area for painting at the next idle moment.
    virtual void Invalidate();
    // Paints what is marked in the control's form now and shows the form's image at once.
    void Update();
    void Repaint();
    void Refresh() { Repaint(); }
    void BringToFront();
    void SendToBack();

    bool MouseCapture() const;
    void SetMouseCapture(bool Value);

    // Runs OnClick; works while hidden or disabled too.
    virtual void Click();
    virtual void DblClick();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnResize;

    // Mouse input as the form hands it on, in client coordinates (internal to the layer).
    void HandleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y, bool Double);
    void HandleMouseMove(TShiftState Shift, int X, int Y);
    void HandleMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // Offers the wheel to the control, then to its parents until one uses it; true when one
    // did. WheelDelta is positive when the wheel turns away from the user.
    bool HandleMouseWheel(TShiftState Shift, int WheelDelta, const TPoint& ScreenPos);
    void HandleMouseEnter() { MouseEnter(); }
    void HandleMouseLeave() { MouseLeave(); }
    // Paints the control with the given clip rectangle (form coordinates).
    void PaintClipped(const TRect& FormClip);
    // Paints the control alone (not its children) onto another canvas, with its top-left
    // corner at (X, Y) of that canvas and inside that canvas's clip rectangle; csPaintCopy is
    // set meanwhile.
    void PaintTo(TCanvas& Dest, int X, int Y);
    // Hands a notification to the hook (internal to the layer).
    bool SendDialogChar(char Key) { return DialogChar(Key); }
    bool SendDialogKey(uint16_t Key, TShiftState Shift) { return DialogKey(Key, Shift); }
    void SendFocusChanged(TWinControl* NewFocus) { FocusChanged(NewFocus); }
    // The press ends with the mouse: a release elsewhere later is no click of this control.
    void HandleCaptureLost() {
        ControlState &= ~(csLButtonDown | csClicked);
        CaptureLost();
    }

  protected:
    // Replaces Count characters of the text at Start by Value, as SetText with the whole text
    // would, without copying what stays.
    void ReplaceText(size_t Start, size_t Count, std::string_view Value);
    virtual void EnabledChanged();
    virtual void VisibleChanged();
    virtual void FontChanged();
    virtual void TextChanged();
    virtual void ColorChanged();
    virtual void MouseEnter();
    virtual void MouseLeave();
    // An accelerator character (Alt+letter) offered to every control; true takes it.
    virtual bool DialogChar(char Key);
    // A dialog key (Enter, Escape, ...) no control wanted, offered to every control; true
    // takes it.
    virtual bool DialogKey(uint16_t Key, TShiftState Shift);
    // The focus moved inside the control's form (NewFocus may be nullptr).
    virtual void FocusChanged(TWinControl* NewFocus);
    // The control held the mouse and lost it before the button was released.
    virtual void CaptureLost();

    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // The wheel turned over the control (ScreenPos: where the mouse is); true when the
    // control scrolled by it (or would have, but sits at its end), false hands it on.
    virtual bool MouseWheel(TShiftState Shift, int WheelDelta, const TPoint& ScreenPos);
    // A right click with no handler taking it: shows the popup menu.
    virtual void ContextPopup(int X, int Y);
    virtual void Paint();
    // What painting the control runs: Paint, after the background for windowed controls.
    virtual void PaintWindow() { Paint(); }
    virtual void Resize();
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // A canvas that paints on the form's image inside this control: during painting it is
    // clipped to what is being painted, otherwise to the control's visible part.
    TCanvas* Canvas();
    bool Painting() const { return painting_; }
    // Sets the visible flag alone, for a constructor (forms start hidden).
    void SetVisibleFlag(bool Value) { visible_ = Value; }
    // The form the control sits on, if any.
    TForm* ParentForm() const;
    // Asks the parent to re-align its children (when this control is aligned or anchored).
    void RequestAlign();
    friend class TWinControl;
    // The parent's font, colour or hint setting changed.
    void ParentFontChanged();
    void ParentColorChanged();
    void ParentShowHintChanged();
    // The control's rectangle in form coordinates, clipped by its parents; empty when hidden.
    TRect VisibleFormRect() const;

  private:
    void FontChange();
    void PrepareCanvas(const TRect* FormClip);

    TWinControl* parent_ = nullptr;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    TAlign align_ = alNone;
    TAnchors anchors_ = akLeft | akTop;
    bool visible_ = true;
    bool enabled_ = true;
    TColor color_ = clWindow;
    bool parentColor_ = true;
    TFont font_;
    bool parentFont_ = true;
    bool fontFromParent_ = false;
    std::string text_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    TCursor cursor_ = crDefault;
    TPopupMenuBase* popupMenu_ = nullptr;
    std::unique_ptr<TCanvas> canvas_;
    bool painting_ = false;
};

// Rectangle helpers; rectangles exclude their right and bottom edges.
inline bool IsRectEmpty(const TRect& R) {
    return R.Right <= R.Left || R.Bottom <= R.Top;
}
inline TRect IntersectRect(const TRect& A, const TRect& B) {
    TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
            std::min(A.Bottom, B.Bottom)};
    return IsRectEmpty(r) ? TRect{} : r;
}
inline TRect UnionRect(const TRect& A, const TRect& B) {
    if (IsRectEmpty(A)) return B;
    if (IsRectEmpty(B)) return A;
    return TRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                 std::max(A.Bottom, B.Bottom)};
}
inline TRect OffsetRect(const TRect& R, int DX, int DY) {
    return TRect{R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY};
}
inline bool PtInRect(const TRect& R, const TPoint& P) {
    return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

// The form a control sits on (the control itself when it is a form), or nullptr.
TForm* GetParentForm(const TControl* Control);
// The control holding the mouse, or nullptr. Setting another one tells the one that held it
// (CaptureLost).
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
// True when the "&"-marked character of Text is Key (compared without case).
bool IsAccel(char Key, const std::string& Text);
// Text with every "&" doubled: a caption that marks accelerators (a menu item's) shows it as it
// is, a name a player typed for one.
std::string EscapeAccelChars(const std::string& Text);
