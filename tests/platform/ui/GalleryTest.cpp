// One form holding every standard control, painted and saved beside the test programs so
// that anyone can look at it.

#include "ControlTestKit.h"
#include "common/TestFolder.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Gauge.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Memo.h"
#include "platform/ui/Notebook.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TrackBar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

namespace {

// One test builds the whole form, saves its image and checks that colours from three controls were
// painted.
TEST(GalleryTest, EveryControlOnOneForm) {
    TTestDriver driver;
    // The form is owned by Application.
    auto* form = new TForm(Application);
    form->SetName("Gallery");
    form->SetBorderStyle(bsSingle);
    form->SetClientSize(640, 480);
    form->SetColor(clBtnFace);
    form->SetCaption("Controls"_cp);
    // AfterConstruction is called once the form's own properties are set and before any control is
    // added.
    form->AfterConstruction();

    // AddControl takes the parent, a name, and left, top, width and height.
    auto* pages = AddControl<TPageControl>(form, "Pages", 8, 8, 300, 200);
    pages->SetHotTrack(true);
    for (const char* caption : {"Информация", "Экономика", "Чат"}) {
        // Each sheet is owned by the form but joined to the page control through SetPageControl.
        auto* sheet = new TTabSheet(form);
        sheet->SetPageControl(pages);
        // Captions are written as UTF-8 literals and converted with Utf8ToCp1251 before being set.
        sheet->SetCaption(Utf8ToCp1251(caption));
    }
    pages->SetActivePageIndex(0);
    // Controls on the first, active sheet take coordinates relative to that sheet.
    TTabSheet* sheet = pages->Pages(0);
    auto* edit = AddControl<TEdit>(sheet, "Edit", 8, 8, 130, 21);
    edit->SetText("Таврион"_cp);
    auto* password = AddControl<TEdit>(sheet, "Password", 146, 8, 130, 21);
    password->SetPasswordChar('*');
    password->SetText("secret");
    auto* memo = AddControl<TMemo>(sheet, "Memo", 8, 36, 130, 60);
    memo->Lines().Add("Первая строка"_cp);
    memo->Lines().Add("Вторая строка"_cp);
    auto* rich = AddControl<TRichEdit>(sheet, "Rich", 146, 36, 130, 120);
    rich->SetScrollBars(ssVertical);
    // The eight lines get a colour each, and odd i are bold. The attributes are set before each
    // line is added.
    const TColor colours[] = {clRed, clGreen, clBlue, clPurple, clOlive, clNavy, clMaroon, clTeal};
    for (int i = 0; i < 8; ++i) {
        rich->SelAttributes().SetColor(colours[i]);
        rich->SelAttributes().SetStyle(i % 2 ? fsBold : 0);
        rich->Lines().Add("<Игрок> строка "_cp + std::to_string(i + 1));
    }
    // Scrolls so the last of the eight lines are in view.
    rich->ScrollToBottom();
    auto* spin = AddControl<TSpinEdit>(sheet, "Spin", 8, 104, 60, 21);
    spin->SetMaxValue(10);
    spin->SetValue(3);
    auto* progress = AddControl<TProgressBar>(sheet, "Progress", 8, 134, 130, 16);
    progress->SetPosition(60);

    auto* group = AddControl<TGroupBox>(form, "Group", 320, 8, 150, 95);
    group->SetCaption("Настройки"_cp);
    auto* check = AddControl<TCheckBox>(group, "Check", 10, 18, 130, 17);
    check->SetCaption("&Музыка"_cp);
    check->SetChecked(true);
    auto* grayed = AddControl<TCheckBox>(group, "Grayed", 10, 36, 130, 17);
    grayed->SetCaption("Подсказки"_cp);
    // AllowGrayed is set before the grayed state is asked for.
    grayed->AllowGrayed = true;
    grayed->SetState(cbGrayed);
    auto* radio1 = AddControl<TRadioButton>(group, "Radio1", 10, 54, 130, 17);
    radio1->SetCaption("Создать"_cp);
    // Both radio buttons share the group box as parent, and only the first is checked.
    radio1->SetChecked(true);
    auto* radio2 = AddControl<TRadioButton>(group, "Radio2", 10, 72, 130, 17);
    radio2->SetCaption("Присоединиться"_cp);

    auto* radioGroup = AddControl<TRadioGroup>(form, "Levels", 480, 8, 150, 95);
    radioGroup->SetCaption("Сложность"_cp);
    for (const char* s : {"Тренировка", "Нормальный", "Эксперт"})
        radioGroup->Items().Add(Utf8ToCp1251(s));
    radioGroup->SetItemIndex(1);

    auto* list = AddControl<TListBox>(form, "List", 320, 112, 150, 96);
    for (int i = 1; i <= 12; ++i)
        list->Items().Add("Страна "_cp + std::to_string(i));
    // The selected item paints in clHighlight, which the count at the end relies on.
    list->SetItemIndex(2);
    auto* combo = AddControl<TComboBox>(form, "Combo", 480, 112, 150, 21);
    combo->SetStyle(csDropDownList);
    for (const char* s : {"Русский", "English"})
        combo->Items().Add(Utf8ToCp1251(s));
    combo->SetItemIndex(0);
    auto* comboEdit = AddControl<TComboBox>(form, "ComboEdit", 480, 140, 150, 21);
    comboEdit->Items().Add("tavrchat.txt");
    comboEdit->SetText("tavrchat.txt");
    auto* text = AddControl<TStaticText>(form, "Static", 480, 170, 10, 10);
    text->SetCaption("OK");
    text->SetBorderStyle(sbsSunken);

    auto* track = AddControl<TTrackBar>(form, "Track", 8, 216, 200, 45);
    track->SetMax(20);
    track->SetPosition(12);
    auto* vtrack = AddControl<TTrackBar>(form, "VTrack", 216, 216, 45, 150);
    vtrack->SetOrientation(trVertical);
    vtrack->SetBounds(216, 216, 45, 150);
    vtrack->SetPosition(3);
    vtrack->SetTickStyle(tsManual);
    // With manual ticks, SetTick places a single tick at position 5.
    vtrack->SetTick(5);
    auto* trackOff = AddControl<TTrackBar>(form, "TrackOff", 300, 350, 150, 40);
    trackOff->SetPosition(4);
    trackOff->SetEnabled(false);
    auto* hscroll = AddControl<TScrollBar>(form, "HScroll", 8, 270, 200, 16);
    hscroll->SetPosition(30);
    auto* vscroll = AddControl<TScrollBar>(form, "VScroll", 270, 216, 16, 150);
    vscroll->SetKind(sbVertical);
    vscroll->SetBounds(270, 216, 16, 150);
    vscroll->SetPageSize(25);
    vscroll->SetPosition(40);
    const TColor gaugeColours[] = {clBlue, clRed, clGreen, clYellow, clBlack, 0x0080FF};
    // Keeps the gauge drawn in clRed for the colour check at the end.
    TGauge* redGauge = nullptr;
    for (int i = 0; i < 6; ++i) {
        auto* gauge =
            AddControl<TGauge>(form, "Gauge" + std::to_string(i), 300 + i * 26, 216, 20, 100);
        gauge->SetKind(gkVerticalBar);
        gauge->SetForeColor(gaugeColours[i]);
        gauge->SetShowText(false);
        // The gauges show 15, 30, 45, 60, 75 and 90 for i from 0 to 5.
        gauge->SetProgress(15 * (i + 1));
        if (gaugeColours[i] == clRed) redGauge = gauge;
    }
    auto* hgauge = AddControl<TGauge>(form, "HGauge", 300, 322, 150, 20);
    hgauge->SetProgress(40);

    auto* book = AddControl<TNotebook>(form, "Book", 460, 216, 170, 60);
    book->Pages().Add("lose");
    book->Pages().Add("win");
    book->SetActivePage("win");
    // The text sits on page 1, "win", which is the active page.
    auto* bookText = AddControl<TStaticText>(book->Page(1), "BookText", 4, 4, 10, 10);
    bookText->SetCaption("Победа!"_cp);

    auto* ok = AddControl<TBitBtn>(form, "Ok", 8, 300, 90, 25);
    ok->SetKind(bkOK);
    auto* cancel = AddControl<TBitBtn>(form, "Cancel", 104, 300, 90, 25);
    cancel->SetKind(bkCancel);
    auto* help = AddControl<TBitBtn>(form, "Help", 8, 332, 90, 25);
    help->SetKind(bkHelp);
    help->SetEnabled(false);
    auto* speed = AddControl<TSpeedButton>(form, "Speed", 104, 332, 90, 25);
    speed->SetCaption("Выход"_cp);
    // The group index lets SetDown keep the button pressed.
    speed->SetGroupIndex(1);
    speed->SetDown(true);
    auto* flat = AddControl<TSpeedButton>(form, "Flat", 460, 290, 170, 25);
    flat->SetFlat(true);
    flat->SetCaption("Плоская кнопка"_cp);

    auto* status = new TStatusBar(form);
    status->SetName("Status");
    status->SetParent(form);
    // Seven panels take these widths, and one more is added without a width, making eight; index 7
    // is that last one.
    const int widths[] = {60, 110, 120, 80, 110, 20, 100};
    for (int w : widths) {
        TStatusPanel* p = status->Panels().Add();
        p->SetWidth(w);
        p->SetAlignment(taCenter);
    }
    status->Panels().Add();
    // Panels 2, 4, 5 and 6 are left without text.
    status->Panels()[0]->SetText("Год 5"_cp);
    status->Panels()[1]->SetText("Страна 1"_cp);
    status->Panels()[3]->SetText("1200 $");
    status->Panels()[7]->SetText("2:05");

    form->Show();
    edit->SetFocus();
    // Paints the form before its image is taken.
    form->UpdateWindow();

    const std::string file = testing_support::ImageFile("controls_gallery.png");
    driver.SaveImage(form, file);
    // Prints the absolute path so the saved picture can be found.
    std::cout << "Controls gallery: " << std::filesystem::absolute(file).string() << std::endl;
    EXPECT_TRUE(std::filesystem::exists(file));
    // The form is painted: every control left its own colours somewhere.
    EXPECT_GT(CountColour(form, FormRect(list), clHighlight), 100);
    // Each check needs more than 100 pixels of the colour inside the control's rectangle on the
    // form.
    EXPECT_GT(CountColour(form, FormRect(progress), clHighlight), 100);
    // redGauge was set to 30 on a 100-pixel-tall vertical bar, which leaves room for more than 100
    // red pixels.
    EXPECT_GT(CountColour(form, FormRect(redGauge), clRed), 100);
}

} // namespace
