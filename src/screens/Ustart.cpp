/*
 * The new-game screen, made of two full-size panels. Panel4 holds the settings (number of
 * countries, map size, humans, difficulty), a scrolling intro, the map preview and the buttons;
 * Panel5 is the waiting screen with the year and two progress bars. Generating a map reads the
 * sliders in GameMode 3, or keeps the current GosCount and MapSize otherwise. In GameMode 3 it
 * then shows the preview and the territory button. Any change of countries, map size or difficulty
 * hides that button again, so the choice is always made on a map generated with the settings
 * shown.
 */
#include "screens/Ustart.h"

#include "forms/FormLayout.h"
#include "forms/FormLook.h"
#include "forms/FormPictures.h"
#include "forms/FormPlacement.h"
#include "forms/Glyphs.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/UstartSave.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/RadioGroup.h"
#include "screens/FormStyles.h"
#include "screens/UrecordTable.h"
#include "screens/UselectGos.h"
#include "screens/UselectPlayer.h"
#include "screens/UstartMap.h"
#include "support/aLanguage.h"
#include "widgets/KitCtrls.h"
#include "widgets/KitSlider.h"
#include "widgets/KitSpin.h"

TStart* Start = nullptr;

namespace {

// These limits bound the sliders and fill their min and max labels; MaxCountries also bounds the
// humans.
constexpr int MinCountries = 2, MaxCountries = 20;
constexpr int MinMapSize = 50, MaxMapSize = 100;
// Drawn at (1, 1) so the 300 x 300 map sits inside the 302 x 302 preview image.
const TRect PreviewRect = Bounds(1, 1, 300, 300);

void FullPanel(TPanel& Panel) {
    Panel.SetBevelOuter(bvNone);
    Panel.SetCaption("");
}

void Value(TLabel& Label) {
    FieldLabel(Label);
    Label.Font().SetHeight(-16);
    Label.Font().SetStyle(fsBold);
}

void RightValue(TLabel& Label) {
    FieldLabel(Label);
    Label.SetAlignment(taRightJustify);
}

void CountSlider(TKitSlider& Slider) {
    Slider.SetIncrement(1);
    Slider.SetMinValue(MinCountries);
    Slider.SetMaxValue(MaxCountries);
    // The slider starts at its maximum of 20 countries.
    Slider.SetValue(MaxCountries);
}

void MapSlider(TKitSlider& Slider) {
    Slider.SetIncrement(1);
    Slider.SetMinValue(MinMapSize);
    Slider.SetMaxValue(MaxMapSize);
    Slider.SetValue(MaxMapSize);
}

void HumansEdit(TKitSpinEdit& Edit) {
    // With the editor disabled, only the arrows change the value, so it stays within MinValue and
    // MaxValue.
    Edit.EditorEnabled = false;
    Edit.MinValue = 1;
    Edit.MaxValue = MaxCountries;
    Edit.SetIntValue(1);
}

void Difficulty(TRadioGroup& Group) {
    Group.SetColor(clBtnFace);
    // Three blank items are filled with localized names by LocalizeStart; item 1 is selected by
    // default.
    for (int i = 0; i < 3; ++i)
        Group.Items().Add("");
    Group.SetItemIndex(1);
}

void Intro(TSecretPanel& Panel) {
    Panel.Cycled = true;
    Panel.SetInterval(60);
}

void Preview(TImage& Image) {
    // Hidden until a map has been generated.
    Image.SetVisible(false);
}

void Bar(TProgressBar& Bar) {
    // The maximum is set on each update by ShowProgress.
    Bar.SetMin(0);
}

// clang-format off
const TFormLayout StartLayout = {"Start", 640, 480, {2000, "Новая игра"_cp}, 8, {
    // name                  kind                                 parent    bounds                      caption                                    style
    {"Panel4",               Field<&TStart::Panel4>,              "",       Bounds(0, 0, 640, 480),     {},                                        Style<FullPanel>},
    {"Image3",               Field<&TStart::Image3>,              "Panel4", Bounds(0, 0, 640, 480),     {},                                        Style<Backdrop>},
    {"LabelGosTitle",        Field<&TStart::LabelGosTitle>,       "Panel4", Bounds(24, 20, 200, 18),    {2013, "Количество государств"_cp},        Style<FieldLabel>},
    {"LabelGosValue",        Field<&TStart::LabelGosValue>,       "Panel4", Bounds(226, 16, 30, 22),    {},                                        Style<Value>},
    {"LabelPercent",         Field<&TStart::LabelPercent>,        "Panel4", Bounds(256, 20, 40, 18),    {},                                        Style<RightValue>},
    {"KitSlider1",           Field<&TStart::KitSlider1>,          "Panel4", Bounds(20, 42, 280, 34),    {},                                        Style<CountSlider>},
    {"LabelGosMin",          Field<&TStart::LabelGosMin>,         "Panel4", Bounds(24, 78, 40, 16),     {},                                        Style<FieldLabel>},
    {"LabelGosMax",          Field<&TStart::LabelGosMax>,         "Panel4", Bounds(256, 78, 40, 16),    {},                                        Style<RightValue>},
    {"LabelMapTitle",        Field<&TStart::LabelMapTitle>,       "Panel4", Bounds(24, 108, 200, 18),   {2012, "Размер территории"_cp},            Style<FieldLabel>},
    {"LabelMapValue",        Field<&TStart::LabelMapValue>,       "Panel4", Bounds(226, 104, 40, 22),   {},                                        Style<Value>},
    {"KitSlider2",           Field<&TStart::KitSlider2>,          "Panel4", Bounds(20, 130, 280, 34),   {},                                        Style<MapSlider>},
    {"LabelMapMin",          Field<&TStart::LabelMapMin>,         "Panel4", Bounds(24, 166, 40, 16),    {},                                        Style<FieldLabel>},
    {"LabelMapMax",          Field<&TStart::LabelMapMax>,         "Panel4", Bounds(256, 166, 40, 16),   {},                                        Style<RightValue>},
    {"LabelHumans",          Field<&TStart::LabelHumans>,         "Panel4", Bounds(24, 196, 180, 34),   {2014, "Количество людей\rна карте:"_cp},  Style<FieldLabel>},
    {"KitSpinEdit1",         Field<&TStart::KitSpinEdit1>,        "Panel4", Bounds(226, 200, 60, 24),   {},                                        Style<HumansEdit>},
    {"LabelDiffTitle",       Field<&TStart::LabelDiffTitle>,      "Panel4", Bounds(24, 244, 180, 18),   {2015, "Сложность игры:"_cp},              Style<FieldLabel>},
    {"LabelDiffDigit",       Field<&TStart::LabelDiffDigit>,      "Panel4", Bounds(226, 240, 30, 22),   {},                                        Style<Value>},
    {"RadioGroupDiffLevel",  Field<&TStart::RadioGroupDiffLevel>, "Panel4", Bounds(24, 266, 272, 84),   {},                                        Style<Difficulty>},
    {"LabelDiffName",        Field<&TStart::LabelDiffName>,       "Panel4", Bounds(24, 354, 272, 18),   {},                                        Style<FieldLabel>},
    {"SecretPanel1",         Field<&TStart::SecretPanel1>,        "Panel4", Bounds(24, 380, 272, 84),   {},                                        Style<Intro>},
    {"LabelMap",             Field<&TStart::LabelMap>,            "Panel4", Bounds(320, 16, 302, 18),   {2005, "Карта"_cp},                        Style<Centred>},
    {"Image1",               Field<&TStart::Image1>,              "Panel4", Bounds(320, 38, 302, 302),  {},                                        Style<Preview>},
    {"KitSpeedButton1",      Field<&TStart::KitSpeedButton1>,     "Panel4", Bounds(320, 356, 148, 48),  {2001, "Генерация\rновой карты"_cp},       Style<DialogButton>},
    {"KitSpeedButton2",      Field<&TStart::KitSpeedButton2>,     "Panel4", Bounds(474, 356, 148, 48),  {2002, "Выбор\rтерритории"_cp},            Style<HiddenDialogButton>},
    {"SpeedButton4",         Field<&TStart::SpeedButton4>,        "Panel4", Bounds(320, 414, 148, 48),  {2004, "Помощь"_cp},                       Style<DialogButton>},
    {"SpeedButton3",         Field<&TStart::SpeedButton3>,        "Panel4", Bounds(474, 414, 148, 48),  {2003, "Выход"_cp},                        Style<DialogButton>},
    {"Panel5",               Field<&TStart::Panel5>,              "",       Bounds(0, 0, 640, 480),     {},                                        Style<FullPanel>},
    {"Image2",               Field<&TStart::Image2>,              "Panel5", Bounds(0, 0, 640, 480),     {},                                        Style<Backdrop>},
    {"LabelWait",            Field<&TStart::LabelWait>,           "Panel5", Bounds(20, 110, 600, 44),   {2016, "Пожалуйста подождите..."_cp},      Style<Headline>},
    {"LabelYear",            Field<&TStart::LabelYear>,           "Panel5", Bounds(20, 166, 600, 30),   {},                                        Style<Title>},
    {"LabelComputers",       Field<&TStart::LabelComputers>,      "Panel5", Bounds(120, 230, 400, 18),  {2017, "Ходят компьютерные игроки"_cp},    Style<FieldLabel>},
    {"ProgressBar2",         Field<&TStart::ProgressBar2>,        "Panel5", Bounds(120, 252, 400, 20),  {},                                        Style<Bar>},
    {"LabelBattles",         Field<&TStart::LabelBattles>,        "Panel5", Bounds(120, 296, 400, 18),  {2018, "Просчитываются сражения"_cp},      Style<FieldLabel>},
    {"ProgressBar1",         Field<&TStart::ProgressBar1>,        "Panel5", Bounds(120, 318, 400, 20),  {},                                        Style<Bar>},
}};
// clang-format on

const TLayoutText DifficultyItems[] = {
    {2006, "Тренировка"_cp}, {2007, "Нормальный"_cp}, {2008, "Эксперт"_cp}};
// Indexed by the difficulty level 0 .. 2, like DifficultyItems.
const TLayoutText DifficultyDigits[] = {{2009, "1"}, {2010, "2"}, {2011, "3"}};

} // namespace

TStart::TStart(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsSingle);
    BuildForm(*this, StartLayout);
    // Both panels cover the whole form; bringing Panel4 forward shows the settings rather than the
    // waiting screen.
    Panel4->BringToFront();
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName("OpenDialog1");
    OnCreate = [this](TObject*) { FormCreate(); };
    OnShow = [](TObject*) { HideCurrentForm(); };
    OnActivate = [this](TObject*) { FormActivate(); };
    // Stops the intro's scrolling when the form closes.
    OnClose = [this](TObject*, TCloseAction&) { SecretPanel1->SetActive(false); };
    KitSlider1->OnChange = [this](TObject*) { KitSlider1Change(); };
    KitSlider2->OnChange = [this](TObject*) { KitSlider2Change(); };
    KitSpinEdit1->OnChange = [this](TObject*) { KitSpinEdit1Change(); };
    KitSpeedButton1->OnClick = [this](TObject*) { KitSpeedButton1Click(); };
    KitSpeedButton2->OnClick = [this](TObject*) { KitSpeedButton2Click(); };
    RadioGroupDiffLevel->OnClick = [this](TObject*) { RadioGroupDiffLevelClick(); };
    SpeedButton3->OnClick = [this](TObject*) { Close(); };
    SpeedButton4->OnClick = [](TObject*) { Application->HelpContext(8); };
}

void TStart::FormCreate() {
    LocalizeStart(*this);
    LoadStartGlyphs(*this);
    // Close() is requested when DimDatFailed is set; the captions below are still filled.
    if (DimDatFailed) Close();
    LabelGosMin->SetCaption(IntToStr(MinCountries));
    LabelGosMax->SetCaption(IntToStr(MaxCountries));
    // Runs the change handler once so the value labels and the humans' maximum match the slider's
    // starting value.
    KitSlider1Change();
    LabelMapMin->SetCaption(IntToStr(MinMapSize));
    LabelMapMax->SetCaption(IntToStr(MaxMapSize));
    KitSlider2Change();
}

void TStart::FormActivate() {
    // Each activation drops the previous preview and territory button, so a new map must be
    // generated first.
    Image1->Hide();
    KitSpeedButton2->Hide();
}

void TStart::KitSlider1Change() {
    const int count = KitSlider1->Value();
    LabelGosValue->SetCaption(IntToStr(count));
    // Each country counts for 5 %: 20 countries show "100 %", 2 show "10 %".
    LabelPercent->SetCaption(IntToStr(5 * count) + " %");
    // The number of humans goes back to 1 whenever the number of countries changes.
    KitSpinEdit1->SetIntValue(1);
    // The humans stay within the countries even when the value was 1 already.
    KitSpinEdit1Change();
    // The map shown no longer matches the settings, so the territory choice is withdrawn.
    KitSpeedButton2->Hide();
}

void TStart::KitSlider2Change() {
    LabelMapValue->SetCaption(IntToStr(KitSlider2->Value()));
    KitSpeedButton2->Hide();
}

void TStart::KitSpinEdit1Change() {
    // Only the maximum is moved; the value is kept within it because KitSlider1Change resets it to
    // 1 first.
    KitSpinEdit1->MaxValue = KitSlider1->Value();
}

void TStart::RadioGroupDiffLevelClick() {
    SetDifficulty(*this);
    KitSpeedButton2->Hide();
}

void TStart::KitSpeedButton1Click() {
    // Starts from LobbyOptions and overrides only the country count and map size.
    TNewGameOptions options = LobbyOptions;
    if (GameMode == 3) {
        // Buttons and preview are hidden and text 3108 shown during generation. The repaint makes
        // that visible before NewGame runs.
        KitSpeedButton1->Hide();
        KitSpeedButton2->Hide();
        Image1->Hide();
        LabelMap->SetCaption(LangText(3108, ""));
        Panel4->Repaint();
        // Slider ranges of 2 .. 20 and 50 .. 100 fit in uint8_t.
        options.GosCount = uint8_t(KitSlider1->Value());
        options.MapSize = uint8_t(KitSlider2->Value());
    } else {
        options.GosCount = GosCount;
        options.MapSize = MapSize;
    }
    MapResult = NewGame(options, OnMapTry);
    // Outside GameMode 3 no preview or territory choice follows.
    if (GameMode != 3) return;
    LabelMap->SetCaption(LangText(2005, "Карта"_cp));
    PaintMapOverview(*Image1->Canvas(), PreviewRect);
    Image1->Show();
    KitSpeedButton1->Show();
    KitSpeedButton2->Show();
}

// Each human in turn picks a country in the choice window, the computer takes the others,
// and the game starts; a refused territory ends the choice and a new map is needed.
void TStart::KitSpeedButton2Click() {
    Image1->Hide();
    // Draws the new map into the choice window before the first human sees it.
    SelectGos->Button1->Click();
    // The callback runs once per human: it places the windows, shows the player notice when there
    // are several humans, and returns false when the territory is refused, which ends the seating.
    const bool seated = TakeSeats(uint8_t(KitSpinEdit1->GetIntValue()), [this](uint8_t) {
        PlaceForms(this);
        if (HumanPlayers > 1) {
            SelectPlayer->ShowModal();
            PlaceForms(SelectPlayer);
        }
        return SelectGos->ShowModal() != ChoiceRefused;
    });
    // Hidden whether or not seating succeeded, so the same map cannot be chosen from twice.
    KitSpeedButton2->Hide();
    PlaceForms(SelectGos);
    Show();
    if (seated) PlaySeatedGame();
}

void TStart::ShowProgress(TGameProgress Phase, int Position, int Max) {
    // Battles go to ProgressBar1; every other phase goes to ProgressBar2.
    TProgressBar& bar = Phase == TGameProgress::Battles ? *ProgressBar1 : *ProgressBar2;
    // The maximum is set before the position, so a position above the old maximum is not cut to
    // it.
    bar.SetMax(Max);
    bar.SetPosition(Position);
    bar.Show();
    // Update repaints at once, because the caller keeps running without returning to the message
    // loop.
    bar.Update();
}

void TStart::ShowYear(const std::string& Text) {
    LabelYear->SetCaption(Text);
    // The repaint makes the year visible on the waiting panel right away.
    Panel5->Repaint();
}

void TStart::EndGame(bool OfferHallOfFame) {
    Hide();
    // The hall of fame is reached by clicking its button on the record table.
    if (OfferHallOfFame) RecordTable->SpeedButton6->Click();
    Show();
    // Brings the settings panel back over the waiting panel before the form closes.
    Panel4->BringToFront();
    PlaceForms(this);
    Close();
}

void LocalizeStart(TStart& Form) {
    FitSmallScreen(Form);
    LocalizeForm(Form, StartLayout);
    for (int i = 0; i < 3; ++i)
        Form.RadioGroupDiffLevel->Items().SetStrings(i, LayoutText(DifficultyItems[i]));
    LoadLanguagePicture(*Form.Image2, 4);
    // Without a language the intro lines are left as they are, and the tactic data is loaded with
    // an empty file name.
    if (Language) Language->LoadIntro(0, Form.SecretPanel1->Lines());
    Form.OpenDialog1->InitialDir = ExeDir();
    Form.OpenDialog1->Title = LangText(2020, "");
    Form.OpenDialog1->Filter = SavedGameFilter();
    LoadTacticData(Language ? Language->ReadDataFileName() : std::string());
    LoadLanguagePicture(*Form.Image3, 5);
    ApplyFormFont(Form);
}

void LoadStartGlyphs(TStart& Form) {
    LoadGlyph(*Form.KitSpeedButton1, 18);
    LoadGlyph(*Form.KitSpeedButton2, 19);
    LoadGlyph(*Form.SpeedButton3, 20);
    LoadGlyph(*Form.SpeedButton4, 21);
}

void SetDifficulty(TStart& Form) {
    int level = Form.RadioGroupDiffLevel->ItemIndex();
    // An index outside 0 .. 2, such as -1 with nothing selected, counts as level 0.
    if (level < 0 || level > 2) level = 0;
    SetDiffLevel(level);
    // The name label shows MesText as it stands after SetDiffLevel.
    Form.LabelDiffName->SetCaption(MesText);
    // Level 2 pins the map size to its maximum and locks the slider there.
    if (level == 2) Form.KitSlider2->SetValue(Form.KitSlider2->MaxValue());
    Form.KitSlider2->SetEnabled(level != 2);
    // A difficulty must be chosen before the generate button is offered again.
    Form.KitSpeedButton1->Show();
    Form.LabelDiffDigit->SetCaption(LayoutText(DifficultyDigits[level]));
}
