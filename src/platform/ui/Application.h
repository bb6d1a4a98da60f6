#pragma once
// TApplication: the forms of the program and the message loop that drives them.
//
// CreateForm makes a form (the first becomes the main form); Run shows the main form and
// loops until it closes. One turn of the loop does one piece of work: a slice of the calls
// other threads queued (Synchronize, QueueCall; see CheckSynchronize), one input event from
// the back-end, or one due timer; with nothing to do it paints what was invalidated, shows the
// changed images and waits. Queued calls go first, but never in two turns running while
// input or a timer waits, and a loop that stays busy paints every PaintIntervalMs: a flood of
// calls (a peer's chat) leaves the windows painting and answering the mouse and the keys.
// Modal loops and ProcessMessages turn the same loop, so queued calls and timers run there
// too (queued calls never inside one another).
//
// Tool tips: while ShowHint is on, resting the mouse HintPause milliseconds over a control
// shows its Hint (or, when it has none, the nearest parent's) in a hint window below the
// mouse, when the control that gives the hint has its own ShowHint on. Moving to another
// control, a mouse button, a key or a modal window hides it; the control shows it again only
// after the mouse has left it.
//
// An exception that leaves an event handler is reported by HandleException: OnException when
// set, otherwise a message box with its text; EAbort is silent.

#include "platform/ui/Backend.h"
#include "platform/ui/Component.h"
#include "platform/ui/Control.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TForm;
class THintWindow;
class TTimer;

// Message box flags and results.
constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_OKCANCEL = 0x1;
constexpr uint32_t MB_YESNOCANCEL = 0x3;
constexpr uint32_t MB_YESNO = 0x4;
constexpr uint32_t MB_ICONSTOP = 0x10;
constexpr uint32_t MB_ICONERROR = MB_ICONSTOP;
constexpr uint32_t MB_ICONQUESTION = 0x20;
constexpr uint32_t MB_ICONWARNING = 0x30;
constexpr uint32_t MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Help commands.
constexpr uint16_t HELP_CONTEXT = 0x1;
constexpr uint16_t HELP_QUIT = 0x2;
constexpr uint16_t HELP_FINDER = 0xB;

class TApplication : public TComponent {
  public:
    TApplication();
    ~TApplication() override;

    std::string Title;
    std::string HelpFile;
    // Tool tips for every control; the preferences switch them.
    bool ShowHint = true;
    uint32_t HintPause = 500;
    // Hides the tool tip and waits for the mouse to come to another control.
    void CancelHint();
    // The tool tip's window while one is shown, else nullptr.
    THintWindow* ShownHint() const;

    TForm* MainForm() const { return mainForm_; }
    bool Terminated() const { return terminated_; }

    // Creates a form owned by the application; Reference is set before OnCreate runs.
    template <class T>
    void CreateForm(T*& Reference) {
        T* form = new T(this);
        Reference = form;
        FormCreated(form);
    }
    void Run();
    void Terminate();
    // Terminate as the loop's next turn runs it: any thread may ask, and so may a signal
    // handler where the back-end's Wake is lock-free (the SDL back-end's is).
    void RequestTerminate();
    // Runs every piece of work that is waiting, then paints.
    void ProcessMessages();
    // One turn of the loop, waiting when there is nothing to do.
    void HandleMessage();
    static constexpr int PaintIntervalMs = 40;
    // The longest time in real milliseconds between two turns of the loop (the time it slept
    // waiting for work aside, the turn running now counted so far) since ResetLoopGap: how
    // long the windows went without taking input or painting.
    double LongestLoopGapMs() const;
    void ResetLoopGap();

    // Reports the exception being handled (call from a catch block).
    void HandleException(TObject* Sender);
    void ShowException(const std::exception& E);
    std::function<void(TObject* Sender, const std::exception& E)> OnException;
    // Runs with the text ShowException reports, before its box opens (the test driver's hook);
    // WithBox is false when the text goes to standard error instead.
    std::function<void(const std::string& Text, bool WithBox)> OnExceptionShown;

    // A modal box with the text, the caption (the title when empty) and the MB_ buttons;
    // returns the ID of the button chosen.
    int MessageBox(const std::string& Text, const std::string& Caption, uint32_t Flags);

    // Help at a context of HelpFile; OnHelp may answer instead (clearing CallHelp), else the
    // help viewer (installed by the help layer) is asked. False when nobody showed help.
    bool HelpContext(int32_t Context);
    bool HelpCommand(uint16_t Command, int32_t Data);
    std::function<bool(uint16_t Command, int32_t Data, bool& CallHelp)> OnHelp;
    std::function<bool(const std::string& HelpFile, uint16_t Command, int32_t Data)> HelpViewer;

    // The control under the mouse (a disabled one too), or nullptr.
    TControl* MouseControl() const { return mouseControl_; }
    // Whether one of the program's windows has the keyboard: the program is in front.
    bool Active() { return Backend().HasFocus(); }

    TBackend& Backend();
    void SetBackend(std::unique_ptr<TBackend> Value);
    uint64_t TickCount() { return Backend().TickCount(); }

    // Makes the form the active one: the one active before gets OnDeactivate, this one
    // OnActivate.
    void ActivateForm(TForm* Form);
    // Activates the most recently active form that is visible and enabled, other than Except.
    void ActivateNext(TForm* Except);
    // Runs when a form enters its modal loop, after it is shown (the test driver's hook).
    std::function<void(TForm* Form)> OnModalBegin;

    // A control that sees every key pressed on its form before the focused control does (a
    // drag that Escape cancels); nullptr ends the grab. A control freed or hidden lets go.
    TWinControl* KeyGrab() const { return keyGrab_; }
    void SetKeyGrab(TWinControl* Control) { keyGrab_ = Control; }

    // Input from the back-end, in the form's client coordinates. Each reports an exception
    // of the handlers it runs and returns normally.
    void MouseDownEvent(TForm* Form, TMouseButton Button, TShiftState Shift, int X, int Y,
                        bool Double);
    void MouseMoveEvent(TForm* Form, TShiftState Shift, int X, int Y);
    void MouseUpEvent(TForm* Form, TMouseButton Button, TShiftState Shift, int X, int Y);
    // The wheel turned by WheelDelta (WHEEL_DELTA a notch, positive away from the user).
    void MouseWheelEvent(TForm* Form, TShiftState Shift, int WheelDelta, int X, int Y);
    // The mouse left every window.
    void MouseLeaveEvent();
    // Returns true when the key was used up, so that no character follows it.
    bool KeyDownEvent(TForm* Form, uint16_t Key, TShiftState Shift);
    void KeyCharEvent(TForm* Form, char Key);
    void KeyUpEvent(TForm* Form, uint16_t Key, TShiftState Shift);
    // The window's close box.
    void CloseEvent(TForm* Form);
    // The user made the window the active one.
    void ActivateEvent(TForm* Form);

    // Kept by forms, controls and timers (internal to the layer).
    void FormCreated(TForm* Form);
    void FormShown(TForm* Form);
    void FormHidden(TForm* Form);
    void FormDestroyed(TForm* Form);
    void ControlDestroyed(TControl* Control);
    // The control (and what it holds) no longer takes the mouse: the one holding it loses it,
    // the one under it hears that it left.
    void ControlHidden(TControl* Control);
    void UpdateCursor();
    std::vector<TForm*> DisableOtherForms(TForm* Modal);
    void EnableForms(const std::vector<TForm*>& Forms);
    void RegisterTimer(TTimer* Timer);
    void UnregisterTimer(TTimer* Timer);
    // Runs the timer due first, if one is due now; true when one ran.
    bool RunDueTimer();
    // Milliseconds until the next timer is due (-1 when none runs).
    int NextTimerDelay();
    // Paints every form's invalidated area and shows the images that changed.
    void UpdateForms();
    // Frees every form and component and forgets the main form and the state of the loop,
    // as a new program would start (tests).
    void Reset();

  private:
    bool ProcessMessage();
    // A slice of the queued calls; true when one ran.
    bool RunQueuedCalls();
    void Idle();
    // A turn of the loop begins (or its wait ended).
    void TurnBegins();
    template <class F>
    void Guarded(TObject* Sender, F&& Action);
    TControl* TargetAt(TForm* Form, TPoint& Pos, bool AllowDisabled) const;
    // The control a mouse event at a client point of the form goes to (the one holding the
    // mouse, else the enabled one under the point) with the point in its coordinates.
    TControl* MouseTarget(TForm* Form, int X, int Y, TPoint& Pos) const;
    void TrackMouse(TControl* Control);
    void ShowHintNow();
    // Forgets a hint window that is being freed (with its owner, the application).
    void HintWindowFreed();
    friend class THintWindow;

    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    std::atomic<bool> terminateRequested_ = false;
    std::unique_ptr<TBackend> backend_;
    std::vector<TForm*> activation_; // most recently active last
    std::vector<TTimer*> timers_;
    TControl* mouseControl_ = nullptr;
    // The mouse's last screen point, for placing the tool tip.
    TPoint mousePoint_{};
    std::unique_ptr<TTimer> hintTimer_;
    THintWindow* hintWindow_ = nullptr;
    TWinControl* keyGrab_ = nullptr;
    bool inShowException_ = false;
    // The last turn ran queued calls.
    bool callsRanLast_ = false;
    std::chrono::steady_clock::time_point lastPaint_{};
    std::chrono::steady_clock::time_point lastTurn_ = std::chrono::steady_clock::now();
    double longestGapMs_ = 0;
};

extern TApplication* Application;
