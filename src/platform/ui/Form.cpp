/*
 * Implements the top-level window. Each form keeps a back buffer sized to its client area while
 * visible, a pending invalid rectangle that UpdateWindow paints, and the control that holds its
 * focus. A form is built while loading; AfterConstruction ends loading and runs OnCreate once. The
 * first show places the form by Position and paints it before the back-end shows it. ShowModal
 * disables the other forms and pumps messages until modalResult_ is set and survives CloseModal's
 * OnCloseQuery and OnClose; a local guard restores the other forms on every exit, exceptions
 * included. Keys pass through DispatchKeyDown, which falls back to DialogKey for focus moves,
 * Enter and Escape.
 */
#include "platform/ui/Form.h"

#include "platform/rtl/Threads.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <utility>

namespace {
// Counts every form built; Release compares serials so a queued delete cannot hit a newer form at
// a reused address.
uint64_t lastSerial = 0;
}

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner), serial_(++lastSerial) {
    // Loading stays on through every derived constructor until AfterConstruction, so controls can
    // be set up without focus checks or enter events.
    SetLoading(true);
    SetVisibleFlag(false);
    SetParentFont(false);
    SetColor(clBtnFace);
    ControlStyle =
        csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
    buffer_ = std::make_unique<TBitmap>();
    // Marks the image as changed for the back-end whenever the buffer is drawn on;
    // TakeImageChanged reads and clears the flag.
    buffer_->OnChange = [this] { imageChanged_ = true; };
    SetBounds(0, 0, 320, 240);
    Screen->AddForm(this);
}

TForm::~TForm() {
    Destroying();
    // OnDestroy runs only for a form that finished AfterConstruction, matching the OnCreate it
    // got.
    if (created_ && OnDestroy) {
        try {
            OnDestroy(this);
        } catch (...) {
            Application->HandleException(this);
        }
    }
    Application->FormDestroyed(this);
    Screen->RemoveForm(this);
    activeControl_ = nullptr;
}

void TForm::AfterConstruction() {
    // Repeated calls do nothing, so a second call cannot rerun OnCreate.
    if (created_) return;
    created_ = true;
    EndLoading();
    try {
        DoCreate();
    } catch (...) {
        Application->HandleException(this);
    }
}

void TForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

// The outer size stays, so Resize and Realign must follow to fit the buffer and the controls to
// the new client area.
void TForm::SetBorderStyle(TFormBorderStyle Value) {
    if (borderStyle_ == Value) return;
    // The outer size stays; the client area follows the new frame.
    borderStyle_ = Value;
    Resize();
    Realign();
}

void TForm::SetFormStyle(TFormStyle Value) {
    if (formStyle_ == Value) return;
    formStyle_ = Value;
    Application->Backend().FormChanged(this);
}

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    const bool moved = ALeft != Left() || ATop != Top();
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (moved) Application->Backend().FormChanged(this);
}

TRect TForm::NonClientInsets() const {
    switch (borderStyle_) {
    case bsNone:
        return TRect{};
    case bsSingle:
    case bsDialog:
        // The fields hold frame thicknesses, not coordinates. For bsDialog, a 420 x 290 client
        // area gives a 426 x 315 window.
        return TRect{3, 22, 3, 3};
    case bsSizeable:
        return TRect{4, 23, 4, 4};
    case bsToolWindow:
        return TRect{3, 19, 3, 3};
    case bsSizeToolWin:
        return TRect{4, 20, 4, 4};
    }
    return TRect{};
}

TRect TForm::ClientRect() const {
    const TRect n = NonClientInsets();
    // Clamped at zero, so a window smaller than its frame has an empty client area.
    return Rect(0, 0, std::max(Width() - n.Left - n.Right, 0),
                std::max(Height() - n.Top - n.Bottom, 0));
}

void TForm::SetClientWidth(int Value) {
    const TRect n = NonClientInsets();
    SetWidth(Value + n.Left + n.Right);
}

void TForm::SetClientHeight(int Value) {
    const TRect n = NonClientInsets();
    SetHeight(Value + n.Top + n.Bottom);
}

void TForm::SetClientSize(int AWidth, int AHeight) {
    const TRect n = NonClientInsets();
    SetBounds(Left(), Top(), AWidth + n.Left + n.Right, AHeight + n.Top + n.Bottom);
}

TPoint TForm::ClientOrigin() const {
    const TRect n = NonClientInsets();
    return TPoint{Left() + n.Left, Top() + n.Top};
}

void TForm::FitBuffer() {
    // A hidden form gets a 0 x 0 buffer. Invalidation follows only a real size change, and then
    // the whole client area is repainted.
    const TRect c = Visible() ? ClientRect() : TRect{};
    if (buffer_->Width() == c.Width() && buffer_->Height() == c.Height()) return;
    buffer_->SetSize(c.Width(), c.Height());
    InvalidateRect(c);
}

void TForm::Resize() {
    FitBuffer();
    Application->Backend().FormChanged(this);
    TWinControl::Resize();
}

void TForm::TextChanged() {
    Application->Backend().FormChanged(this);
}

void TForm::Paint() {
    if (OnPaint) OnPaint(this);
}

void TForm::ApplyPosition() {
    const int sw = Screen->Width(), sh = Screen->Height();
    auto centreOn = [this](int x, int y, int w, int h) {
        // With a 1024 x 768 screen and a 426 x 315 form, the form lands at (299, 226).
        SetBounds(x + (w - Width()) / 2, y + (h - Height()) / 2, Width(), Height());
    };
    switch (Position) {
    case poScreenCenter:
    case poDesktopCenter:
        centreOn(0, 0, sw, sh);
        break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
        TForm* over =
            Position == poMainFormCenter ? Application->MainForm() : dynamic_cast<TForm*>(Owner());
        // Falls back to the screen centre when there is no main or owner form, or when that form
        // is this one.
        if (over && over != this)
            centreOn(over->Left(), over->Top(), over->Width(), over->Height());
        else
            centreOn(0, 0, sw, sh);
        break;
    }
    default:
        break;
    }
}

void TForm::SetVisible(bool Value) {
    if (Visible() == Value) return;
    if (Value) {
        // Position applies only on the first show; later shows keep wherever the form was moved.
        if (!positioned_) {
            positioned_ = true;
            ApplyPosition();
        }
        SetVisibleFlag(true);
        try {
            DoShow();
        } catch (...) {
            Application->HandleException(this);
        }
        // OnShow may have hidden the form again; then it is neither painted nor shown.
        if (!Visible()) return;
        Resize();
        InvalidateRect(ClientRect());
        // Painted before its window appears, so the window never shows an old image.
        try {
            // Painted before its window appears, so the window never shows an old image.
            UpdateWindow();
        } catch (...) {
            Application->HandleException(this);
        }
        if (!Visible()) return;
        TakeImageChanged();
        Application->Backend().ShowForm(this);
        Application->FormShown(this);
    } else {
        try {
            DoHide();
        } catch (...) {
            Application->HandleException(this);
        }
        // OnHide may already have hidden the form. The buffer is released only after the back-end
        // has hidden the window.
        if (!Visible()) return;
        SetVisibleFlag(false);
        Application->ControlHidden(this);
        Application->Backend().HideForm(this);
        FitBuffer();
        Application->FormHidden(this);
    }
    VisibleChanged();
}

void TForm::Show() {
    SetVisible(true);
}

void TForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TForm::DoHide() {
    if (OnHide) OnHide(this);
}

void TForm::DoClose(TCloseAction& Action) {
    if (OnClose) OnClose(this, Action);
}

bool TForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::Close() {
    if (modal_) {
        // A modal form only records mrCancel here. The loop in ShowModal then runs CloseModal, so
        // OnCloseQuery and OnClose still get their say.
        modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    // For the main form any action but caNone ends the application, whatever the handler chose.
    if (Application->MainForm() == this)
        Application->Terminate();
    else if (action == caFree)
        Release();
    else if (action == caHide)
        Hide();
}

void TForm::CloseModal() {
    try {
        TCloseAction action = caNone;
        if (CloseQuery()) {
            action = caHide;
            DoClose(action);
        }
        // A refused OnCloseQuery, or an OnClose that leaves caNone, resets the result to mrNone,
        // so the modal loop keeps running.
        if (action == caNone)
            modalResult_ = mrNone;
        else if (action == caFree)
            Release();
    } catch (...) {
        // An exception in a handler also keeps the form open, after the application reports it.
        modalResult_ = mrNone;
        Application->HandleException(this);
    }
}

TModalResult TForm::ShowModal() {
    // Throws for a visible, disabled or already modal form.
    if (Visible() || !Enabled() || modal_)
        throw EInvalidOperation("Cannot make a visible window modal");
    SetCaptureControl(nullptr);
    Application->CancelHint();
    TForm* before = Screen->ActiveForm();
    const std::vector<TForm*> disabled = Application->DisableOtherForms(this);
    modal_ = true;
    modalResult_ = mrNone;
    struct Restore {
        TForm* form;
        TForm* before;
        const std::vector<TForm*>& disabled;
        // Runs on every exit from ShowModal, exceptions included. It hides the form, re-enables
        // what was disabled, and reactivates the previous form only if it still exists, is visible
        // and is enabled.
        ~Restore() {
            if (form->Active()) {
                Screen->SetActiveForm(nullptr);
                form->Deactivate();
            }
            form->Hide();
            form->modal_ = false;
            Application->EnableForms(disabled);
            if (before && before != form && Screen->HasForm(before) && before->Visible() &&
                before->Enabled())
                Application->ActivateForm(before);
            else
                Application->ActivateNext(form);
        }
    } restore{this, before, disabled};
    Show();
    if (Application->OnModalBegin) Application->OnModalBegin(this);
    // A result set while the form was shown (by its activation, say) ends the loop before it
    // waits for a message.
    while (true) {
        // Application termination forces mrCancel without asking OnCloseQuery.
        if (Application->Terminated())
            modalResult_ = mrCancel;
        else if (modalResult_ != mrNone)
            CloseModal();
        if (modalResult_ != mrNone) break;
        Application->HandleMessage();
    }
    return modalResult_;
}

void TForm::Release() {
    // Deleted from the loop, once the event that asked for it has finished with the form; the
    // serial number tells the form from a later one at the same address.
    QueueCall([this, serial = serial_] {
        // Deferred through QueueCall so the event that asked for the release finishes with a live
        // form. The form is deleted only if it is still registered and its serial still matches.
        if (Screen->HasForm(this) && serial_ == serial) delete this;
    });
}

bool TForm::Active() const {
    return Screen->ActiveForm() == this;
}

void TForm::Activate() {
    // The control chosen while loading has had no OnEnter yet (an edit selects its text there).
    if (std::exchange(enterPending_, false) && activeControl_ && activeControl_->CanFocus())
        SetActiveControl(std::exchange(activeControl_, nullptr));
    if (!activeControl_) {
        // Without a chosen control, the first focusable control in tab order gets the focus.
        if (TWinControl* first = FindNextControl(nullptr, true, true, false))
            SetActiveControl(first);
    }
    if (OnActivate) OnActivate(this);
}

void TForm::Deactivate() {
    if (OnDeactivate) OnDeactivate(this);
}

void TForm::SetActiveControl(TWinControl* Control) {
    if (activeControl_ == Control) return;
    // During loading only membership is checked, so a control that is not yet focusable can still
    // be chosen.
    if (Control &&
        (Control == this || GetParentForm(Control) != this || (!Loading() && !Control->CanFocus())))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    TWinControl* old = activeControl_;
    activeControl_ = Control;
    enterPending_ = Loading() && Control;
    // While loading no exit or enter runs; Activate performs the entering later.
    if (Loading()) return;
    // Exit from the old control up to the first parent that holds the new one too, then
    // enter down from below that parent to the new control.
    for (TWinControl* c = old; c && c != this && !(Control && c->ContainsControl(Control));
         c = c->Parent()) {
        c->HandleExit();
        // An OnExit or OnEnter handler that moved the focus elsewhere ends this pass, leaving the
        // newer move in charge.
        if (activeControl_ != Control) return;
    }
    std::vector<TWinControl*> entering;
    for (TWinControl* c = Control; c && c != this && !(old && c->ContainsControl(old));
         c = c->Parent())
        entering.push_back(c);
    // Parents are collected upward and entered downward, so an outer control hears OnEnter before
    // the controls it holds.
    for (auto it = entering.rbegin(); it != entering.rend(); ++it) {
        (*it)->HandleEnter();
        if (activeControl_ != Control) return;
    }
    if (old) old->Invalidate();
    if (Control) Control->Invalidate();
    SendFocusChanged(Control);
    BroadcastFocusChanged(Control);
}

void TForm::DefocusControl(TControl* Control) {
    // A form that is hidden or disabled keeps its active control for when it comes back.
    if (Control == this) return;
    auto* holder = dynamic_cast<TWinControl*>(Control);
    if (!activeControl_ || !Control) return;
    if (activeControl_ != Control && !(holder && holder->ContainsControl(activeControl_))) return;
    // During destruction the focus is cleared without exit events, which could reach
    // half-destroyed controls.
    if (IsDestroying() || Control->IsDestroying()) {
        activeControl_ = nullptr;
        return;
    }
    SetActiveControl(nullptr);
}

void TForm::InvalidateRect(const TRect& Rect) {
    if (IsDestroying()) return;
    // Clipped to the client area and merged into one bounding rectangle, so two far-apart areas
    // repaint everything between them.
    invalid_ = UnionRect(invalid_, IntersectRect(Rect, ClientRect()));
}

void TForm::UpdateWindow() {
    // updating_ stops a paint from starting another paint inside itself.
    if (updating_ || !Visible() || IsRectEmpty(invalid_)) return;
    updating_ = true;
    const TRect r = invalid_;
    // Cleared before painting, so areas invalidated while painting wait for the next UpdateWindow.
    invalid_ = TRect{};
    try {
        PaintTree(r);
    } catch (...) {
        // The flag is reset before rethrowing, so a failed paint does not block later ones.
        updating_ = false;
        throw;
    }
    updating_ = false;
}

void TForm::ValidateRect(const TRect& Rect) {
    const TRect r = IntersectRect(Rect, invalid_);
    if (IsRectEmpty(r)) return;
    if (r == invalid_) {
        invalid_ = TRect{};
        return;
    }
    // The pending area is one rectangle: only a band across its whole width or height can
    // come off it.
    if (r.Left == invalid_.Left && r.Right == invalid_.Right) {
        // With pending (0,0)-(100,100), validating (0,0)-(100,30) moves Top to 30. A band strictly
        // inside leaves the rectangle unchanged.
        if (r.Top == invalid_.Top) invalid_.Top = r.Bottom;
        if (r.Bottom == invalid_.Bottom) invalid_.Bottom = r.Top;
    } else if (r.Top == invalid_.Top && r.Bottom == invalid_.Bottom) {
        if (r.Left == invalid_.Left) invalid_.Left = r.Right;
        if (r.Right == invalid_.Right) invalid_.Right = r.Left;
    }
}

bool TForm::TakeImageChanged() {
    return imageChanged_.exchange(false);
}

std::unique_ptr<TBitmap> TForm::GetFormImage() {
    // A hidden form paints its whole image for the copy, into a buffer it lets go after.
    struct Unhide {
        TForm* form;
        // Initialised from form, which is declared just before it and so is set first.
        const bool hidden = !form->Visible();
        Unhide(TForm* Form) : form(Form) {
            if (!hidden) return;
            // A hidden form is treated as visible only long enough to size its buffer and mark all
            // of it for painting.
            form->SetVisibleFlag(true);
            form->FitBuffer();
            form->InvalidateRect(form->ClientRect());
        }
        // Hides the form again and shrinks the buffer back to nothing.
        ~Unhide() {
            if (!hidden) return;
            form->SetVisibleFlag(false);
            form->FitBuffer();
        }
    } unhide{this};
    UpdateWindow();
    auto image = std::make_unique<TBitmap>();
    image->SetPixelData(
        buffer_->Width(), buffer_->Height(),
        std::vector<uint32_t>(buffer_->Pixels(),
                              buffer_->Pixels() + size_t(buffer_->Width()) * buffer_->Height()));
    return image;
}

bool TForm::DispatchKeyDown(uint16_t Key, TShiftState Shift) {
    if (TWinControl* grab = Application->KeyGrab(); grab && GetParentForm(grab) == this) {
        grab->HandleKeyDown(Key, Shift);
        // A handler that zeroes Key has used it up, and dispatch stops there; the same test
        // follows each stage.
        if (Key == 0) return true;
    }
    TWinControl* target = activeControl_ ? activeControl_ : this;
    // The wanted keys are read from the control that was focused before KeyPreview handlers could
    // move the focus.
    const uint32_t wanted = target->WantedKeys();
    if (KeyPreview && target != this) {
        HandleKeyDown(Key, Shift);
        if (Key == 0) return true;
        target = activeControl_ ? activeControl_ : this;
    }
    target->HandleKeyDown(Key, Shift);
    if (Key == 0) return true;
    if ((Shift & ssAlt) && !(Shift & ssCtrl)) {
        const bool letter = (Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9');
        // Alt+letter is offered as a lowercase accelerator ('A' + 32 gives 'a'). Ctrl+Alt skips
        // this branch.
        if (letter && BroadcastDialogChar(char(Key >= 'A' && Key <= 'Z' ? Key + 32 : Key)))
            return true;
        return false;
    }
    // A control that claims a key, such as an edit wanting arrows or Tab, keeps it from moving the
    // focus.
    bool claimed = (wanted & DLGC_WANTALLKEYS) != 0;
    if (Key == VK_TAB) claimed = claimed || (wanted & DLGC_WANTTAB);
    if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN)
        claimed = claimed || (wanted & DLGC_WANTARROWS);
    const bool dialogKey = Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE ||
                           Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN;
    if (dialogKey && !claimed && DialogKey(Key, Shift)) return true;
    // F1 is handled only after the control and the dialog keys have passed on it.
    if (Key == VK_F1) {
        ShowHelp();
        return true;
    }
    return false;
}

void TForm::DispatchKeyPress(char Key) {
    TWinControl* target = activeControl_ ? activeControl_ : this;
    if (KeyPreview && target != this) {
        HandleKeyPress(Key);
        if (Key == 0) return;
        target = activeControl_ ? activeControl_ : this;
    }
    target->HandleKeyPress(Key);
}

void TForm::DispatchKeyUp(uint16_t Key, TShiftState Shift) {
    TWinControl* target = activeControl_ ? activeControl_ : this;
    if (KeyPreview && target != this) {
        HandleKeyUp(Key, Shift);
        if (Key == 0) return;
        target = activeControl_ ? activeControl_ : this;
    }
    target->HandleKeyUp(Key, Shift);
}

bool TForm::DialogKey(uint16_t Key, TShiftState Shift) {
    if (!(Shift & ssAlt)) {
        // Ctrl+Tab is not used to move the focus here; it goes on to the broadcast below.
        if (Key == VK_TAB && !(Shift & ssCtrl)) {
            SelectNext(activeControl_, !(Shift & ssShift), true);
            return true;
        }
        if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN) {
            // Arrows move the focus only among the focused control's siblings, and count as used
            // whenever some control has the focus.
            if (activeControl_ && activeControl_->Parent())
                activeControl_->Parent()->SelectNext(activeControl_,
                                                     Key == VK_RIGHT || Key == VK_DOWN, false);
            return activeControl_ != nullptr;
        }
    }
    // Enter, Escape and every unused key are offered to all controls, which is how the default and
    // cancel buttons take them.
    return BroadcastDialogKey(Key, Shift);
}

void TForm::ShowHelp() {
    for (TControl* c = activeControl_ ? static_cast<TControl*>(activeControl_) : this; c;
         c = c->Parent()) {
        // The first non-zero HelpContext found going up from the focused control to the form is
        // used. With none, nothing happens.
        if (c->HelpContext != 0) {
            Application->HelpContext(c->HelpContext);
            return;
        }
    }
}
