#pragma once
// TForm: a top-level window. Its client area is a 32-bit image that the form and its
// controls paint into; the back-end shows that image. Left, Top, Width and Height are the
// outer window (frame and caption included, by BorderStyle); the controls sit in the client
// area.
//
// A form is built by its constructor and those of its derived classes, all while loading;
// AfterConstruction (run by Application->CreateForm, and by whoever creates a form with new)
// then ends loading (every component gets Loaded) and runs OnCreate.
//
// Showing a form runs OnShow, paints it, then shows its window and activates it (the form
// active before gets OnDeactivate, this one OnActivate); hiding runs OnHide and hands
// activation back to the form active before. ShowModal disables every other visible form
// and runs a message loop until ModalResult is set: Close on a modal form sets it to
// mrCancel (2); then OnCloseQuery and OnClose run, and a handler that leaves ModalResult
// at 0 (or refuses) keeps it open.
//
// Keys go to the active control; with KeyPreview the form's own key events run first, and a
// control holding the application's key grab sees a key pressed before either. Keys
// the control does not claim work the dialog: Tab / Shift+Tab and the arrows move the focus,
// Enter and Escape are offered to every control (the default and cancel buttons take them),
// Alt+letter is offered to every control as an accelerator, F1 opens help at the first
// non-zero HelpContext of the focused control, its parents and the form.

#include "platform/gfx/Bitmap.h"
#include "platform/ui/WinControl.h"

#include <atomic>
#include <memory>

enum TFormBorderStyle : uint8_t {
    bsNone,
    bsSingle,
    bsSizeable,
    bsDialog,
    bsToolWindow,
    bsSizeToolWin
};
// The border of a control that has one (bsNone or bsSingle).
using TBorderStyle = TFormBorderStyle;

enum TBorderIcon : uint8_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = uint8_t;

enum TPosition : uint8_t {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter,
};

enum TFormStyle : uint8_t { fsNormal, fsStayOnTop };

enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };

using TModalResult = int32_t;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TForm : public TWinControl {
  public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    // Ends loading and runs OnCreate; once, after the whole form is constructed.
    void AfterConstruction();

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle Value);
    TBorderIcons BorderIcons = biSystemMenu | biMinimize | biMaximize;
    // Applied the first time the form is shown.
    TPosition Position = poDesigned;
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle Value);
    // Shown without taking the focus from the window in front (a tool tip's window).
    bool NoActivate = false;
    bool KeyPreview = false;

    TWinControl* ActiveControl() const { return activeControl_; }
    // Moves the focus: OnExit up the old control's chain, OnEnter down the new one's, then
    // every control hears of the change. Raises EInvalidOperation for a control that cannot
    // take the focus (outside loading) or is not on this form. A control chosen while the
    // form loads is entered when the form is first activated.
    void SetActiveControl(TWinControl* Control);
    // The control (or one holding the focused control) is going away: the focus leaves it.
    void DefocusControl(TControl* Control);

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    TRect ClientRect() const override;
    void SetClientWidth(int Value) override;
    void SetClientHeight(int Value) override;
    void SetClientSize(int AWidth, int AHeight);
    TPoint ClientOrigin() const override;
    // Frame and caption sizes of the border style.
    TRect NonClientInsets() const;

    void SetVisible(bool Value) override;
    bool Showing() const override { return Visible(); }
    void Show();
    void Hide() { SetVisible(false); }
    // A modal form gets mrCancel; another asks OnCloseQuery, runs OnClose and hides (the
    // main form ends the application instead).
    void Close();
    bool CloseQuery();
    TModalResult ShowModal();
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult Value) { modalResult_ = Value; }
    bool Modal() const { return modal_; }
    // Frees the form once the message loop is back from the current event.
    void Release();
    bool Active() const;

    // The client area's image, and painting into it. Drawing on the form's Canvas outside
    // painting reaches the screen at the next idle moment, or at once through Update. A hidden
    // form holds no image (an empty back buffer): showing it paints the whole of it anew.
    using TControl::Canvas;
    TBitmap* BackBuffer() { return buffer_.get(); }
    void InvalidateRect(const TRect& Rect);
    // Takes the rectangle (client coordinates) out of what waits to be painted, where the
    // rest stays one rectangle (all of it, or a band across it).
    void ValidateRect(const TRect& Rect);
    // Paints what was invalidated.
    void UpdateWindow();
    bool HasInvalidArea() const { return !IsRectEmpty(invalid_); }
    // True once since the image last changed (the back-end shows it then).
    bool TakeImageChanged();
    // A copy of the client area as painted now.
    std::unique_ptr<TBitmap> GetFormImage();

    // Key input from the window (internal to the layer). KeyDown returns true when the key
    // was used up, so that no character follows it.
    bool DispatchKeyDown(uint16_t Key, TShiftState Shift);
    void DispatchKeyPress(char Key);
    void DispatchKeyUp(uint16_t Key, TShiftState Shift);
    // Activation as the application decides it (internal to the layer).
    void Activate();
    void Deactivate();

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnPaint;

  protected:
    virtual void DoCreate();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& Action);
    void Paint() override;
    void TextChanged() override;
    void Resize() override;
    // Tab, arrows, Enter and Escape for the dialog; true when used.
    bool DialogKey(uint16_t Key, TShiftState Shift) override;

  private:
    void CloseModal();
    void ApplyPosition();
    void ShowHelp();
    // Gives the back buffer the client area's size while the form is visible, none while not.
    void FitBuffer();

    const uint64_t serial_;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TFormStyle formStyle_ = fsNormal;
    TWinControl* activeControl_ = nullptr;
    bool enterPending_ = false;
    TModalResult modalResult_ = mrNone;
    bool modal_ = false;
    bool positioned_ = false;
    bool created_ = false;
    bool updating_ = false;
    std::unique_ptr<TBitmap> buffer_;
    TRect invalid_{};
    std::atomic<bool> imageChanged_{false};
};
