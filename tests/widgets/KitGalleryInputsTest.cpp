// The kit's input controls in their states on one form: spin edits, sliders, check lists, a
// splitter in the middle of a drag and switches, painted and saved beside the test programs
// so that anyone can look at them.

#include "KitTestForms.h"
#include "common/TestFolder.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestDriver.h"
#include "widgets/KitCtrls.h"
#include "widgets/KitSlider.h"
#include "widgets/KitSpin.h"
#include "widgets/KitSplit.h"
#include "widgets/KitSwitch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

namespace {

// Builds a 640x480 form with spin edits, sliders, check lists, a panel split by a splitter, and
// switches, each in several states. The test then uses the driver to leave spin buttons pressed
// and the splitter part-way through a drag, and saves the picture as a PNG beside the test
// programs. Small helpers set common sizes: labels of fixed width, spin edits at x 8 that are
// 90x21 with a 999999 ceiling, point-showing sliders with step 1, and check lists holding six
// names. After saving, the test checks the spin text, the drag state and two pixel counts, then
// finishes the drag and checks how far the top list grew.
void Caption(TForm* Form, int X, int Y, int W, const char* Text) {
    auto* label = AddControl<TLabel>(Form, "", X, Y, W, 14);
    label->SetAutoSize(false);
    label->SetCaption(Utf8ToCp1251(Text));
}

TKitSpinEdit* AddSpin(TForm* Form, const std::string& Name, int Y, int32_t Value) {
    auto* spin = AddControl<TKitSpinEdit>(Form, Name, 8, Y, 90, 21);
    // The ceiling is set before the value, so "Bottom" can start at exactly 999999.
    spin->MaxValue = 999999;
    spin->SetIntValue(Value);
    return spin;
}

TKitSlider* AddSlider(TForm* Form, const std::string& Name, int X, int Y, int32_t Min, int32_t Max,
                      int32_t Value) {
    auto* slider = AddControl<TKitSlider>(Form, Name, X, Y, 140, 33);
    slider->SetOptions(soShowPoints);
    slider->SetMaxValue(Max);
    slider->SetMinValue(Min);
    slider->SetIncrement(1);
    // The value is set last, after the range and the step are in place.
    slider->SetValue(Value);
    return slider;
}

TKitCheckListBox* AddCheckList(TForm* Form, const std::string& Name, int X, int Y, int W, int H,
                               TCheckKind Kind) {
    auto* list = AddControl<TKitCheckListBox>(Form, Name, X, Y, W, H);
    list->SetCheckKind(Kind);
    // Six items give indexes 0 to 5; the tests below touch only items 0 to 4.
    for (const char* s : {"Скифия", "Таврия", "Боспор", "Ольвия", "Херсонес", "Пантикапей"})
        list->Items().Add(Utf8ToCp1251(s));
    return list;
}

TEST(KitGallery, SpinEditsSlidersCheckListsSplitterAndSwitches) {
    TTestDriver driver;
    TForm* form = MakeForm("KitGallery");
    form->SetClientSize(640, 480);
    form->SetCaption("Kit: inputs"_cp);

    Caption(form, 8, 8, 105, "Счётчики");
    AddSpin(form, "Spin", 24, 42);
    auto* top = AddSpin(form, "Top", 50, 7);
    auto* bottom = AddSpin(form, "Bottom", 76, 999999);
    // "Science" is centred, bold, and has its text editor turned off, so only its buttons can
    // change it.
    auto* science = AddSpin(form, "Science", 102, 1250);
    science->SetAlignment(taCenter);
    science->Font().SetStyle(fsBold);
    science->EditorEnabled = false;
    AddSpin(form, "Disabled", 128, 3)->SetEnabled(false);
    // This spin edit has no border, is 30 pixels high, and holds a fractional value instead of an
    // integer.
    auto* flat = AddControl<TKitSpinEdit>(form, "Flat", 8, 154, 90, 30);
    flat->SetBorderStyle(bsNone);
    flat->SetValueType(vtFloat);
    flat->SetValue(2.5L);

    Caption(form, 120, 8, 200, "Ползунки");
    // This slider starts at its maximum, 20.
    AddSlider(form, "Countries", 120, 24, 2, 20, 20);
    auto* focus = AddSlider(form, "Focus", 120, 60, 0, 100, 30);
    focus->SetOptions(soShowFocus | soShowPoints);
    focus->SetIncrement(10);
    AddSlider(form, "Lobby", 120, 96, 50, 100, 75)->SetIncrement(5);
    AddSlider(form, "Off", 120, 132, 0, 10, 4)->SetEnabled(false);
    auto* vertical = AddControl<TKitSlider>(form, "Vertical", 270, 24, 40, 150);
    vertical->SetOrientation(soVertical);
    vertical->SetBounds(270, 24, 40, 150);
    vertical->SetBevelStyle(bvLowered);
    vertical->SetValue(70);

    Caption(form, 328, 8, 300, "Списки с флажками и переключателями");
    auto* boxes = AddCheckList(form, "Boxes", 328, 24, 140, 100, ckCheckBoxes);
    // Item 0 is checked, item 1 is grayed and selected, and item 3 is checked but disabled, so one
    // list shows every check state. The selection feeds the highlight count further down.
    boxes->SetAllowGrayed(true);
    boxes->SetItemChecked(0, true);
    boxes->SetItemState(1, cbGrayed);
    boxes->SetItemEnabled(3, false);
    boxes->SetItemChecked(3, true);
    boxes->SetItemIndex(1);
    auto* radio = AddCheckList(form, "Radio", 480, 24, 150, 100, ckRadioButtons);
    // In the radio list only item 2 is checked, and item 4 is greyed out.
    radio->SetItemChecked(2, true);
    radio->SetItemEnabled(4, false);
    Caption(form, 328, 130, 300, "Игроки чата: отметки, две колонки, недоступен");
    // The players list uses the button-face colour, 13-pixel items in two columns and grayed
    // states, and the whole list is disabled.
    auto* players = AddCheckList(form, "Players", 328, 146, 302, 70, ckCheckMarks);
    players->SetColor(clBtnFace);
    players->SetItemHeight(13);
    players->SetAllowGrayed(true);
    players->SetColumns(2);
    players->SetAutoScroll(false);
    players->SetItemChecked(0, true);
    players->SetItemChecked(3, true);
    players->SetItemState(4, cbGrayed);
    players->SetEnabled(false);

    Caption(form, 8, 230, 300, "Разделитель во время перетаскивания");
    auto* panel = AddControl<TPanel>(form, "Panel", 8, 246, 302, 180);
    panel->SetBevelOuter(bvLowered);
    // Inside the 302-pixel panel, the 80-pixel list is aligned to the top, the 3-pixel splitter
    // sits right under it at y 80, and the log fills the rest.
    auto* battles = AddControl<TKitListBox>(panel, "Battles", 0, 0, 300, 80);
    battles->SetAlign(alTop);
    for (const char* s :
         {"Год 12: Таврия - Скифия", "Год 12: Боспор - Ольвия", "Год 13: Херсонес - Таврия"})
        battles->Items().Add(Utf8ToCp1251(s));
    auto* splitter = AddControl<TKitSplitter>(panel, "Splitter", 0, 80, 300, 3);
    splitter->SetAlign(alTop);
    auto* log = AddControl<TKitListBox>(panel, "Log", 0, 90, 300, 90);
    log->SetAlign(alClient);
    log->Items().Add(Utf8ToCp1251("Летопись года"));

    Caption(form, 328, 230, 300, "Переключатели: лобби, выкл., вкл. с фокусом, недоступен");
    auto* ready = AddControl<TKitSwitch>(form, "Ready", 328, 246, 50, 60);
    ready->SetCaption(Utf8ToCp1251("Готов"));
    // The same colour value is counted in the picture at the end.
    ready->SetColor(TColor(16744576));
    ready->SetTextPosition(tpAbove);
    AddControl<TKitSwitch>(form, "Plain", 390, 246, 50, 60);
    auto* on = AddControl<TKitSwitch>(form, "On", 450, 246, 90, 60);
    on->SetCaption("&Вкл"_cp);
    on->SetTextPosition(tpRight);
    // This switch is on, and it also receives focus before painting.
    on->SetStateOn(true);
    auto* off = AddControl<TKitSwitch>(form, "Dim", 550, 246, 50, 60);
    off->SetEnabled(false);
    off->SetBorderStyle(bsSingle);

    form->Show();
    // Pressed for the picture: a spin button's upper half (after one full click) and another's
    // lower half, each left showing pressed when the mouse is taken from it, and last the
    // splitter in the middle of its drag.
    driver.MouseDown(top->Button(), 2, 2);
    driver.MouseUp(top->Button(), 2, 2);
    driver.MouseDown(top->Button(), 2, 2);
    // Clearing mouse capture without a mouse-up leaves the button drawn pressed.
    SetCaptureControl(nullptr);
    // Three pixels in from the bottom-right corner lands on the lower half of Bottom's button.
    const TPoint low{bottom->Button()->Width() - 3, bottom->Button()->Height() - 3};
    driver.MouseDown(bottom->Button(), low.X, low.Y);
    SetCaptureControl(nullptr);
    // The press at y 1 falls inside the 3-pixel splitter; moving to y 41 drags it 40 pixels down
    // without releasing.
    driver.MouseDown(splitter, 50, 1);
    driver.MouseMove(splitter, 50, 41);
    on->SetFocus();
    form->UpdateWindow();

    const std::string file = testing_support::ImageFile("kit_gallery_inputs.png");
    driver.SaveImage(form, file);
    std::cout << "Kit gallery (inputs): " << std::filesystem::absolute(file).string() << std::endl;
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(top->Text(), "9");
    EXPECT_TRUE(splitter->Dragging());
    // The selected item in "Boxes" must show more than 100 highlight pixels.
    EXPECT_GT(CountColour(form, FormRect(boxes), clHighlight), 100);
    // "Ready" is 50x60 (3000 pixels), and more than 1000 of them must have its set colour.
    EXPECT_GT(CountColour(form, FormRect(ready), TColor(16744576)), 1000);
    // Releasing ends the drag, and the top list grows from 80 to 80 + 40 = 120.
    driver.MouseUp(splitter, 50, 41);
    EXPECT_EQ(battles->Height(), 120);
}

} // namespace
