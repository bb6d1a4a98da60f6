#pragma once
// TTestDriver: drives the windows on the headless back-end the way a user would, through the
// same event path as a real screen.
//
// Creating a driver starts the application afresh on a new headless back-end (no forms, the
// clock at 0, no keys held); destroying it frees every form. Clicks and keys are delivered at
// once, to the active form for keys. A test reaches a form that runs a modal loop by queuing
// an action for it beforehand (WhenModal); message boxes are answered from AnswerMessageBox's
// queue, else with their default button, and every box's text is kept in MessageBoxes.
//
// An exception that the program reports (Application->ShowException, the box the player sees
// when a handler fails) is kept apart: its box is answered with OK and its text goes to the
// exception reports, never to MessageBoxes. A test that expects one takes it with
// TakeExceptionReports; a report still there when the driver is destroyed is a fault, passed
// to the handler set with SetUntakenReportHandler (the test programs' handler fails the test
// that made it), else written to standard error.
//
//     TTestDriver driver;
//     driver.WhenModal("Dialog", [&](TForm*) { driver.Click("Dialog.OkButton"); });
//     EXPECT_EQ(dialog->ShowModal(), mrOk);

#include "platform/ui/Form.h"
#include "platform/ui/HeadlessBackend.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

TAV_EXCEPTION_CLASS(ETestDriverError, Exception);

class TTestDriver {
  public:
    TTestDriver();
    ~TTestDriver();
    TTestDriver(const TTestDriver&) = delete;
    TTestDriver& operator=(const TTestDriver&) = delete;

    THeadlessBackend& Backend() { return *backend_; }

    // "Form.Control", or a control's name looked up on every form (the active one first).
    // Raises ETestDriverError when there is none.
    TControl* Find(const std::string& Name) const;
    template <class T>
    T* Find(const std::string& Name) const {
        auto* control = dynamic_cast<T*>(Find(Name));
        if (!control) throw ETestDriverError(Name + " is not of the kind asked for");
        return control;
    }
    TForm* FindForm(const std::string& Name) const;

    // Mouse, at points in the control's client coordinates (its centre by default).
    void Click(TControl* Control);
    void Click(const std::string& Name) { Click(Find(Name)); }
    void DoubleClick(TControl* Control);
    void MouseDown(TControl* Control, int X, int Y, TMouseButton Button = mbLeft,
                   TShiftState Shift = 0);
    void MouseMove(TControl* Control, int X, int Y, TShiftState Shift = 0);
    void MouseUp(TControl* Control, int X, int Y, TMouseButton Button = mbLeft,
                 TShiftState Shift = 0);
    // Turns the mouse wheel over the control's centre, Notches positive away from the user.
    void TurnWheel(TControl* Control, int Notches, TShiftState Shift = 0);
    // Queues a left-button press (or double click) at a point of the control, to reach it
    // when the message loop next runs, as a press the user made meanwhile would.
    void QueueMouseDown(TControl* Control, int X, int Y, bool Double = false);
    // A press and release at a point of the form's client area.
    void PressAt(TForm* Form, int X, int Y, TMouseButton Button = mbLeft);

    // Keys go to the active form: down, the character it makes when nothing used the key up
    // (letters follow Shift), up. Returns whether the key was used up.
    bool PressKey(uint16_t Key, TShiftState Shift = 0);
    // Each character reaches the focused control as a key press.
    void TypeText(const std::string& Text);
    // Holds a key down (or lets it go) for the keyboard state queries.
    void HoldKey(uint16_t Key, bool Down) { SetKeyDown(Key, Down); }

    // Moves the clock on, running each timer as it comes due on the way.
    void AdvanceClock(uint32_t Ms);
    void ProcessMessages();

    // Runs Action, once, when a form of that name enters its modal loop.
    void WhenModal(const std::string& FormName, std::function<void(TForm* Form)> Action);
    // The next message box is answered with the button of this result (mrCancel closes a box
    // without such a button through its close box).
    void AnswerMessageBox(TModalResult Result);
    // Drops the answers queued for boxes that never came.
    void ForgetAnswers() { answers_.clear(); }
    const std::vector<std::string>& MessageBoxes() const { return messageBoxes_; }
    // The texts of the exceptions reported since the last call, oldest first; once taken they
    // are no fault.
    std::vector<std::string> TakeExceptionReports();
    // Told, for each report left untaken when a driver is destroyed, what to say about it.
    using TUntakenReportHandler = void (*)(const std::string& Failure);
    static void SetUntakenReportHandler(TUntakenReportHandler Handler);
    // Hands each report not taken to that handler (standard error without one) and forgets
    // it; true when there was one. The destructor does it; a program that ends without
    // destroying its driver (a peer process of a test) calls it and fails.
    bool ReportUntaken();

    // The form's image as painted now, as a PNG file for ".png", else a BMP file.
    void SaveImage(TForm* Form, const std::string& FileName);

  private:
    // What the driver is doing, outermost first, to say where an untaken report came from.
    class TStep {
      public:
        TStep(TTestDriver& Driver, std::string What);
        ~TStep();
        TStep(const TStep&) = delete;
        TStep& operator=(const TStep&) = delete;

      private:
        TTestDriver& driver_;
    };
    struct TExceptionReport {
        std::string Text;
        std::string Where;
    };

    void ModalBegin(TForm* Form);
    void ExceptionShown(const std::string& Text, bool WithBox);
    static std::string UntakenFailure(const TExceptionReport& Report);
    TForm* FormOf(TControl* Control) const;
    void MouseAt(TControl* Control, int X, int Y, int Kind, TMouseButton Button, TShiftState Shift);
    void ClickAt(TControl* Control);

    THeadlessBackend* backend_ = nullptr;
    std::map<std::string, std::deque<std::function<void(TForm*)>>> modalActions_;
    std::deque<TModalResult> answers_;
    std::vector<std::string> messageBoxes_;
    std::vector<TExceptionReport> exceptionReports_;
    // The next modal box is the report's own.
    bool reportBoxPending_ = false;
    std::vector<std::string> steps_;
};
