// Modal loops: results, nesting, close handlers, activation around message boxes.

#include "ControlTestKit.h"
#include "UiTestForms.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(ModalTest, ButtonResultsEndTheLoopAndZeroKeepsItOpen) {
    TTestDriver driver;
    TForm* dialog = MakeForm("Dialog");
    AddButton(dialog, "Stay", mrNone);
    AddButton(dialog, "Next", 1);
    AddButton(dialog, "Exit", 3);
    int stayClicks = 0;
    driver.Find<TButton>("Dialog.Stay")->OnClick = [&](TObject*) { ++stayClicks; };
    for (const auto& [button, result] :
         std::vector<std::pair<std::string, TModalResult>>{{"Next", 1}, {"Exit", 3}}) {
        driver.WhenModal("Dialog", [&, button = button](TForm* f) {
            driver.Click("Dialog.Stay");
            EXPECT_TRUE(f->Visible());
            EXPECT_EQ(f->ModalResult(), mrNone);
            driver.Click("Dialog." + button);
        });
        EXPECT_EQ(dialog->ShowModal(), result) << button;
        EXPECT_FALSE(dialog->Visible());
    }
    EXPECT_EQ(stayClicks, 2);
}

// A form that ends its modal showing as it is activated (a turn passed at once) closes
// without waiting for a message that may never come.
TEST(ModalTest, AResultSetWhileShowingEndsTheLoopAtOnce) {
    TTestDriver driver;
    TForm* dialog = MakeForm("Dialog");
    int activations = 0;
    dialog->OnActivate = [&](TObject*) {
        ++activations;
        dialog->SetModalResult(2);
    };
    EXPECT_EQ(dialog->ShowModal(), 2);
    EXPECT_EQ(dialog->ShowModal(), 2);
    EXPECT_EQ(activations, 2);
    EXPECT_FALSE(dialog->Visible());
}

TEST(ModalTest, NestedModalFormsDisableTheOnesBelowAndRestoreThem) {
    TTestDriver driver;
    TForm* main = MakeForm("Main");
    TForm* outer = MakeForm("Outer");
    TForm* inner = MakeForm("Inner");
    AddButton(inner, "Done", mrOk);
    main->Show();
    std::vector<std::string> seen;
    driver.WhenModal("Outer", [&](TForm*) {
        EXPECT_FALSE(main->Enabled());
        driver.WhenModal("Inner", [&](TForm*) {
            EXPECT_FALSE(outer->Enabled());
            EXPECT_FALSE(main->Enabled());
            // A click on a disabled form goes nowhere.
            int mainClicks = 0;
            main->OnClick = [&](TObject*) { ++mainClicks; };
            driver.PressAt(main, 5, 5);
            EXPECT_EQ(mainClicks, 0);
            driver.Click("Inner.Done");
        });
        seen.push_back("inner " + std::to_string(inner->ShowModal()));
        EXPECT_TRUE(outer->Enabled());
        EXPECT_EQ(Screen->ActiveForm(), outer);
        outer->SetModalResult(5);
    });
    seen.push_back("outer " + std::to_string(outer->ShowModal()));
    EXPECT_EQ(seen, (std::vector<std::string>{"inner 1", "outer 5"}));
    EXPECT_TRUE(main->Enabled());
    EXPECT_EQ(Screen->ActiveForm(), main);
}

// The window behind a modal one takes no input but keeps its look: its controls are not
// drawn greyed, while a control disabled itself (or inside a disabled panel) still is.
TEST(ModalTest, TheWindowBehindAModalOneKeepsItsLook) {
    TTestDriver driver;
    TForm* main = MakeForm("Main");
    TButton* live = AddButton(main, "Live", mrNone);
    auto* panel = new TPanel(main);
    panel->SetParent(main);
    panel->SetBounds(100, 0, 200, 200);
    TButton* off = AddButton(panel, "Off", mrNone);
    panel->SetEnabled(false);
    TForm* dialog = MakeForm("Dialog");
    main->Show();
    driver.WhenModal("Dialog", [&](TForm* f) {
        EXPECT_FALSE(main->Enabled());
        EXPECT_TRUE(live->EnabledChain());
        EXPECT_FALSE(off->EnabledChain());
        main->UpdateWindow();
        // Caption in the text colour on the live button, none on the disabled one (inside
        // the frames).
        auto face = [](TControl* b) {
            const TRect r = FormRect(b);
            return Rect(r.Left + 4, r.Top + 4, r.Right - 4, r.Bottom - 4);
        };
        EXPECT_GT(CountColour(main, face(live), clBtnText, 40), 0);
        EXPECT_EQ(CountColour(main, face(off), clBtnText, 40), 0);
        f->SetModalResult(mrOk);
    });
    dialog->ShowModal();
}

TEST(ModalTest, CloseGivesCancelAndCloseHandlersMayKeepTheFormOpen) {
    TTestDriver driver;
    TForm* dialog = MakeForm("Dialog");
    int queries = 0, closes = 0;
    bool refuse = true;
    dialog->OnCloseQuery = [&](TObject*, bool& CanClose) {
        ++queries;
        CanClose = !refuse;
    };
    // The handler keeps the form open the first time it runs by clearing the result, and
    // turns it into 3 the second time.
    dialog->OnClose = [&](TObject*, TCloseAction&) {
        ++closes;
        dialog->SetModalResult(closes == 1 ? mrNone : 3);
    };
    // Each step runs once the loop has dealt with the one before.
    driver.WhenModal("Dialog", [&](TForm* f) {
        Application->CloseEvent(f); // refused by OnCloseQuery
        driver.Backend().Post([&, f] {
            EXPECT_TRUE(f->Visible());
            EXPECT_EQ(f->ModalResult(), mrNone);
            refuse = false;
            Application->CloseEvent(f); // OnClose clears the result
            driver.Backend().Post([&, f] {
                EXPECT_TRUE(f->Visible());
                EXPECT_EQ(f->ModalResult(), mrNone);
                Application->CloseEvent(f);
            });
        });
    });
    EXPECT_EQ(dialog->ShowModal(), 3);
    EXPECT_EQ(queries, 3);
    EXPECT_EQ(closes, 2);

    dialog->OnClose = nullptr;
    driver.WhenModal("Dialog", [&](TForm* f) { f->Close(); });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
}

TEST(ModalTest, ShowingAVisibleFormModallyIsRefused) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    form->Show();
    EXPECT_THROW(form->ShowModal(), EInvalidOperation);
}

TEST(ModalTest, ClosingTheMainFormEndsTheApplication) {
    TTestDriver driver;
    TForm* main = nullptr;
    Application->CreateForm(main);
    TForm* other = nullptr;
    Application->CreateForm(other);
    EXPECT_EQ(Application->MainForm(), main);
    driver.Backend().Post([&] {
        other->Show();
        other->Close();
        EXPECT_FALSE(other->Visible());
        EXPECT_FALSE(Application->Terminated());
        main->Close();
    });
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
}

TEST(ModalTest, MessageBoxesReactivateTheFormAndAnswerAsAsked) {
    TTestDriver driver;
    Application->Title = "Game";
    TForm* main = MakeForm("Main");
    int activations = 0, deactivations = 0;
    main->OnActivate = [&](TObject*) { ++activations; };
    main->OnDeactivate = [&](TObject*) { ++deactivations; };
    main->Show();
    EXPECT_EQ(activations, 1);

    driver.AnswerMessageBox(mrNo);
    EXPECT_EQ(Application->MessageBox("Sure?", "", MB_YESNO | MB_ICONQUESTION), IDNO);
    driver.AnswerMessageBox(mrYes);
    EXPECT_EQ(MessageDlg("Save?", mtConfirmation, mbYes | mbNo, 0), mrYes);
    ShowMessage("Done"); // answered with its default button
    EXPECT_EQ(driver.MessageBoxes(), (std::vector<std::string>{"Sure?", "Save?", "Done"}));
    EXPECT_EQ(activations, 4);
    EXPECT_EQ(deactivations, 3);
    EXPECT_EQ(Screen->ActiveForm(), main);
}

TEST(ModalTest, MessageBoxKeysAndCaption) {
    TTestDriver driver;
    Application->Title = "Game";
    struct Case {
        uint16_t key;
        int expected;
    };
    for (const Case& c : {Case{VK_ESCAPE, IDNO}, Case{VK_RETURN, IDYES}}) {
        TMessageForm box("Question", Application->Title, mbYes | mbNo);
        EXPECT_EQ(box.Caption(), "Game");
        driver.Backend().Post([&] { driver.PressKey(c.key); }, true);
        // The driver's own answer would run first; take it out of the way.
        Application->OnModalBegin = nullptr;
        EXPECT_EQ(box.ShowModal(), c.expected);
    }
}

// A word wider than the box may grow (a long file name in a report) is cut where it passes
// the edge, so the box stays on the screen and shows the whole text; the box grew to the
// word's width, two screens wide, its text beyond both edges.
TEST(ModalTest, AWordWiderThanTheBoxWrapsInsideIt) {
    TTestDriver driver;
    const std::string text =
        "Cannot create file \"/home/" + std::string(300, 'x') + ".tav\". File name too long";
    TMessageForm box(text, "Game", mbOK);
    EXPECT_LE(box.Width(), Screen->Width());
    EXPECT_EQ(box.MessageText(), text);
    auto* label = dynamic_cast<TLabel*>(box.FindComponent("Message"));
    ASSERT_NE(label, nullptr);
    TCanvas measure;
    measure.Font.Assign(label->Font());
    TRect needed{0, 0, label->Width(), 0};
    measure.DrawText(label->Caption(), needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    EXPECT_LE(needed.Width(), label->Width());
    EXPECT_LE(needed.Height(), label->Height());
    std::string shown = label->Caption();
    std::erase(shown, '\n');
    EXPECT_EQ(shown, text);
}

// The report's box comes up as for a player, but the driver keeps its text apart from the
// boxes the program asks, and it takes none of the answers queued for those.
TEST(ModalTest, ExceptionsAreReportedInABoxExceptAborts) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    TButton* fail = AddButton(form, "Fail");
    TButton* abort = AddButton(form, "Abort");
    fail->OnClick = [](TObject*) { throw EConvertError("Bad number"); };
    abort->OnClick = [](TObject*) { Abort(); };
    int deactivations = 0;
    form->OnDeactivate = [&](TObject*) { ++deactivations; };
    form->Show();
    driver.AnswerMessageBox(mrNo);
    driver.Click(fail);
    driver.Click(abort);
    EXPECT_EQ(deactivations, 1) << "the report's box was up";
    EXPECT_EQ(Application->MessageBox("Sure?", "", MB_YESNO), IDNO);
    EXPECT_EQ(driver.MessageBoxes(), std::vector<std::string>{"Sure?"});
    EXPECT_EQ(driver.TakeExceptionReports(), std::vector<std::string>{"Bad number."});
    EXPECT_TRUE(driver.TakeExceptionReports().empty());
}

// A window that cannot paint fails again while the first report's box is up; the second
// report goes to standard error, and the driver keeps it too.
TEST(ModalTest, AReportWhileAReportIsUpIsKept) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    int paints = 0;
    form->OnPaint = [&](TObject*) {
        if (++paints <= 2) throw Exception("No paint " + std::to_string(paints));
    };
    form->Show();
    driver.ProcessMessages();
    EXPECT_EQ(driver.TakeExceptionReports(),
              (std::vector<std::string>{"No paint 1.", "No paint 2."}));
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

// A dialog opened from a button; its WhenModal action either clicks a button whose handler
// fails, or fails itself.
void LeaveAReportUntaken(bool ActionFails) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    TForm* dialog = MakeForm("Dialog");
    AddButton(form, "Open")->OnClick = [&](TObject*) { dialog->ShowModal(); };
    AddButton(dialog, "Fail")->OnClick = [&](TObject*) {
        dialog->SetModalResult(mrOk);
        throw Exception("Forgotten");
    };
    form->Show();
    driver.WhenModal("Dialog", [&](TForm* f) {
        if (!ActionFails) {
            driver.Click("Dialog.Fail");
            return;
        }
        f->SetModalResult(mrOk);
        driver.Click("Dialog.Missing");
    });
    driver.Click("Form.Open");
}

// What ReportUntaken answered, called twice by a program that ends without freeing its driver.
bool untakenFirst = false, untakenAgain = true;

void ReportUntakenBeforeTheEnd() {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    AddButton(form, "Fail")->OnClick = [](TObject*) { throw Exception("Left"); };
    form->Show();
    driver.Click("Form.Fail");
    untakenFirst = driver.ReportUntaken();
    untakenAgain = driver.ReportUntaken();
}

TEST(ModalTest, AReportLeftUntakenFailsTheTestAndSaysWhere) {
    EXPECT_NONFATAL_FAILURE(ReportUntakenBeforeTheEnd(),
                            "\"Left.\"\n  reported during Click on Form.Fail\n");
    EXPECT_TRUE(untakenFirst);
    EXPECT_FALSE(untakenAgain);

    EXPECT_NONFATAL_FAILURE(LeaveAReportUntaken(false),
                            "\"Forgotten.\"\n  reported during Click on Form.Open > the WhenModal "
                            "action for Dialog > Click on Dialog.Fail\n");
    EXPECT_NONFATAL_FAILURE(LeaveAReportUntaken(true),
                            "\"No control named Dialog.Missing.\"\n  reported during Click on "
                            "Form.Open > the WhenModal action for Dialog > raised by the action's "
                            "own code\n");
}

} // namespace

namespace {

TEST(ModalTest, AReleasedFormIsFreedOnceTheLoopGetsBack) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    TButton* close = AddButton(form, "Close");
    bool destroyed = false;
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    form->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    close->OnClick = [&](TObject*) {
        form->Close();
        EXPECT_FALSE(destroyed); // still inside the click on one of its buttons
    };
    form->Show();
    driver.Click(close);
    EXPECT_FALSE(destroyed);
    driver.ProcessMessages();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Screen->FormCount(), 0);
}

} // namespace
