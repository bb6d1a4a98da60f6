/*
 * Runs the application on a headless backend for tests. Controls and forms are found by name, and
 * mouse and key input is fed straight to Application in form coordinates. The fake clock is
 * stepped through due timers, and modal forms and message boxes are answered by actions posted to
 * the backend. Each driver call pushes a TStep, so an exception the program shows is stored with
 * the trail of steps that led to it. TakeExceptionReports hands these reports to the test, and any
 * still held when the driver ends are printed or sent to the handler.
 */
#include "platform/ui/TestDriver.h"

#include "platform/gfx/BmpWriter.h"
#include "platform/gfx/PngWriter.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screen.h"

#include <cctype>
#include <cstdio>

namespace {
// MouseAt treats any value other than kDown and kMove as a release.
enum { kDown, kMove, kUp };

TControl* FindIn(const TWinControl* Parent, const std::string& Name) {
    for (int i = 0; i < Parent->ControlCount(); ++i) {
        TControl* c = Parent->Controls(i);
        if (SameText(c->Name(), Name)) return c;
        // Searches depth first, checking each child's name before searching inside it; names are
        // compared without regard to case.
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (TControl* found = FindIn(w, Name)) return found;
    }
    return nullptr;
}

TControl* FindOnForm(const TForm* Form, const std::string& Name) {
    // Components the form owns are tried first; a name not found, or found on a component that is
    // not a control, falls through to the search of the child tree.
    if (auto* c = dynamic_cast<TControl*>(Form->FindComponent(Name))) return c;
    return FindIn(Form, Name);
}

// "Form.Control" as Find takes it.
std::string PathOf(const TControl* Control) {
    const std::string name = Control->Name().empty() ? "(unnamed)" : Control->Name();
    const TForm* form = GetParentForm(const_cast<TControl*>(Control));
    // A form itself, or a control on no form, gives just its name.
    return form && form != Control ? form->Name() + "." + name : name;
}

// Shared by every driver; while it is null, untaken reports go to stderr.
TTestDriver::TUntakenReportHandler untakenReportHandler = nullptr;
} // namespace

// Steps nest as a stack, so TStep objects must end in reverse order, which scoped locals give.
TTestDriver::TStep::TStep(TTestDriver& Driver, std::string What) : driver_(Driver) {
    driver_.steps_.push_back(std::move(What));
}

TTestDriver::TStep::~TStep() {
    driver_.steps_.pop_back();
}

TTestDriver::TTestDriver() {
    Application->Reset();
    auto backend = std::make_unique<THeadlessBackend>();
    // The raw pointer is kept before ownership passes to Application.
    backend_ = backend.get();
    // Prints the reports still held when the backend's idle limit is hit, without clearing them.
    backend_->OnIdleLimit = [this] {
        for (const TExceptionReport& report : exceptionReports_)
            std::fprintf(stderr, "%s\n", UntakenFailure(report).c_str());
    };
    Application->SetBackend(std::move(backend));
    Application->OnModalBegin = [this](TForm* Form) { ModalBegin(Form); };
    Application->OnExceptionShown = [this](const std::string& Text, bool WithBox) {
        ExceptionShown(Text, WithBox);
    };
}

TTestDriver::~TTestDriver() {
    {
        // Forms freed here may raise; the step names that cause, and it ends before the reports
        // are printed.
        TStep step(*this, "freeing the forms as the driver ends");
        Application->Reset();
    }
    ReportUntaken();
}

bool TTestDriver::ReportUntaken() {
    for (const TExceptionReport& report : exceptionReports_) {
        if (untakenReportHandler)
            untakenReportHandler(UntakenFailure(report));
        else
            std::fprintf(stderr, "%s\n", UntakenFailure(report).c_str());
    }
    const bool any = !exceptionReports_.empty();
    // Clearing means each report is given out once.
    exceptionReports_.clear();
    return any;
}

// Converts the whole text, which leaves the plain ASCII part unchanged.
std::string TTestDriver::UntakenFailure(const TExceptionReport& Report) {
    // The texts are the program's Windows-1251; the reader's terminal shows UTF-8.
    return Cp1251ToUtf8(
        "The program reported an exception that the test did not take: \"" + Report.Text +
        "\"\n  reported " + Report.Where +
        "\n  (a player sees this text in an error box). Fix the fault it shows; where the "
        "behaviour under test does report it, take it with TTestDriver::TakeExceptionReports() "
        "and check its text.");
}

void TTestDriver::SetUntakenReportHandler(TUntakenReportHandler Handler) {
    untakenReportHandler = Handler;
}

std::vector<std::string> TTestDriver::TakeExceptionReports() {
    std::vector<std::string> texts;
    for (TExceptionReport& report : exceptionReports_)
        texts.push_back(std::move(report.Text));
    exceptionReports_.clear();
    return texts;
}

void TTestDriver::ExceptionShown(const std::string& Text, bool WithBox) {
    std::string where = "while the test called the program itself";
    if (!steps_.empty()) {
        where = "during " + steps_.front();
        // The trail runs from the outermost step inward, joined as "A > B".
        for (size_t i = 1; i < steps_.size(); ++i)
            where += " > " + steps_[i];
    }
    exceptionReports_.push_back({Text, std::move(where)});
    // Remembered so that ModalBegin treats the next message box as this exception's box.
    reportBoxPending_ = WithBox;
}

TForm* TTestDriver::FindForm(const std::string& Name) const {
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (SameText(Screen->Forms(i)->Name(), Name)) return Screen->Forms(i);
    throw ETestDriverError("No form named " + Name);
}

TControl* TTestDriver::Find(const std::string& Name) const {
    const size_t dot = Name.find('.');
    // The name is split at its first dot: the part before names the form, and only that form is
    // searched.
    if (dot != std::string::npos) {
        TForm* form = FindForm(Name.substr(0, dot));
        if (TControl* c = FindOnForm(form, Name.substr(dot + 1))) return c;
        throw ETestDriverError("No control named " + Name);
    }
    std::vector<TForm*> forms;
    // The active form is searched first, then every form in Screen order; a form's own name
    // matches before its controls.
    if (Screen->ActiveForm()) forms.push_back(Screen->ActiveForm());
    for (int i = 0; i < Screen->FormCount(); ++i)
        forms.push_back(Screen->Forms(i));
    for (TForm* form : forms) {
        if (SameText(form->Name(), Name)) return form;
        if (TControl* c = FindOnForm(form, Name)) return c;
    }
    throw ETestDriverError("No control named " + Name);
}

TForm* TTestDriver::FormOf(TControl* Control) const {
    TForm* form = GetParentForm(Control);
    if (!form) throw ETestDriverError(Control->Name() + " is on no form");
    return form;
}

void TTestDriver::MouseAt(TControl* Control, int X, int Y, int Kind, TMouseButton Button,
                          TShiftState Shift) {
    TForm* form = FormOf(Control);
    // X and Y are in the control's client coordinates and go through the screen to the form's,
    // because events are delivered to the form.
    const TPoint p = form->ScreenToClient(Control->ClientToScreen(TPoint{X, Y}));
    switch (Kind) {
    case kDown:
        Application->MouseDownEvent(form, Button, Shift, p.X, p.Y, false);
        break;
    case kMove:
        Application->MouseMoveEvent(form, Shift, p.X, p.Y);
        break;
    default:
        Application->MouseUpEvent(form, Button, Shift, p.X, p.Y);
        break;
    }
}

void TTestDriver::MouseDown(TControl* Control, int X, int Y, TMouseButton Button,
                            TShiftState Shift) {
    TStep step(*this, "MouseDown on " + PathOf(Control));
    MouseAt(Control, X, Y, kDown, Button, Shift);
}

void TTestDriver::MouseMove(TControl* Control, int X, int Y, TShiftState Shift) {
    TStep step(*this, "MouseMove on " + PathOf(Control));
    MouseAt(Control, X, Y, kMove, mbLeft, Shift);
}

void TTestDriver::MouseUp(TControl* Control, int X, int Y, TMouseButton Button, TShiftState Shift) {
    TStep step(*this, "MouseUp on " + PathOf(Control));
    MouseAt(Control, X, Y, kUp, Button, Shift);
}

void TTestDriver::QueueMouseDown(TControl* Control, int X, int Y, bool Double) {
    TForm* form = FormOf(Control);
    const TPoint p = form->ScreenToClient(Control->ClientToScreen(TPoint{X, Y}));
    // Only posted: it is handled at the next message processing, not now.
    backend_->PostMouseDown(form, mbLeft, p.X, p.Y, Double);
}

void TTestDriver::Click(TControl* Control) {
    TStep step(*this, "Click on " + PathOf(Control));
    ClickAt(Control);
}

void TTestDriver::ClickAt(TControl* Control) {
    // Clicks at the centre; the move first lets controls that follow the mouse see it over them
    // before the press. It pushes no step of its own, so a click made while answering a box is
    // reported under that step alone.
    const int x = Control->Width() / 2, y = Control->Height() / 2;
    MouseAt(Control, x, y, kMove, mbLeft, 0);
    MouseAt(Control, x, y, kDown, mbLeft, 0);
    MouseAt(Control, x, y, kUp, mbLeft, 0);
}

void TTestDriver::DoubleClick(TControl* Control) {
    TStep step(*this, "DoubleClick on " + PathOf(Control));
    TForm* form = FormOf(Control);
    const TPoint p = form->ScreenToClient(
        Control->ClientToScreen(TPoint{Control->Width() / 2, Control->Height() / 2}));
    Application->MouseMoveEvent(form, 0, p.X, p.Y);
    Application->MouseDownEvent(form, mbLeft, 0, p.X, p.Y, false);
    Application->MouseUpEvent(form, mbLeft, 0, p.X, p.Y);
    // Sends a full click, then a second press flagged as double and its release, the order the
    // system uses for a double click.
    Application->MouseDownEvent(form, mbLeft, 0, p.X, p.Y, true);
    Application->MouseUpEvent(form, mbLeft, 0, p.X, p.Y);
}

void TTestDriver::TurnWheel(TControl* Control, int Notches, TShiftState Shift) {
    TStep step(*this, "TurnWheel on " + PathOf(Control));
    TForm* form = FormOf(Control);
    const TPoint p = form->ScreenToClient(
        Control->ClientToScreen(TPoint{Control->Width() / 2, Control->Height() / 2}));
    // Each notch is WHEEL_DELTA, so 2 notches send 240 and -1 sends -120.
    Application->MouseWheelEvent(form, Shift, Notches * WHEEL_DELTA, p.X, p.Y);
}

void TTestDriver::PressAt(TForm* Form, int X, int Y, TMouseButton Button) {
    TStep step(*this,
               "PressAt on " + Form->Name() + " at " + std::to_string(X) + "," + std::to_string(Y));
    Application->MouseMoveEvent(Form, 0, X, Y);
    Application->MouseDownEvent(Form, Button, 0, X, Y, false);
    Application->MouseUpEvent(Form, Button, 0, X, Y);
}

bool TTestDriver::PressKey(uint16_t Key, TShiftState Shift) {
    TForm* form = Screen->ActiveForm();
    if (!form) throw ETestDriverError("No form is active to take the key");
    TStep step(*this, "PressKey(" + std::to_string(Key) + ") on " + form->Name());
    const bool used = Application->KeyDownEvent(form, Key, Shift);
    // A key that no handler used, pressed without Ctrl or Alt, also sends its character: letters
    // in lower case unless Shift is held, digits never shifted, and space, Enter, Esc, Backspace
    // and Tab as their own codes.
    if (!used && !(Shift & (ssCtrl | ssAlt))) {
        int ch = -1;
        if (Key >= 'A' && Key <= 'Z')
            ch = (Shift & ssShift) ? Key : std::tolower(Key);
        else if ((Key >= '0' && Key <= '9') || Key == VK_SPACE || Key == VK_RETURN ||
                 Key == VK_ESCAPE || Key == VK_BACK || Key == VK_TAB)
            ch = Key;
        // The key's handlers may have freed the form, so it is checked before each further event.
        if (ch >= 0 && Screen->HasForm(form)) Application->KeyCharEvent(form, char(ch));
    }
    if (Screen->HasForm(form)) Application->KeyUpEvent(form, Key, Shift);
    return used;
}

void TTestDriver::TypeText(const std::string& Text) {
    TStep step(*this, "TypeText(\"" + Text + "\")");
    for (char ch : Text) {
        // The active form is looked up for each character, since a character may open or close a
        // form.
        TForm* form = Screen->ActiveForm();
        if (!form) throw ETestDriverError("No form is active to take the text");
        Application->KeyCharEvent(form, ch);
    }
}

void TTestDriver::AdvanceClock(uint32_t Ms) {
    TStep step(*this, "AdvanceClock(" + std::to_string(Ms) + ")");
    const uint64_t target = backend_->TickCount() + Ms;
    while (true) {
        // Moving 250 ms with a timer repeating every 100 ms sets the clock to +100 and +200, each
        // followed by processing, then to +250 for a last pass.
        const int delay = Application->NextTimerDelay();
        // A negative delay means no timer is waiting; a timer due after target is left for later.
        if (delay < 0 || backend_->TickCount() + uint64_t(delay) > target) break;
        backend_->SetTickCount(backend_->TickCount() + uint64_t(delay));
        Application->ProcessMessages();
    }
    backend_->SetTickCount(target);
    Application->ProcessMessages();
}

void TTestDriver::ProcessMessages() {
    TStep step(*this, "ProcessMessages");
    Application->ProcessMessages();
}

void TTestDriver::WhenModal(const std::string& FormName, std::function<void(TForm*)> Action) {
    // Names are kept in upper case so the lookup ignores case; actions for one form run one per
    // modal showing, in the order given.
    modalActions_[AnsiUpperCase(FormName)].push_back(std::move(Action));
}

void TTestDriver::AnswerMessageBox(TModalResult Result) {
    answers_.push_back(Result);
}

void TTestDriver::ModalBegin(TForm* Form) {
    if (auto* box = dynamic_cast<TMessageForm*>(Form)) {
        // An exception's box takes no queued answer: the test did not plan for it.
        const bool report = reportBoxPending_;
        reportBoxPending_ = false;
        TModalResult answer = mrNone;
        if (!report) {
            // Texts of planned boxes are recorded, and queued answers are used in order.
            messageBoxes_.push_back(box->MessageText());
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            }
        }
        // Posted, so the answer runs from message processing after ModalBegin returns.
        backend_->Post(
            [this, box, answer] {
                TStep step(*this, "answering the box \"" + box->MessageText() + "\"");
                for (int i = 0; i < box->ControlCount(); ++i) {
                    auto* b = dynamic_cast<TButton*>(box->Controls(i));
                    // mrNone presses the default button; otherwise the first button with that
                    // ModalResult is pressed. With no such button the box is closed.
                    if (b && (answer == mrNone ? b->Default() : b->ModalResult == answer)) {
                        ClickAt(b);
                        return;
                    }
                }
                Application->CloseEvent(box);
            },
            true);
        return;
    }
    auto it = modalActions_.find(AnsiUpperCase(Form->Name()));
    // With no action queued, nothing is posted for this form.
    if (it == modalActions_.end() || it->second.empty()) return;
    std::function<void(TForm*)> action = std::move(it->second.front());
    it->second.pop_front();
    backend_->Post(
        [this, action = std::move(action), Form] {
            TStep step(*this, "the WhenModal action for " + Form->Name());
            try {
                action(Form);
            } catch (...) {
                // Reported here, so that the report says it left the action (test code, or
                // the program called straight from it) and not a handler the action drove.
                TStep raised(*this, "raised by the action's own code");
                Application->HandleException(Form);
            }
        },
        true);
}

void TTestDriver::SaveImage(TForm* Form, const std::string& FileName) {
    const std::unique_ptr<TBitmap> image = Form->GetFormImage();
    // The extension is compared without regard to case; any name not ending in .png is written as
    // a 24-bit BMP.
    const bool png = FileName.size() >= 4 && SameText(FileName.substr(FileName.size() - 4), ".png");
    if (png)
        SavePngToFile(*image, FileName);
    else
        WriteWholeFile(FileName, WriteBmp(*image, 24));
}
