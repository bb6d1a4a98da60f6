/*
 * Builds the preferences dialog from a layout table, pairs each check box with a bool of the
 * preference model through a table of member pointers, and carries the values to the other windows
 * and globals. At creation it reads the INI file into a fresh model and shows that model in the
 * controls, which copies it into PreferenceModel; it applies the model only when the read
 * succeeded. From then on every control change updates PreferenceModel at once. SaveToFile writes
 * that model, ApplyAll reflects it onto the main, connect, start and select windows, and a
 * language change relocalizes every created window.
 */
#include "screens/Upreference.h"

#include "forms/FormLayout.h"
#include "forms/FormLook.h"
#include "forms/Glyphs.h"
#include "game/UpreferenceModel.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/UstartReplay.h"
#include "net/InternetUtil.h"
#include "net/NetChat.h"
#include "net/uConnect.h"
#include "net/uMultiPlayer.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text1251.h"
#include "platform/rtl/VCLUtilsFiles.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "screens/FormStyles.h"
#include "screens/Ugraph.h"
#include "screens/Umain.h"
#include "screens/Uproc.h"
#include "screens/UrecordTable.h"
#include "screens/UselectGos.h"
#include "screens/UselectMan.h"
#include "screens/UselectPlayer.h"
#include "screens/Ustart.h"
#include "screens/Utavrion.h"
#include "screens/uDopInfo.h"
#include "support/aFileFaults.h"
#include "support/aLanguage.h"
#include "widgets/KitCtrls.h"
#include "widgets/ToolEdit.h"

#include <functional>
#include <initializer_list>

TPreference* Preference = nullptr;

namespace {

// Used for the chat log's time stamp when the INI file has none.
inline constexpr char DefaultTimeStamp[] = "yyyy.mm.dd hh:nn:ss";

// Each check box and the model's field it stands for.
struct TBox {
    // The form member holding the box, reached on each instance with this->*.
    TCheckBox* TPreference::*Control;
    // The model flag the box mirrors; this one pair serves the click wiring, ShowModel and
    // CheckBoxClick.
    bool TPreferenceModel::*Value;
};
// Thirteen boxes, CheckBoxScroll among them; ShowModel sets and fires them in this order.
constexpr TBox Boxes[] = {
    {&TPreference::CheckBox4, &TPreferenceModel::CheckBox4},
    {&TPreference::CheckBox1, &TPreferenceModel::CheckBox1},
    {&TPreference::CheckBox2, &TPreferenceModel::CheckBox2},
    {&TPreference::CheckBox3, &TPreferenceModel::CheckBox3},
    {&TPreference::CheckBoxScroll, &TPreferenceModel::CheckBoxScroll},
    {&TPreference::CheckBox5, &TPreferenceModel::CheckBox5},
    {&TPreference::CheckBox6, &TPreferenceModel::CheckBox6},
    {&TPreference::CheckBox8, &TPreferenceModel::CheckBox8},
    {&TPreference::CheckBox9, &TPreferenceModel::CheckBox9},
    {&TPreference::CheckBox10, &TPreferenceModel::CheckBox10},
    {&TPreference::CheckBox11, &TPreferenceModel::CheckBox11},
    {&TPreference::CheckBox7, &TPreferenceModel::CheckBox7},
    {&TPreference::CheckBox12, &TPreferenceModel::CheckBox12},
};

// Pick-only, so the box's text is always one of its items.
void PickList(TComboBox& Box) {
    Box.SetStyle(csDropDownList);
}

// Starts disabled; AllowRuleChanges switches it along with the rule controls.
void ServerPanel(TPanel& Panel) {
    Panel.SetBevelOuter(bvLowered);
    Panel.SetEnabled(false);
}

void ChatFile(TFilenameEdit& Edit) {
    Edit.SetFilter("Все файлы (*.*)|*.*|Обычный текст (*.txt)|*.txt"_cp);
    // Filter index 2 picks the *.txt pair of the filter string as the default.
    Edit.SetFilterIndex(2);
    Edit.SetNumGlyphs(1);
}

// clang-format off
const TFormLayout PreferenceLayout = {"Preference", 415, 441, {4000, "Настройка"_cp}, 18, {
    // name             kind                                 parent    bounds                     caption                 style
    {"Label1",          Field<&TPreference::Label1>,         "",       Bounds(10, 13, 64, 16),    {4008, "Язык"_cp}},
    {"ComboBox1",       Field<&TPreference::ComboBox1>,      "",       Bounds(80, 10, 190, 21),   {},                     Style<PickList>  },
    {"CheckBox4",       Field<&TPreference::CheckBox4>,      "",       Bounds(10, 40, 395, 18),   {4003, "Музыка"_cp}},
    {"CheckBox1",       Field<&TPreference::CheckBox1>,      "",       Bounds(10, 60, 395, 18),   {4004, "Не показывать окно выбора игрока. Работает только для 1 человека."_cp}},
    {"CheckBox2",       Field<&TPreference::CheckBox2>,      "",       Bounds(10, 80, 395, 18),   {4005, "Спрятать графические элементы. Для медленных компьютеров."_cp}},
    {"CheckBox3",       Field<&TPreference::CheckBox3>,      "",       Bounds(10, 100, 395, 18),  {4006, "Показать всплывающие подсказки. Для начинающих."_cp}},
    {"CheckBoxScroll",  Field<&TPreference::CheckBoxScroll>, "",       Bounds(10, 120, 395, 18),  {4007, "Показывать скроллинг текста с помощью"_cp}},
    {"CheckBox5",       Field<&TPreference::CheckBox5>,      "",       Bounds(10, 140, 395, 18),  {4009, ""}},
    {"CheckBox6",       Field<&TPreference::CheckBox6>,      "",       Bounds(10, 160, 395, 18),  {4010, ""}},
    {"CheckBox8",       Field<&TPreference::CheckBox8>,      "",       Bounds(10, 180, 395, 18),  {4015, ""}},
    {"CheckBox11",      Field<&TPreference::CheckBox11>,     "",       Bounds(10, 200, 395, 18),  {4019, ""}},
    {"CheckBox7",       Field<&TPreference::CheckBox7>,      "",       Bounds(10, 220, 395, 18),  {4023, ""}},
    {"CheckBox12",      Field<&TPreference::CheckBox12>,     "",       Bounds(10, 240, 395, 18),  {4024, ""}},
    {"CheckBox10",      Field<&TPreference::CheckBox10>,     "",       Bounds(10, 260, 395, 18),  {4018, ""},             Style<Hidden>},
    {"CheckBox9",       Field<&TPreference::CheckBox9>,      "",       Bounds(10, 264, 395, 18),  {4016, ""}},
    {"FilenameEdit1",   Field<&TPreference::FilenameEdit1>,  "",       Bounds(28, 285, 377, 21),  {},                     Style<ChatFile>},
    {"Panel1",          Field<&TPreference::Panel1>,         "",       Bounds(5, 316, 405, 80),   {},                     Style<ServerPanel>},
    {"Label2",          Field<&TPreference::Label2>,         "Panel1", Bounds(8, 6, 389, 16),     {4011, ""}},
    {"ComboBox2",       Field<&TPreference::ComboBox2>,      "Panel1", Bounds(8, 24, 389, 21),    {},                     Style<PickList>},
    {"Edit1",           Field<&TPreference::Edit1>,          "Panel1", Bounds(8, 51, 219, 21)},
    {"ButtonAdd",       Field<&TPreference::ButtonAdd>,      "Panel1", Bounds(233, 49, 80, 25),   {4020, ""},             Style<GlyphLeft>},
    {"ButtonDelete",    Field<&TPreference::ButtonDelete>,   "Panel1", Bounds(317, 49, 80, 25),   {4021, ""},             Style<GlyphLeft>},
    {"SpeedButton2",    Field<&TPreference::SpeedButton2>,   "",       Bounds(190, 404, 105, 30), {4001, "Применить"_cp},  Style<GlyphLeft>},
    {"SpeedButton1",    Field<&TPreference::SpeedButton1>,   "",       Bounds(300, 404, 105, 30), {4002, "Закрыть"_cp},    Style<GlyphLeft>},
}};
// clang-format on

// Runs Action on each named control of the form that exists.
void ForControls(TForm* Form, std::initializer_list<const char*> Names,
                 const std::function<void(TControl&)>& Action) {
    // A window not yet created is skipped.
    if (!Form) return;
    // A name the window lacks is skipped as well, so a missing control is never an error.
    for (const char* name : Names)
        if (TControl* c = FindFormControl(*Form, name)) Action(*c);
}

} // namespace

std::string PreferenceFileName() {
    return Language ? Language->FileName : ExeDir() + DefaultIniFileName();
}

TPreference::TPreference(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsDialog);
    Position = poMainFormCenter;
    // Built before the handlers are set, since the handlers dereference the members the layout
    // fills.
    BuildForm(*this, PreferenceLayout);
    OnCreate = [this](TObject*) { FormCreate(); };
    for (const TBox& box : Boxes) {
        TCheckBox* control = this->*box.Control;
        // Capturing the box lets one handler serve every box in the table.
        control->OnClick = [this, control](TObject*) { CheckBoxClick(control); };
    }
    FilenameEdit1->OnChange = [this](TObject*) { FilenameEdit1Change(); };
    ComboBox1->OnChange = [this](TObject*) { ComboBox1Change(); };
    // Changes to the server box go straight into the model's server list.
    ComboBox2->OnChange = [this](TObject*) { ServersChanged(); };
    ButtonAdd->OnClick = [this](TObject*) { ButtonAddClick(); };
    ButtonDelete->OnClick = [this](TObject*) { ButtonDeleteClick(); };
    SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };
    // Closing neither saves nor applies; ticked boxes have already reached the model.
    SpeedButton1->OnClick = [this](TObject*) { Close(); };
}

void TPreference::FormCreate() {
    LocalizePreference(*this);
    LoadPreferenceGlyphs(*this);
    if (Language) {
        ComboBox1->Items().Assign(Language->Titles);
        ComboBox1->SetItemIndex(Language->Index);
    }
    const std::string file = PreferenceFileName();
    // The time-stamp format is read from the INI file directly, not through the model.
    ChatLog.TimeStamp = TIniFile(file).ReadString("Preferences", "TimeStamp", DefaultTimeStamp);
    TPreferenceModel model;
    const bool read = ReadPreferences(file, model);
    // Shown even when the read fails, so the controls and PreferenceModel always match; the model
    // is applied only after a good read.
    ShowModel(model);
    if (read) ApplyAll();
}

void TPreference::ShowModel(const TPreferenceModel& Model) {
    for (const TBox& box : Boxes) {
        (this->*box.Control)->SetChecked(Model.*box.Value);
        // The click event runs only on a change: the model takes the value either way.
        CheckBoxClick(this->*box.Control);
    }
    ComboBox2->Items().Clear();
    // The list is rebuilt from the model, then ServersChanged copies the list and its index back
    // into PreferenceModel.
    for (const std::string& server : Model.ComboBox2)
        ComboBox2->Items().Add(server);
    ComboBox2->SetItemIndex(Model.ComboBox2Index);
    ServersChanged();
    try {
        FilenameEdit1->SetFileName(Model.FilenameEdit1);
    } catch (const EComboEditError&) {
        // A name the edit rejects falls back to the default chat file, expanded to a full path.
        FilenameEdit1->SetFileName(ExpandFileName(DefaultChatFileName));
    }
    // Copies whichever name ended up in the edit into the model and the chat log.
    FilenameEdit1Change();
}

void TPreference::CheckBoxClick(TCheckBox* Box) {
    const bool on = Box->Checked();
    // A linear search of the table finds the model field of the clicked box.
    for (const TBox& box : Boxes)
        if (this->*box.Control == Box) PreferenceModel.*box.Value = on;
    // These boxes also set a global or the chat log at once, without waiting for the apply button.
    if (Box == CheckBox9) {
        FilenameEdit1->SetEnabled(on);
        ChatLog.SaveChat = on;
    } else if (Box == CheckBox11) {
        GivePopOnDestroy = on;
    } else if (Box == CheckBox7) {
        AdvancedAI = on;
    } else if (Box == CheckBox12) {
        ReplayExport = on;
    }
}

void TPreference::FilenameEdit1Change() {
    PreferenceModel.FilenameEdit1 = FilenameEdit1->FileName();
    // The chat log follows the edit at once, before any save.
    ChatLog.ChatFileName = PreferenceModel.FilenameEdit1;
}

void TPreference::ServersChanged() {
    // Rebuilt in full on every change, so the model's list matches the box item for item.
    PreferenceModel.ComboBox2.clear();
    for (int i = 0; i < ComboBox2->Items().Count(); ++i)
        PreferenceModel.ComboBox2.push_back(ComboBox2->Items()[i]);
    PreferenceModel.ComboBox2Index = ComboBox2->ItemIndex();
}

// The language is switched for this run even when the INI file cannot keep the choice; the
// player is told so in the language chosen.
void TPreference::ComboBox1Change() {
    if (!Language) return;
    TFileFault unsaved = TFileFault::None;
    try {
        Language->SetLanguage(ComboBox1->ItemIndex());
    } catch (const EFileError& e) {
        unsaved = WriteFaultOf(e);
    }
    LocalizeWindows();
    if (unsaved != TFileFault::None) ShowNotSaved(unsaved);
}

void TPreference::ButtonAddClick() {
    // An empty entry is never added; a repeated one is.
    if (Edit1->Text().empty()) return;
    ComboBox2->Items().Add(Edit1->Text());
    // The new server becomes the selection.
    ComboBox2->SetItemIndex(ComboBox2->Items().Count() - 1);
    ServersChanged();
}

void TPreference::ButtonDeleteClick() {
    const int selected = ComboBox2->ItemIndex();
    // The last server is never deleted, and nothing is deleted while there is no selection.
    if (ComboBox2->Items().Count() <= 1 || selected < 0) return;
    // Text 4022 gets the server's name in place of its %s.
    const std::string question =
        FormatSafe(LangText(4022, ""), "%s", {ComboBox2->Items()[selected]});
    if (MessageDlg(question, mtConfirmation, mbYes | mbNo, 0) != mrYes) return;
    ComboBox2->Items().Delete(selected);
    // After a deletion the first server is selected.
    ComboBox2->SetItemIndex(0);
    ServersChanged();
}

bool TPreference::SaveToFile() {
    try {
        WritePreferences(PreferenceFileName(), PreferenceModel);
        return true;
    } catch (const Exception& e) {
        ShowNotSaved(WriteFaultOf(e));
        return false;
    }
}

void TPreference::ShowNotSaved(TFileFault Fault) {
    ShowMessage(FileFaultMessage(3417, "Настройки не сохранены."_cp, PreferenceFileName(), Fault));
}

void TPreference::ApplyAll() {
    const TPreferenceModel& m = PreferenceModel;
    // Music changes only while the title window exists.
    if (TitleForm) ApplyMusic(*TitleForm, m.CheckBox4);
    // The decorative pictures.
    ForControls(Main, {"Image1", "Image2", "Image3", "Image4", "Image5", "Image7"},
                [&](TControl& c) { c.SetVisible(!m.CheckBox2); });
    // The same box hides one picture on each of these windows.
    ForControls(Connect, {"Image2"}, [&](TControl& c) { c.SetVisible(!m.CheckBox2); });
    ForControls(Start, {"Image3"}, [&](TControl& c) { c.SetVisible(!m.CheckBox2); });
    ForControls(SelectGos, {"Image2"}, [&](TControl& c) { c.SetVisible(!m.CheckBox2); });
    // CheckBox3 switches tooltips for the main window's panels and buttons.
    ForControls(Main,
                {"Panel14", "Panel15", "Panel16", "Panel17", "Panel18", "Panel19", "Panel20",
                 "BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "SpeedButton4", "SpeedButton6",
                 "ShowGraph"},
                [&](TControl& c) { c.SetShowHint(m.CheckBox3); });
    // The remaining values go to globals; GivePopOnDestroy, AdvancedAI and ReplayExport were also
    // set on each click.
    LeagueUrl = m.LeagueServer();
    RememberPage = m.CheckBox8;
    GivePopOnDestroy = m.CheckBox11;
    AdvancedAI = m.CheckBox7;
    ReplayExport = m.CheckBox12;
}

void TPreference::SpeedButton2Click() {
    // A failed save keeps the window open and applies nothing.
    if (!SaveToFile()) return;
    ApplyAll();
    // mrOk ends the modal showing.
    SetModalResult(mrOk);
}

void AllowRuleChanges(TPreference& Form, bool Allow) {
    // Each pointer is dereferenced, so the form must already be built.
    for (TControl* c : std::initializer_list<TControl*>{
             Form.ComboBox1, Form.CheckBox10, Form.CheckBox11, Form.CheckBox7, Form.Panel1})
        c->SetEnabled(Allow);
}

void LocalizePreference(TPreference& Form) {
    LocalizeForm(Form, PreferenceLayout);
    // The file dialog's title is set apart from the layout's captions.
    Form.FilenameEdit1->SetDialogTitle(LangText(4017, ""));
    // The font comes last, after every caption is in place.
    ApplyFormFont(Form);
}

void LoadPreferenceGlyphs(TPreference& Form) {
    LoadGlyph(*Form.SpeedButton1, 13);
    LoadGlyph(*Form.SpeedButton2, 30);
    LoadGlyph(*Form.ButtonAdd, 33);
    LoadGlyph(*Form.ButtonDelete, 34);
}

// The windows' caption routines in the order of a language change.
void LocalizeWindows() {
    // Each window is localized only once it has been created; the preferences window is among
    // them.
    if (TitleForm) LocalizeTitleForm(*TitleForm);
    if (Start) LocalizeStart(*Start);
    if (SelectPlayer) LocalizeSelectPlayer(*SelectPlayer);
    if (SelectGos) LocalizeSelectGos(*SelectGos);
    if (Main) Main->Localize();
    if (SelectMan) LocalizeSelectMan(*SelectMan);
    if (Proc) LocalizeProc(*Proc);
    if (Graph) LocalizeGraph(*Graph);
    if (Preference) LocalizePreference(*Preference);
    if (RecordTable) LocalizeRecordTable(*RecordTable);
    if (MultiPlayer) MultiPlayer->SetLanguageTexts();
    if (Connect) Connect->SetLanguageTexts();
    if (DopInfo) LocalizeDopInfo(*DopInfo);
}

void ApplyMusic(TTitleMusic& Music, bool On) {
    // Compared as booleans, so any nonzero MusicOn counts as on, and an unchanged setting restarts
    // nothing.
    if ((Music.MusicOn != 0) == On) return;
    Music.MusicOn = On;
    StopMusic(Music);
    PlayNextTrack(Music);
}
