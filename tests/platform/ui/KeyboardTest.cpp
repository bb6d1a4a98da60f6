// Keys: default and cancel buttons, accelerators, key preview, focus and tab order, help.

#include "UiTestForms.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

namespace {

// Holds the dialog's form and its three buttons, so each test can reach the controls it presses,
// focuses or hides.
struct Dialog {
    TForm* form;
    TButton* ok;
    TButton* cancel;
    TButton* other;
};

// Ok is added first, so it is first in tab order and takes the focus when the form shows; later
// tests rely on that. The "&" in "&Next" and "&Pass" marks the letters N and P that Alt picks.
// Other's modal result 7 is not a standard one, so a result of 7 can only come from Other. The
// names appear in the enter and exit log.
Dialog MakeDialog() {
    Dialog d;
    d.form = MakeForm("Dialog");
    d.ok = AddButton(d.form, "&Next", mrOk);
    d.ok->SetName("Ok");
    d.ok->SetDefault(true);
    d.cancel = AddButton(d.form, "Cancel", mrCancel);
    d.cancel->SetCancel(true);
    d.other = AddButton(d.form, "&Pass", 7);
    d.other->SetName("Other");
    return d;
}

TEST(KeyboardTest, EnterAndEscapeGoToTheDefaultAndCancelButtons) {
    TTestDriver driver;
    Dialog d = MakeDialog();
    struct Case {
        uint16_t key;
        TShiftState shift;
        TButton* focus;
        TModalResult expected;
    };
    // Each case runs the dialog modally. A null focus leaves the first button, Ok, focused. With
    // Other focused, Enter and Space go to Other itself and give 7, while Escape still reaches
    // Cancel.
    const Case cases[] = {
        {VK_RETURN, 0, nullptr, mrOk}, // focus on the first button, the default one
        {VK_ESCAPE, 0, nullptr, mrCancel},
        {VK_RETURN, 0, d.other, 7}, // a focused button takes Enter itself
        {VK_ESCAPE, 0, d.other, mrCancel},
        {VK_SPACE, 0, d.other, 7}, // Space clicks the focused button on release
    };
    for (const Case& c : cases) {
        // The handler given to WhenModal runs while the form is modal, so the focus change and the
        // key reach the open dialog and ShowModal returns the result the key caused.
        driver.WhenModal("Dialog", [&](TForm*) {
            if (c.focus) c.focus->SetFocus();
            driver.PressKey(c.key, c.shift);
        });
        // The key code printed after a failure tells which case went wrong.
        EXPECT_EQ(d.form->ShowModal(), c.expected) << c.key;
    }
    // A disabled cancel button does not take Escape; the form stays open.
    d.cancel->SetEnabled(false);
    // With Cancel disabled, Escape leaves the result at mrNone. Enter then clicks the focused Ok;
    // without that press, nothing would set a result to end the loop.
    driver.WhenModal("Dialog", [&](TForm* f) {
        d.ok->SetFocus();
        driver.PressKey(VK_ESCAPE);
        EXPECT_EQ(f->ModalResult(), mrNone);
        driver.PressKey(VK_RETURN);
    });
    EXPECT_EQ(d.form->ShowModal(), mrOk);
}

TEST(KeyboardTest, AltAndTheMarkedLetterClickTheButton) {
    TTestDriver driver;
    Dialog d = MakeDialog();
    int passes = 0;
    d.other->OnClick = [&](TObject*) { ++passes; };
    d.form->Show();
    // Alt+P clicks Other through its marked letter even though Ok holds the focus.
    driver.PressKey('P', ssAlt);
    EXPECT_EQ(passes, 1);
    // Without Alt the letter goes to the focused control only.
    driver.PressKey('P');
    EXPECT_EQ(passes, 1);
    // A hidden button has no accelerator.
    d.other->Hide();
    driver.PressKey('P', ssAlt);
    EXPECT_EQ(passes, 1);
    // Other's click sets its modal result 7 on the form even though the form was shown without
    // ShowModal.
    EXPECT_EQ(d.form->ModalResult(), 7);
}

TEST(KeyboardTest, KeyPreviewLetsTheFormSeeAndSwallowKeysFirst) {
    TTestDriver driver;
    Dialog d = MakeDialog();
    std::vector<std::string> log;
    // With KeyPreview on, this handler runs before the focused button's. Setting Key to 0 swallows
    // Ctrl+1, so the button never sees it.
    d.form->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState Shift) {
        log.push_back("form down " + std::to_string(Key));
        if (Key == '1' && (Shift & ssCtrl)) Key = 0;
    };
    d.form->OnKeyPress = [&](TObject*, char& Key) {
        log.push_back(std::string("form press ") + Key);
        // Changing 'a' to 'p' here changes what the button receives next.
        if (Key == 'a') Key = 'p';
    };
    d.ok->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) {
        log.push_back("button down " + std::to_string(Key));
    };
    d.ok->OnKeyPress = [&](TObject*, char& Key) {
        log.push_back(std::string("button press ") + Key);
    };
    d.form->Show();
    ASSERT_EQ(d.form->ActiveControl(), d.ok);

    driver.PressKey('A');
    // Without KeyPreview only the focused Ok logs. 65 is the virtual key of 'A'; the character is
    // lower case because Shift is up.
    EXPECT_EQ(log, (std::vector<std::string>{"button down 65", "button press a"}));
    log.clear();
    d.form->KeyPreview = true;
    driver.PressKey('A');
    driver.PressKey('1', ssCtrl);
    // Ctrl+1 (49) logs only the form's key-down. Once the form zeroes it, the button gets no
    // key-down and neither gets a key-press.
    EXPECT_EQ(log, (std::vector<std::string>{"form down 65", "button down 65", "form press a",
                                             "button press p", "form down 49"}));
}

TEST(KeyboardTest, TabMovesThroughTabOrderSkippingWhatCannotTakeTheFocus) {
    TTestDriver driver;
    Dialog d = MakeDialog();
    std::vector<std::string> log;
    for (TButton* b : {d.ok, d.cancel, d.other}) {
        b->OnEnter = [&log, b](TObject*) { log.push_back("enter " + b->Name()); };
        b->OnExit = [&log, b](TObject*) { log.push_back("exit " + b->Name()); };
    }
    // SetTabOrder(0) moves Other to the front. Cancel then loses its tab stop, so Tab wraps from
    // Ok back to Other and Shift+Tab goes from Other back to Ok.
    d.other->SetTabOrder(0); // Other, Ok, Cancel
    d.cancel->SetTabStop(false);
    d.form->Show();
    EXPECT_EQ(d.form->ActiveControl(), d.other);
    driver.PressKey(VK_TAB);
    EXPECT_EQ(d.form->ActiveControl(), d.ok);
    driver.PressKey(VK_TAB); // Cancel has no tab stop: round to the start
    EXPECT_EQ(d.form->ActiveControl(), d.other);
    driver.PressKey(VK_TAB, ssShift);
    EXPECT_EQ(d.form->ActiveControl(), d.ok);
    // Each move logs the exit of the old control before the entry of the new one.
    EXPECT_EQ(log, (std::vector<std::string>{"enter Other", "exit Other", "enter Ok", "exit Ok",
                                             "enter Other", "exit Other", "enter Ok"}));
    // Hiding the focused control takes the focus away; clicking a button gives it the focus.
    d.ok->Hide();
    EXPECT_EQ(d.form->ActiveControl(), nullptr);
    // Clicking Cancel gives it the focus even though it has no tab stop.
    driver.Click(d.cancel);
    EXPECT_EQ(d.form->ActiveControl(), d.cancel);
    // A hidden control cannot take the focus, so SetFocus throws.
    EXPECT_THROW(d.ok->SetFocus(), EInvalidOperation);
}

// F1 sends the focused control's HelpContext. A zero value passes the search up to the parent: Ok
// gives 5, Inner gives its panel's 12, and once the panel's is zero it gives the form's 29.
TEST(KeyboardTest, F1OpensHelpAtTheNearestContext) {
    TTestDriver driver;
    Dialog d = MakeDialog();
    auto* panel = new TWinControl(d.form);
    panel->SetParent(d.form);
    panel->SetBounds(0, 0, 100, 100);
    auto* inner = AddButton(panel, "Inner");
    inner->SetBounds(5, 5, 50, 20);
    std::vector<int> contexts;
    Application->HelpFile = "game.hlp";
    Application->HelpViewer = [&](const std::string& File, uint16_t Command, int32_t Data) {
        EXPECT_EQ(File, "game.hlp");
        EXPECT_EQ(Command, HELP_CONTEXT);
        contexts.push_back(Data);
        return true;
    };
    d.form->HelpContext = 29;
    panel->HelpContext = 12;
    inner->HelpContext = 0;
    d.ok->HelpContext = 5;
    d.form->Show();
    d.ok->SetFocus();
    driver.PressKey(VK_F1);
    inner->SetFocus();
    driver.PressKey(VK_F1);
    panel->HelpContext = 0;
    driver.PressKey(VK_F1);
    EXPECT_EQ(contexts, (std::vector<int>{5, 12, 29}));
}

TEST(KeyboardTest, KeyStateFollowsKeysAndHeldKeys) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    form->Show();
    TShiftState seen = 0;
    // KeyboardStateToShiftState reads the held keys, not the shift argument, so this checks that
    // holding and pressing agree.
    form->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { seen = KeyboardStateToShiftState(); };
    // HoldKey changes the kept key state. A negative GetKeyState value means the key is down, as
    // in Win32.
    driver.HoldKey(VK_CONTROL, true);
    driver.HoldKey(VK_SHIFT, true);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    driver.PressKey('1', ssCtrl | ssShift);
    EXPECT_EQ(seen & (ssCtrl | ssShift), ssCtrl | ssShift);
    driver.HoldKey(VK_CONTROL, false);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

TEST(KeyboardTest, TypedTextReachesTheFocusedControlAndLabelsFocusTheirControl) {
    TTestDriver driver;
    TForm* form = MakeForm("Form");
    auto* first = AddButton(form, "First");
    auto* target = new TWinControl(form);
    target->SetParent(form);
    target->SetBounds(0, 0, 50, 20);
    std::string typed;
    target->OnKeyPress = [&](TObject*, char& Key) { typed += Key; };
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetCaption("&Name");
    label->SetFocusControl(target);
    form->Show();
    // First was created first, so it takes the focus on Show.
    EXPECT_EQ(form->ActiveControl(), first);
    // The label cannot take the focus itself, so Alt with its marked letter N focuses its
    // FocusControl instead.
    driver.PressKey('N', ssAlt);
    EXPECT_EQ(form->ActiveControl(), target);
    driver.TypeText("\xC8\xE3\xF0\xE0 1"); // "Игра 1" in Windows-1251
    // The typed bytes reach OnKeyPress unchanged, one character each, bytes above 127 included.
    EXPECT_EQ(typed, "\xC8\xE3\xF0\xE0 1");
    // Freeing the control clears the label's reference to it.
    delete target;
    EXPECT_EQ(label->FocusControl(), nullptr);
    EXPECT_EQ(form->ActiveControl(), nullptr);
}

} // namespace
