/*
 * Runs the program's message loop and routes the back-end's input to forms and controls. Each
 * HandleMessage lets ProcessMessage pick one piece of work, alternating queued calls with input
 * and timers. When nothing waits, it falls to Idle, which paints and sleeps until the next timer
 * is due. Input events first check that their form still exists and takes input, then run handlers
 * through Guarded, so an exception ends in HandleException rather than leaving the loop. The mouse
 * control, key grab, capture and activation order are shared state that ControlHidden,
 * ControlDestroyed and FormDestroyed clear as controls go.
 */
#include "platform/ui/Application.h"

#include "platform/rtl/Threads.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>

namespace {
// Both objects live here so that the screen outlives the application, whose forms tell the
// screen when they go.
TScreen screen;
TApplication application;
// The back-end that queued calls wake; read by other threads.
std::atomic<TBackend*> wakeTarget{nullptr};

// Walks up Inner's parent chain: true when Inner is Outer or lies inside it. A null Inner gives
// false, so callers can pass fields that may be empty.
bool Contains(const TControl* Outer, const TControl* Inner) {
    for (; Inner; Inner = Inner->Parent())
        if (Inner == Outer) return true;
    return false;
}

// Any button other than left and right maps to the middle button's key.
uint16_t ButtonKey(TMouseButton Button) {
    return Button == mbLeft ? VK_LBUTTON : Button == mbRight ? VK_RBUTTON : VK_MBUTTON;
}
} // namespace

TScreen* Screen = &screen;
TApplication* Application = &application;

TApplication::TApplication() : TComponent(nullptr) {}

// The wake hook is removed before the forms are freed, so a call queued by another thread during
// teardown finds no back-end to wake.
TApplication::~TApplication() {
    SetWakeMainThreadHook({});
    wakeTarget = nullptr;
    Reset();
}

// Creates a headless back-end on first use, so every caller gets one even when none was installed.
TBackend& TApplication::Backend() {
    if (!backend_) SetBackend(std::make_unique<THeadlessBackend>());
    return *backend_;
}

// wakeTarget points at the new back-end before the assignment frees the old one. The hook reads
// the atomic rather than backend_ because it runs on other threads.
void TApplication::SetBackend(std::unique_ptr<TBackend> Value) {
    wakeTarget = Value.get();
    backend_ = std::move(Value);
    SetWakeMainThreadHook([] {
        if (TBackend* b = wakeTarget.load()) b->Wake();
    });
}

// The first form created becomes the main form; later ones never replace it.
void TApplication::FormCreated(TForm* Form) {
    Form->AfterConstruction();
    if (!mainForm_) mainForm_ = Form;
}

void TApplication::Run() {
    if (mainForm_) mainForm_->Show();
    while (!terminated_)
        HandleMessage();
}

// Wake makes a loop sleeping in WaitForEvents return and see terminated_.
void TApplication::Terminate() {
    terminated_ = true;
    Backend().Wake();
}

// Touches only the atomic flag and the already installed back-end, never Backend(), which could
// create one. ProcessMessage or ProcessMessages then calls Terminate on the loop's thread.
void TApplication::RequestTerminate() {
    terminateRequested_ = true;
    if (TBackend* b = wakeTarget.load()) b->Wake();
}

// An exception from Action is reported with Sender as the source, and the caller carries on.
template <class F>
void TApplication::Guarded(TObject* Sender, F&& Action) {
    try {
        Action();
    } catch (...) {
        HandleException(Sender);
    }
}

// Alternation trace: turn 1 finds callsRanLast_ false, runs queued calls and sets it. Turn 2
// clears it and tries input and timers first. Under a flood of calls with mouse input waiting,
// calls and events therefore take turns. An exception counts as work done, so the loop does not go
// idle.
bool TApplication::ProcessMessage() {
    if (terminateRequested_.exchange(false)) Terminate();
    const bool callsFirst = !std::exchange(callsRanLast_, false);
    try {
        if (callsFirst && RunQueuedCalls()) return true;
        if (Backend().DispatchEvent()) return true;
        if (RunDueTimer()) return true;
        if (!callsFirst && RunQueuedCalls()) return true;
    } catch (...) {
        HandleException(this);
        return true;
    }
    return false;
}

bool TApplication::RunQueuedCalls() {
    // CheckSynchronize runs calls only on the main thread, so a loop turned elsewhere skips them.
    if (!IsMainThread()) return false;
    // Set first: a call that raises ran too.
    callsRanLast_ = true;
    if (CheckSynchronize(0)) return true;
    callsRanLast_ = false;
    return false;
}

// Paints before sleeping so the windows show the latest state. The gap is measured before the wait
// and restarted after it, so sleep is never counted. It skips the wait when terminated, so Run can
// end.
void TApplication::Idle() {
    UpdateForms();
    if (terminated_) return;
    longestGapMs_ = LongestLoopGapMs();
    Backend().WaitForEvents(NextTimerDelay());
    lastTurn_ = std::chrono::steady_clock::now();
}

void TApplication::TurnBegins() {
    longestGapMs_ = LongestLoopGapMs();
    lastTurn_ = std::chrono::steady_clock::now();
}

// Example: with a longest gap of 12 ms and the current turn running for 30 ms so far, the result
// is 30.
double TApplication::LongestLoopGapMs() const {
    const auto running = std::chrono::steady_clock::now() - lastTurn_;
    return std::max(longestGapMs_, std::chrono::duration<double, std::milli>(running).count());
}

void TApplication::ResetLoopGap() {
    longestGapMs_ = 0;
    lastTurn_ = std::chrono::steady_clock::now();
}

// A busy loop never reaches Idle, so it paints here once PaintIntervalMs has passed since the last
// UpdateForms.
void TApplication::HandleMessage() {
    TurnBegins();
    if (!ProcessMessage()) {
        Idle();
        return;
    }
    if (std::chrono::steady_clock::now() - lastPaint_ >= std::chrono::milliseconds(PaintIntervalMs))
        UpdateForms();
}

// Calls and input are drained first; a timer runs only when both are empty, and then the earliest
// due one not yet run. Without ran, a zero-interval timer that is due again after each Tick would
// never let the loop end.
void TApplication::ProcessMessages() {
    // Timers run at most once each here, so that a slow timer cannot keep the caller inside.
    std::vector<TTimer*> ran;
    if (terminateRequested_.exchange(false)) Terminate();
    while (true) {
        TurnBegins();
        try {
            if (IsMainThread() && CheckSynchronize(0)) continue;
            if (Backend().DispatchEvent()) continue;
        } catch (...) {
            HandleException(this);
            continue;
        }
        const uint64_t now = TickCount();
        TTimer* due = nullptr;
        for (TTimer* t : timers_)
            if (t->Running() && t->Due() <= now &&
                std::find(ran.begin(), ran.end(), t) == ran.end() &&
                (!due || t->Due() < due->Due()))
                due = t;
        if (!due) break;
        ran.push_back(due);
        Guarded(due, [&] { due->Tick(now); });
    }
    UpdateForms();
}

// A handler run by UpdateWindow may free the form, so HasForm is checked again before the image is
// presented.
void TApplication::UpdateForms() {
    lastPaint_ = std::chrono::steady_clock::now();
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TForm* form = Screen->Forms(i);
        if (!form->Visible()) continue;
        Guarded(form, [&] { form->UpdateWindow(); });
        if (Screen->HasForm(form) && form->TakeImageChanged()) Backend().Present(form);
    }
}

// Rethrows the exception being handled in order to sort it. EAbort is tested first so it never
// reaches the report. Anything not derived from std::exception is reported as an Exception reading
// "Unknown exception".
void TApplication::HandleException(TObject* Sender) {
    try {
        throw;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        if (OnException)
            OnException(Sender, e);
        else
            ShowException(e);
    } catch (...) {
        const Exception e("Unknown exception");
        if (OnException)
            OnException(Sender, e);
        else
            ShowException(e);
    }
}

void TApplication::ShowException(const std::exception& E) {
    auto* own = dynamic_cast<const Exception*>(&E);
    std::string text = own ? own->Message : std::string(E.what());
    // A period is added only when the last character sorts above '.'. For example, "Disk full"
    // becomes "Disk full.", while "Done." and "Error!" stay as they are.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    if (OnExceptionShown) OnExceptionShown(text, !inShowException_);
    // A failure while the report of another one is up (a window that cannot paint) would
    // otherwise open box after box.
    if (inShowException_) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    inShowException_ = true;
    try {
        MessageBox(text, Title, MB_OK | MB_ICONSTOP);
    } catch (...) {
        // The flag is cleared before rethrowing, so a failed box does not send every later report
        // to standard error.
        inShowException_ = false;
        throw;
    }
    inShowException_ = false;
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, uint32_t Flags) {
    return ShowMessageBox(Text, Caption.empty() ? Title : Caption, Flags);
}

bool TApplication::HelpContext(int32_t Context) {
    return HelpCommand(HELP_CONTEXT, Context);
}

// When OnHelp leaves CallHelp true and a viewer exists, the viewer's result replaces OnHelp's.
bool TApplication::HelpCommand(uint16_t Command, int32_t Data) {
    bool callHelp = true;
    bool result = false;
    if (OnHelp) result = OnHelp(Command, Data, callHelp);
    if (callHelp && HelpViewer) result = HelpViewer(HelpFile, Command, Data);
    return result;
}

// The screen and the activation order change before any handler runs. The form moves to the end of
// activation_ with no duplicate. Activate runs only if the old form's Deactivate did not already
// activate another form.
void TApplication::ActivateForm(TForm* Form) {
    if (!Form || Screen->ActiveForm() == Form) return;
    TForm* old = Screen->ActiveForm();
    Screen->SetActiveForm(Form);
    activation_.erase(std::remove(activation_.begin(), activation_.end(), Form), activation_.end());
    activation_.push_back(Form);
    Backend().FormActivated(Form);
    if (old) Guarded(old, [&] { old->Deactivate(); });
    if (Screen->ActiveForm() == Form) Guarded(Form, [&] { Form->Activate(); });
}

// Walks from the most recently active form and skips forms no longer on the screen. If none
// qualifies and Except is still active, no form is left active.
void TApplication::ActivateNext(TForm* Except) {
    for (auto it = activation_.rbegin(); it != activation_.rend(); ++it) {
        TForm* f = *it;
        if (f != Except && Screen->HasForm(f) && f->Visible() && f->Enabled()) {
            ActivateForm(f);
            return;
        }
    }
    if (Screen->ActiveForm() == Except) Screen->SetActiveForm(nullptr);
}

// A form shown while disabled, such as one behind a modal window, is not activated.
void TApplication::FormShown(TForm* Form) {
    if (Form->Enabled()) ActivateForm(Form);
}

// The active form is cleared before Deactivate, so the ActivateForm reached through ActivateNext
// sees no old form and does not deactivate this one a second time.
void TApplication::FormHidden(TForm* Form) {
    if (Screen->ActiveForm() != Form) return;
    Screen->SetActiveForm(nullptr);
    Guarded(Form, [&] { Form->Deactivate(); });
    ActivateNext(Form);
}

// A dying form gets no Deactivate. backend_ is read directly so that destruction never creates a
// headless back-end.
void TApplication::FormDestroyed(TForm* Form) {
    activation_.erase(std::remove(activation_.begin(), activation_.end(), Form), activation_.end());
    if (mainForm_ == Form) mainForm_ = nullptr;
    if (Screen->ActiveForm() == Form) Screen->SetActiveForm(nullptr);
    ControlHidden(Form);
    if (backend_) backend_->FormDestroyed(Form);
}

// Only an exact match is cleared here; a freed child reports itself.
void TApplication::ControlDestroyed(TControl* Control) {
    if (mouseControl_ == Control) {
        mouseControl_ = nullptr;
        CancelHint();
    }
    if (keyGrab_ == Control) keyGrab_ = nullptr;
    if (GetCaptureControl() == Control) SetCaptureControl(nullptr);
}

// Contains also catches controls inside the hidden one. HandleMouseLeave is skipped while the
// control or its form is being destroyed.
void TApplication::ControlHidden(TControl* Control) {
    if (Contains(Control, keyGrab_)) keyGrab_ = nullptr;
    if (Contains(Control, GetCaptureControl())) SetCaptureControl(nullptr);
    if (Contains(Control, mouseControl_)) {
        TControl* left = mouseControl_;
        mouseControl_ = nullptr;
        CancelHint();
        // The control under the mouse hears that the mouse left it, so that it drops the look
        // it has while the mouse is over it before its window shows again.
        const TForm* form = GetParentForm(left);
        if (!left->IsDestroying() && !(form && form->IsDestroying()))
            Guarded(left, [&] { left->HandleMouseLeave(); });
    }
}

// A non-default screen cursor wins. Otherwise the first non-default cursor from the control under
// the mouse up through its parents applies, or crDefault if there is none.
void TApplication::UpdateCursor() {
    TCursor cursor = Screen->Cursor();
    for (TControl* c = mouseControl_; cursor == crDefault && c; c = c->Parent())
        cursor = c->Cursor();
    Backend().SetCursor(cursor);
}

// Returns only the forms it disabled, so EnableForms leaves forms that were already disabled as
// they were.
std::vector<TForm*> TApplication::DisableOtherForms(TForm* Modal) {
    std::vector<TForm*> list;
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TForm* f = Screen->Forms(i);
        if (f != Modal && f->Visible() && f->Enabled()) list.push_back(f);
    }
    for (TForm* f : list)
        f->SetEnabled(false);
    return list;
}

// Forms freed while the modal window ran are skipped.
void TApplication::EnableForms(const std::vector<TForm*>& Forms) {
    for (TForm* f : Forms)
        if (Screen->HasForm(f)) f->SetEnabled(true);
}

void TApplication::RegisterTimer(TTimer* Timer) {
    timers_.push_back(Timer);
}

// Removes every copy of the timer, since RegisterTimer does not check for duplicates.
void TApplication::UnregisterTimer(TTimer* Timer) {
    timers_.erase(std::remove(timers_.begin(), timers_.end(), Timer), timers_.end());
}

// The earliest Due wins, and on a tie the first registered. Tick is not guarded here, so an
// exception goes to ProcessMessage's handler.
bool TApplication::RunDueTimer() {
    const uint64_t now = TickCount();
    TTimer* due = nullptr;
    for (TTimer* t : timers_)
        if (t->Running() && t->Due() <= now && (!due || t->Due() < due->Due())) due = t;
    if (!due) return false;
    due->Tick(now);
    return true;
}

// An overdue timer counts as 0. The cap keeps the value in int. Example: Due 1500 at now 1200
// gives 300.
int TApplication::NextTimerDelay() {
    const uint64_t now = TickCount();
    int64_t best = -1;
    for (TTimer* t : timers_) {
        if (!t->Running()) continue;
        const int64_t d = t->Due() > now ? int64_t(t->Due() - now) : 0;
        if (best < 0 || d < best) best = d;
    }
    return best < 0 ? -1 : int(std::min<int64_t>(best, 1 << 30));
}

// Descends to the deepest child under Pos and moves Pos into each child's coordinates. Example:
// (50,40) over a child at Left 10, Top 5 becomes (40,35). It stops at a control that is not a
// TWinControl or has no child there.
TControl* TApplication::TargetAt(TForm* Form, TPoint& Pos, bool AllowDisabled) const {
    TControl* c = Form;
    while (auto* w = dynamic_cast<TWinControl*>(c)) {
        TControl* child = w->ControlAtPos(Pos, AllowDisabled);
        if (!child) break;
        Pos.X -= child->Left();
        Pos.Y -= child->Top();
        c = child;
    }
    return c;
}

THintWindow* TApplication::ShownHint() const {
    return hintWindow_ && hintWindow_->Visible() ? hintWindow_ : nullptr;
}

void TApplication::CancelHint() {
    if (hintTimer_) hintTimer_->SetEnabled(false);
    if (hintWindow_ && hintWindow_->Visible()) hintWindow_->Hide();
}

void TApplication::HintWindowFreed() {
    hintWindow_ = nullptr;
}

// Disabling the timer makes the hint fire once per control entered. The source's own ShowHint
// decides, not that of the control under the mouse. The window is created on first use with the
// application as owner.
void TApplication::ShowHintNow() {
    hintTimer_->SetEnabled(false);
    if (!ShowHint || !mouseControl_) return;
    // The control under the mouse gives its hint, or the nearest parent that has one.
    TControl* source = mouseControl_;
    while (source && source->Hint.empty())
        source = source->Parent();
    if (!source || !source->ShowHint()) return;
    TForm* form = GetParentForm(mouseControl_);
    if (!form || !form->Visible()) return;
    if (!hintWindow_) hintWindow_ = new THintWindow(this);
    // Below the mouse, clear of the cursor's picture.
    constexpr int kCursorHeight = 20;
    hintWindow_->ActivateHint(mousePoint_.X, mousePoint_.Y + kCursorHeight, source->Hint);
}

// Moving within the same control changes nothing, so the pause is not restarted. mouseControl_ is
// set before the handlers run. Enter is sent only if the leave handler did not move the mouse
// control elsewhere.
void TApplication::TrackMouse(TControl* Control) {
    if (Control == mouseControl_) return;
    TControl* old = mouseControl_;
    mouseControl_ = Control;
    CancelHint();
    if (Control && ShowHint) {
        if (!hintTimer_) {
            hintTimer_ = std::make_unique<TTimer>(nullptr);
            hintTimer_->OnTimer = [this](TObject*) { ShowHintNow(); };
        }
        hintTimer_->SetInterval(HintPause);
        hintTimer_->SetEnabled(true);
    }
    if (old) Guarded(old, [&] { old->HandleMouseLeave(); });
    if (Control && mouseControl_ == Control) Guarded(Control, [&] { Control->HandleMouseEnter(); });
    UpdateCursor();
}

// A capturing control gets the point converted through screen coordinates, even outside its form.
// A disabled form gives no target.
TControl* TApplication::MouseTarget(TForm* Form, int X, int Y, TPoint& Pos) const {
    Pos = TPoint{X, Y};
    if (TControl* capture = GetCaptureControl()) {
        Pos = capture->ScreenToClient(Form->ClientToScreen(Pos));
        return capture;
    }
    return Form->Enabled() ? TargetAt(Form, Pos, false) : nullptr;
}

// Button state is recorded before the form checks, so it stays right even for forms that ignore
// the click.
void TApplication::MouseDownEvent(TForm* Form, TMouseButton Button, TShiftState Shift, int X, int Y,
                                  bool Double) {
    SetKeyDown(ButtonKey(Button), true);
    CancelHint();
    if (!Screen->HasForm(Form) || !Form->Visible() || !Form->Enabled()) return;
    Guarded(Form, [&] {
        if (!Form->Active()) ActivateForm(Form);
        TPoint p;
        if (TControl* target = MouseTarget(Form, X, Y, p))
            target->HandleMouseDown(Button, Shift, p.X, p.Y, Double);
    });
}

void TApplication::MouseMoveEvent(TForm* Form, TShiftState Shift, int X, int Y) {
    if (!Screen->HasForm(Form) || !Form->Visible() || !Form->Enabled()) return;
    Guarded(Form, [&] {
        mousePoint_ = Form->ClientToScreen(TPoint{X, Y});
        TPoint hover{X, Y};
        // The hover search allows disabled controls, so hints and leave notices work over them,
        // while the move itself goes only to an enabled target or the capture.
        TrackMouse(TargetAt(Form, hover, true));
        TPoint p;
        if (TControl* target = MouseTarget(Form, X, Y, p)) target->HandleMouseMove(Shift, p.X, p.Y);
    });
}

// Enabled is not required, so a release can still end a capture after the form was disabled
// mid-drag.
void TApplication::MouseUpEvent(TForm* Form, TMouseButton Button, TShiftState Shift, int X, int Y) {
    SetKeyDown(ButtonKey(Button), false);
    if (!Screen->HasForm(Form) || !Form->Visible()) return;
    Guarded(Form, [&] {
        TPoint p;
        if (TControl* target = MouseTarget(Form, X, Y, p))
            target->HandleMouseUp(Button, Shift, p.X, p.Y);
    });
}

void TApplication::MouseWheelEvent(TForm* Form, TShiftState Shift, int WheelDelta, int X, int Y) {
    if (!Screen->HasForm(Form) || !Form->Visible() || !Form->Enabled()) return;
    // No control needs more than a hundred notches at once, and the controls multiply them.
    WheelDelta = std::clamp(WheelDelta, -100 * WHEEL_DELTA, 100 * WHEEL_DELTA);
    Guarded(Form, [&] {
        TPoint p;
        if (TControl* target = MouseTarget(Form, X, Y, p))
            target->HandleMouseWheel(Shift, WheelDelta, Form->ClientToScreen(TPoint{X, Y}));
    });
}

void TApplication::MouseLeaveEvent() {
    TrackMouse(nullptr);
}

bool TApplication::KeyDownEvent(TForm* Form, uint16_t Key, TShiftState Shift) {
    SetKeyDown(Key, true);
    CancelHint();
    bool handled = false;
    // A form that takes no input reports the key as used, so no character follows.
    if (!Screen->HasForm(Form) || !Form->Visible() || !Form->Enabled()) return true;
    Guarded(Form, [&] { handled = Form->DispatchKeyDown(Key, Shift); });
    return handled;
}

void TApplication::KeyCharEvent(TForm* Form, char Key) {
    if (!Screen->HasForm(Form) || !Form->Visible() || !Form->Enabled()) return;
    Guarded(Form, [&] { Form->DispatchKeyPress(Key); });
}

void TApplication::KeyUpEvent(TForm* Form, uint16_t Key, TShiftState Shift) {
    SetKeyDown(Key, false);
    if (!Screen->HasForm(Form) || !Form->Visible() || !Form->Enabled()) return;
    Guarded(Form, [&] { Form->DispatchKeyUp(Key, Shift); });
}

void TApplication::CloseEvent(TForm* Form) {
    if (!Screen->HasForm(Form) || !Form->Visible() || !Form->Enabled()) return;
    Guarded(Form, [&] { Form->Close(); });
}

void TApplication::ActivateEvent(TForm* Form) {
    if (!Screen->HasForm(Form) || !Form->Visible() || !Form->Enabled()) return;
    ActivateForm(Form);
}

// Components go first, then any form still on the screen is deleted from the last. The fields then
// return to their initial values, so the next program starts like a fresh one.
void TApplication::Reset() {
    DestroyComponents();
    while (Screen->FormCount() > 0)
        delete Screen->Forms(Screen->FormCount() - 1);
    mainForm_ = nullptr;
    terminated_ = false;
    terminateRequested_ = false;
    activation_.clear();
    mouseControl_ = nullptr;
    CancelHint();
    ShowHint = true;
    HintPause = 500;
    keyGrab_ = nullptr;
    SetCaptureControl(nullptr);
    Screen->SetActiveForm(nullptr);
    Screen->SetCursor(crDefault);
    Title.clear();
    HelpFile.clear();
    OnException = nullptr;
    OnExceptionShown = nullptr;
    OnHelp = nullptr;
    HelpViewer = nullptr;
    OnModalBegin = nullptr;
    ClearKeyboardState();
    callsRanLast_ = false;
    ResetLoopGap();
}
