// The window builder: a table of controls becomes a form with its named pointers bound, and
// the same table localises it; the interface font and the small-screen rule.

#include "forms/FormLayout.h"
#include "forms/FormLook.h"

#include "common/TempDir.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Notebook.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TestDriver.h"
#include "support/aLanguage.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A form whose pointer fields BuildForm fills from the table rows that name them with Field; rows
// made with Kind create controls that no field points to.
class TSampleForm : public TForm {
  public:
    explicit TSampleForm(TComponent* AOwner);

    TPanel* Panel1 = nullptr;
    TLabel* Label1 = nullptr;
    TButton* Button1 = nullptr;
    TPageControl* Pages = nullptr;
    TTabSheet* Sheet2 = nullptr;
    TNotebook* Notebook1 = nullptr;
    TPage* Win = nullptr;
    TLabel* WinLabel = nullptr;
};

// A style that rows name with Style; a label it runs on ends up with AutoSize off, which the first
// test checks.
void FixedLabel(TLabel& Label) {
    Label.SetAutoSize(false);
    Label.SetTransparent(true);
}

// clang-format off
const TFormLayout SampleLayout = {"Sample", 320, 240, {500, "Образец"_cp}, 12, {
    // name        kind                              parent       bounds                    caption                  style              help  hint
    {"Panel1",     Field<&TSampleForm::Panel1>,     "",          Bounds(0, 0, 320, 60)},
    {"Label1",     Field<&TSampleForm::Label1>,     "Panel1",    Bounds(8, 8, 120, 20),    {501, "Метка"_cp},       Style<FixedLabel>},
    {"Button1",    Field<&TSampleForm::Button1>,    "",          Bounds(8, 200, 80, 25),   {502, "OK"},             {},                30,   {503, "Подсказка"_cp}},
    {"Plain",      Kind<TLabel>,                    "",          Bounds(100, 200, 60, 20), {0, "Без номера"_cp},    Style<FixedLabel>},
    {"Pages",      Field<&TSampleForm::Pages>,      "",          Bounds(0, 60, 160, 130)},
    {"Sheet1",     Kind<TTabSheet>,                 "Pages",     {},                       {504, "Первая"_cp},      {},                40},
    {"Sheet2",     Field<&TSampleForm::Sheet2>,     "Pages",     {},                       {505, "Вторая"_cp},      {},                41},
    {"SheetButton", Kind<TButton>,                  "Sheet2",    Bounds(4, 4, 60, 25),     {0, "B"}},
    {"Notebook1",  Field<&TSampleForm::Notebook1>,  "",          Bounds(160, 60, 160, 130)},
    {"lose",       Kind<TPage>,                     "Notebook1"},
    {"win",        Field<&TSampleForm::Win>,        "Notebook1"},
    {"WinLabel",   Field<&TSampleForm::WinLabel>,   "win",       Bounds(4, 4, 100, 20),    {506, "Победа"_cp},      Style<FixedLabel>},
}};
// clang-format on

TSampleForm::TSampleForm(TComponent* AOwner) : TForm(AOwner) {
    // Every row of SampleLayout is built here, so each form the tests create already has all its
    // controls and bound pointers.
    BuildForm(*this, SampleLayout);
}

TEST(FormLayoutTest, BuildsTheControlsInTheirParentsAndBindsThePointers) {
    TTestDriver driver;
    TSampleForm* form;
    Application->CreateForm(form);

    // Name, client size, caption and help context come from the layout's head: "Sample", 320 x
    // 240, text 500's default and 12.
    EXPECT_EQ(form->Name(), "Sample");
    EXPECT_EQ(form->ClientWidth(), 320);
    EXPECT_EQ(form->ClientHeight(), 240);
    EXPECT_EQ(form->Caption(), "Образец"_cp);
    EXPECT_EQ(form->HelpContext, 12);

    ASSERT_NE(form->Label1, nullptr);
    // The driver finds a control by the form's name and the control's name joined with a dot.
    EXPECT_EQ(form->Label1, driver.Find("Sample.Label1"));
    EXPECT_EQ(form->Label1->Parent(), form->Panel1);
    EXPECT_EQ(form->Label1->Owner(), form);
    EXPECT_EQ(form->Label1->BoundsRect(), Bounds(8, 8, 120, 20));
    EXPECT_EQ(form->Label1->Caption(), "Метка"_cp);
    // Only FixedLabel turns AutoSize off, so false here shows that the row's style ran.
    EXPECT_FALSE(form->Label1->AutoSize()) << "the style ran";

    EXPECT_EQ(form->Button1->Parent(), form);
    EXPECT_EQ(form->Button1->HelpContext, 30);
    EXPECT_EQ(form->Button1->Hint, "Подсказка"_cp);
    // A Kind row binds no field, so this control is reached through the driver; its text number 0
    // still gives its caption.
    auto* plain = driver.Find<TLabel>("Sample.Plain");
    EXPECT_EQ(plain->Caption(), "Без номера"_cp);

    // Both tab sheets whose parent is Pages become its pages in table order, so Sheet2 is page 1.
    ASSERT_EQ(form->Pages->PageCount(), 2);
    EXPECT_EQ(form->Pages->Pages(1), form->Sheet2);
    EXPECT_EQ(form->Sheet2->Caption(), "Вторая"_cp);
    EXPECT_EQ(form->Sheet2->HelpContext, 41);
    EXPECT_EQ(driver.Find("Sample.SheetButton")->Parent(), form->Sheet2);

    // TPage rows under the notebook add its pages by their names, "lose" then "win", and Win
    // points at page 1.
    ASSERT_EQ(form->Notebook1->Pages().Count(), 2);
    EXPECT_EQ(form->Notebook1->Pages()[1], "win");
    EXPECT_EQ(form->Win, form->Notebook1->Page(1));
    EXPECT_EQ(form->WinLabel->Parent(), form->Win);
    form->Notebook1->SetActivePage("win");
    EXPECT_TRUE(form->Win->Visible());
    EXPECT_EQ(driver.Find("Sample.WinLabel"), form->WinLabel);
}

TEST(FormLayoutTest, AMissingParentIsRefusedByName) {
    TTestDriver driver;
    auto* form = new TForm(Application);
    // The only row names a parent that neither another row nor a field provides.
    const std::vector<TControlRow> rows = {{"Orphan", Kind<TLabel>, "Nowhere", Bounds(0, 0, 9, 9)}};
    try {
        BuildControls(*form, rows);
        FAIL() << "built without its parent";
    } catch (const EComponentError& e) {
        // The error must name the missing parent, so that a bad row can be found in the table.
        EXPECT_NE(std::string(e.what()).find("Nowhere"), std::string::npos);
    }
}

// A language file whose texts replace some of the defaults and whose font is its own.
class LocalizedForm : public ::testing::Test {
  protected:
    void SetUp() override {
        // Texts 502, 504 and 506 are left out of the file, so those defaults must survive
        // localising.
        std::ofstream(ini, std::ios::binary)
            << ("[Languages]\r\nCount=1\r\nDefault=0\r\n0=English\r\n"
                "[English]\r\nFontName=Courier New\r\nTTFFontName=Arial\r\nCharset=204\r\n"
                "500=Sample\r\n501=Label|two lines\r\n503=A hint\r\n505=Second\r\n"_cp);
        // The global language the localising and font calls in these tests rely on; TearDown
        // deletes it and sets it back to null, so later tests see no language.
        Language = new TLanguageFile(ini);
    }
    void TearDown() override {
        delete Language;
        Language = nullptr;
    }

    testing_support::TempDir dir;
    // dir is declared first, so it exists before ini is computed from it.
    const std::string ini = dir.file("game.INI");
};

TEST_F(LocalizedForm, TheLanguageReplacesNumberedTextsAndKeepsTheDefaultsOfTheOthers) {
    TTestDriver driver;
    TSampleForm* form;
    Application->CreateForm(form);
    // Localising runs on a form already built with the defaults and replaces only the texts the
    // file has.
    LocalizeForm(*form, SampleLayout);

    EXPECT_EQ(form->Caption(), "Sample");
    // The | in text 501 became CR LF.
    EXPECT_EQ(form->Label1->Caption(), "Label\r\ntwo lines");
    EXPECT_EQ(form->Button1->Caption(), "OK") << "text 502 is missing: the default stays";
    EXPECT_EQ(form->Button1->Hint, "A hint");
    EXPECT_EQ(form->Sheet2->Caption(), "Second");
    // Text number 0 is never looked up and text 506 is absent from the file, so both keep their
    // defaults.
    EXPECT_EQ(driver.Find("Sample.Plain")->Caption(), "Без номера"_cp);
    EXPECT_EQ(form->WinLabel->Caption(), "Победа"_cp);
}

TEST_F(LocalizedForm, TheLanguagesFontReachesEveryControlInsideEveryContainer) {
    TTestDriver driver;
    TSampleForm* form;
    Application->CreateForm(form);
    // The fixture's language sets FontName to Courier New; TTFFontName, Arial, is not what these
    // controls get.
    ApplyFormFont(*form);
    for (const char* name :
         {"Panel1", "Label1", "Button1", "Pages", "SheetButton", "Notebook1", "win", "WinLabel"}) {
        // The list reaches into the panel, a tab sheet and a notebook page, so the font must be
        // applied through nested containers.
        const TFont& font = driver.Find(std::string("Sample.") + name)->Font();
        EXPECT_EQ(font.Name(), "Courier New") << name;
        EXPECT_EQ(font.Charset(), RUSSIAN_CHARSET) << name;
    }
}

TEST(FormLookTest, WithoutALanguageTheFontIsTheDefaultOne) {
    TTestDriver driver;
    TSampleForm* form;
    Application->CreateForm(form);
    // Arial is set first, so the check below shows that ApplyFormFont overwrote it.
    form->WinLabel->Font().SetName("Arial");
    ApplyFormFont(*form);
    // This test sets up no language file, so the default face is applied.
    EXPECT_EQ(form->WinLabel->Font().Name(), "MS Sans Serif");
    EXPECT_TRUE(IsNormalDpi());
}

TEST(FormLookTest, OnlyAScreenOfExactly640By480MakesTheFormFillIt) {
    struct Case {
        int width, height;
        bool fills;
    };
    // 640 x 481 shows that one extra pixel is enough to leave the form as it is.
    for (const Case c : {Case{640, 480, true}, Case{800, 600, false}, Case{640, 481, false}}) {
        TTestDriver driver;
        driver.Backend().SetScreenSize(c.width, c.height);
        TSampleForm* form;
        Application->CreateForm(form);
        // A bordered form at odd bounds, so that both the border change and the move to 0, 0 can
        // be seen.
        form->SetBorderStyle(bsSingle);
        form->SetBounds(30, 40, 400, 300);
        FitSmallScreen(*form);
        if (c.fills) {
            EXPECT_EQ(form->BorderStyle(), bsNone);
            EXPECT_EQ(form->BoundsRect(), Bounds(0, 0, 640, 480));
            EXPECT_EQ(form->ClientWidth(), 640);
        } else {
            EXPECT_EQ(form->BorderStyle(), bsSingle) << c.width << "x" << c.height;
            EXPECT_EQ(form->BoundsRect(), Bounds(30, 40, 400, 300));
        }
    }
}

} // namespace
