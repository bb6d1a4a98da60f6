/*
 * Shows the hall of fame. A fixed layout supplies the title, header panel and buttons. TableRows
 * adds the header labels, eight row panels, their rank labels and cells, and the constructor finds
 * the cells by name into Cells. The table's operations are hidden buttons whose handlers call one
 * another with Click(). Each showing reads the file and then fills the cells. Clearing confirms,
 * writes the default table, reads it back and shows it. Read and write faults are reported with
 * ShowMessage and never thrown out of the window.
 */
#include "screens/UrecordTable.h"

#include "forms/FormLayout.h"
#include "forms/FormLook.h"
#include "forms/FormPlacement.h"
#include "forms/Glyphs.h"
#include "game/Uproc.h"
#include "platform/media/WebPage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "support/aFileFaults.h"
#include "support/aLanguage.h"
#include "widgets/KitCtrls.h"

#include <vector>

TRecordTable* RecordTable = nullptr;

namespace {

// Used when no language is loaded or it has no "HallOfFame" key in section "Urls".
inline constexpr char DefaultHallOfFameUrl[] = "http://localhost:8080/halloffame.html";

void Title(TKitLabel& Label) {
    Label.SetAutoSize(false);
    Label.SetAlignment(taCenter);
    Label.SetTransparent(true);
    Label.Font().SetHeight(-30);
    Label.Font().SetStyle(fsBold);
    Label.Font().SetColor(TColor(0x00307080));
    Label.SetShadowColor(clWhite);
    Label.SetShadowSize(2);
}

void RowPanel(TPanel& Panel) {
    Panel.SetBevelOuter(bvLowered);
}

// Entry 8's row: a ranking row with its own colour to set the last game apart.
void LastGamePanel(TPanel& Panel) {
    RowPanel(Panel);
    Panel.SetColor(TColor(0x00E0F0F0));
}

void HeaderPanel(TPanel& Panel) {
    Panel.SetBevelOuter(bvNone);
}

void Cell(TLabel& Label) {
    Label.SetAutoSize(false);
    Label.SetLayout(tlCenter);
    Label.SetAlignment(taCenter);
    Label.SetTransparent(true);
}

// The ruler's name as the player typed it, "&" included.
void NameCell(TLabel& Label) {
    Cell(Label);
    Label.SetShowAccelChar(false);
    Label.SetAlignment(taLeftJustify);
    Label.Font().SetStyle(fsBold);
}

void RankCell(TLabel& Label) {
    Cell(Label);
    Label.Font().SetStyle(fsBold);
    Label.Font().SetColor(clMaroon);
}

// Header texts wrap so longer column names fit the 38-pixel header height.
void HeaderCell(TLabel& Label) {
    Cell(Label);
    Label.SetWordWrap(true);
    Label.Font().SetStyle(fsBold);
}

void LastGameCaption(TLabel& Label) {
    Label.Font().SetStyle(fsBold);
}

void ToolButton(TKitSpeedButton& Button) {
    Button.SetLayout(blGlyphLeft);
}

// The operation buttons are never shown; Click() still runs their handlers, which is how FormShow
// and SpeedButton4Click chain them.
void HiddenButton(TButton& Button) {
    Button.SetVisible(false);
}

// The columns of a row: name, score, countries, destroyed, year, science sum, saves, check
// code, each with its place in the row and its header text; the rank number stands left of
// them.
struct TColumn {
    // Name builds the cell names ("Score1" .. "Score8") and the header name; Left and Width place
    // the cell inside its row panel; Header is the header's text id.
    const char* Name;
    int Left;
    int Width;
    int Header;
};
// Each column starts 2 pixels after the last one ends: Name ends at 34 + 120 = 154 and Score
// starts at 156. Code ends at 536 + 84 = 620, inside the 624-pixel row, and the rank label at 2 ..
// 32 fits left of Name.
constexpr TColumn Columns[8] = {
    {"Name", 34, 120, 6004},      {"Score", 156, 62, 6005}, {"Countries", 220, 50, 6006},
    {"Destroyed", 272, 80, 6007}, {"Year", 354, 44, 6008},  {"Science", 400, 52, 6009},
    {"Saves", 454, 80, 6010},     {"Code", 536, 84, 6011},
};
constexpr int RowLeft = 8;
constexpr int RowWidth = 624;
constexpr int RowHeight = 30;
constexpr int RankWidth = 30;

// The panel of entry i (0 .. 7) and where it stands.
constexpr TControlKind RowKinds[HallEntries] = {
    Field<&TRecordTable::Panel1>, Field<&TRecordTable::Panel2>, Field<&TRecordTable::Panel3>,
    Field<&TRecordTable::Panel4>, Field<&TRecordTable::Panel5>, Field<&TRecordTable::Panel6>,
    Field<&TRecordTable::Panel7>, Field<&TRecordTable::Panel9>,
};
// Must match RowKinds index by index; entry 8's panel is named "Panel9", and cells refer to their
// panel by this name.
const char* const RowNames[HallEntries] = {"Panel1", "Panel2", "Panel3", "Panel4",
                                           "Panel5", "Panel6", "Panel7", "Panel9"};
// Ranking rows stand 32 pixels apart from 108: i = 6 gives 300, ending at 330. Entry 8 sits at
// 370, below the "last game" caption at 350 .. 366.
int RowTop(int i) {
    return i < 7 ? 108 + 32 * i : 370;
}

// One-based entry number: CellName(1, 0) is "Score1". The constructor looks cells up by this same
// name, so the two must agree.
std::string CellName(int Column, int Entry) {
    return Columns[Column].Name + std::to_string(Entry + 1);
}

// clang-format off
const TFormLayout RecordLayout = {"RecordTable", 640, 480, {6000, ""}, 17, {
    // name              kind                                 parent  bounds                    caption          style
    {"KitLabel1",        Field<&TRecordTable::KitLabel1>,     "",     Bounds(0, 14, 640, 44),   {6001, ""},      Style<Title>},
    {"HeaderPanel",      Kind<TPanel>,                        "",     Bounds(RowLeft, 66, RowWidth, 38), {},     Style<HeaderPanel>},
    {"Label75",          Field<&TRecordTable::Label75>,       "",     Bounds(RowLeft + 4, 350, 300, 16), {6012, ""}, Style<LastGameCaption>},
    {"KitSpeedButton1",  Field<&TRecordTable::KitSpeedButton1>, "",   Bounds(8, 424, 150, 40),  {6015, ""},      Style<ToolButton>},
    {"KitSpeedButton2",  Field<&TRecordTable::KitSpeedButton2>, "",   Bounds(166, 424, 190, 40), {6016, ""},     Style<ToolButton>},
    {"SpeedButton4",     Field<&TRecordTable::SpeedButton4>,  "",     Bounds(478, 424, 40, 40), {0, "Х"_cp}},
    {"SpeedButton1",     Field<&TRecordTable::SpeedButton1>,  "",     Bounds(524, 424, 108, 40), {6002, ""},     Style<ToolButton>},
    {"SpeedButton2",     Field<&TRecordTable::SpeedButton2>,  "",     {},                       {},              Style<HiddenButton>},
    {"SpeedButton3",     Field<&TRecordTable::SpeedButton3>,  "",     {},                       {},              Style<HiddenButton>},
    {"SpeedButton5",     Field<&TRecordTable::SpeedButton5>,  "",     {},                       {},              Style<HiddenButton>},
    {"SpeedButton6",     Field<&TRecordTable::SpeedButton6>,  "",     {},                       {},              Style<HiddenButton>},
    {"SpeedButton8",     Field<&TRecordTable::SpeedButton8>,  "",     {},                       {},              Style<HiddenButton>},
}};
// clang-format on

// The header's labels, the eight row panels with their rank numbers and their cells.
const std::vector<TControlRow>& TableRows() {
    // Built once on first use and shared, so the constructor and LocalizeRecordTable walk the same
    // rows in the same order.
    static const std::vector<TControlRow> rows = [] {
        std::vector<TControlRow> r;
        // Header labels use the row cells' Left and Width, so each header stands over its column.
        for (int c = 0; c < 8; ++c)
            r.push_back({std::string(Columns[c].Name) + "Header",
                         Kind<TLabel>,
                         "HeaderPanel",
                         Bounds(Columns[c].Left, 0, Columns[c].Width, 38),
                         {Columns[c].Header, ""},
                         Style<HeaderCell>});
        for (int i = 0; i < HallEntries; ++i) {
            r.push_back({RowNames[i],
                         RowKinds[i],
                         "",
                         Bounds(RowLeft, RowTop(i), RowWidth, RowHeight),
                         {},
                         Style<RowPanel>});
            // Index 7 is the last game: it gets LastGamePanel and, by the next test, no rank
            // number.
            if (i == 7) r.back().Style = Style<LastGamePanel>;
            if (i < 7)
                r.push_back({"Rank" + std::to_string(i + 1),
                             Kind<TLabel>,
                             RowNames[i],
                             Bounds(2, 2, RankWidth, RowHeight - 4),
                             {0, std::to_string(i + 1)},
                             Style<RankCell>});
            for (int c = 0; c < 8; ++c)
                r.push_back({CellName(c, i),
                             Kind<TLabel>,
                             RowNames[i],
                             Bounds(Columns[c].Left, 2, Columns[c].Width, RowHeight - 4),
                             {},
                             c == 0 ? Style<NameCell> : Style<Cell>});
        }
        return r;
    }();
    return rows;
}

} // namespace

// RecordLayout creates HeaderPanel before TableRows refers to it, and TableRows pushes each panel
// before its cells. BuildControls therefore always finds a parent that already exists.
TRecordTable::TRecordTable(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsSingle);
    BorderIcons = biSystemMenu | biMinimize;
    BuildForm(*this, RecordLayout);
    BuildControls(*this, TableRows());
    // Fills Cells[entry][column] by the names TableRows gave the labels, so SpeedButton5Click can
    // set captions by index.
    for (int i = 0; i < HallEntries; ++i)
        for (int c = 0; c < 8; ++c)
            Cells[size_t(i)][size_t(c)] =
                dynamic_cast<TLabel*>(FindFormControl(*this, CellName(c, i)));
    OnCreate = [this](TObject*) {
        LocalizeRecordTable(*this);
        LoadRecordTableGlyphs(*this);
    };
    // Once a showing, before the window it replaced goes: a report of an unreadable file
    // must not come back every time the window is activated again.
    OnShow = [this](TObject*) { FormShow(); };
    // Only SpeedButton1 closes the window; the other visible buttons clear, explain or open the
    // web page.
    SpeedButton1->OnClick = [this](TObject*) { Close(); };
    SpeedButton4->OnClick = [this](TObject*) { SpeedButton4Click(); };
    KitSpeedButton1->OnClick = [this](TObject*) { KitSpeedButton1Click(); };
    KitSpeedButton2->OnClick = [this](TObject*) { KitSpeedButton2Click(); };
    SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };
    SpeedButton3->OnClick = [this](TObject*) { SpeedButton3Click(); };
    SpeedButton5->OnClick = [this](TObject*) { SpeedButton5Click(); };
    SpeedButton6->OnClick = [this](TObject*) { SpeedButton6Click(); };
    SpeedButton8->OnClick = [this](TObject*) { SpeedButton8Click(); };
}

// Reads and then shows. When the read fails, the table in memory is shown as it was.
void TRecordTable::FormShow() {
    SpeedButton3->Click();
    SpeedButton5->Click();
    HideCurrentForm();
}

// A write fault is only reported (text 3223 with the full path); the table in memory stays as it
// is.
void TRecordTable::SpeedButton2Click() {
    const TFileFault fault = SaveHallFile(HallFileName, HallTable);
    if (fault != TFileFault::None)
        ShowMessage(FileFaultMessage(3223, "", ExpandFileName(HallFileName), fault));
}

// LoadHallFile leaves HallTable untouched when it throws, so a refused file keeps the previous
// table in memory.
bool TRecordTable::ReadTable() {
    try {
        LoadHallFile(HallFileName, HallTable);
        return true;
    } catch (const EFileError& e) {
        if (e.Fault == TFileFault::Missing) {
            HallTable = DefaultHallTable();
            // A missing file is created from the default table. ReadTable returns true even if
            // this write fails, since SpeedButton2Click only reports the failure.
            SpeedButton2->Click();
            return true;
        }
        ShowMessage(FileFaultMessage(3411,
                                     "Таблица рекордов не прочитана; файл оставлен как есть."_cp,
                                     ExpandFileName(HallFileName), e.Fault));
        return false;
    }
}

// The result is dropped; ReadTable has already reported any failure.
void TRecordTable::SpeedButton3Click() {
    ReadTable();
}

void TRecordTable::SpeedButton5Click() {
    for (int i = 0; i < HallEntries; ++i) {
        const std::array<std::string, 8> texts = HallRowTexts(HallTable[size_t(i)]);
        for (int c = 0; c < 8; ++c)
            Cells[size_t(i)][size_t(c)]->SetCaption(texts[size_t(c)]);
    }
}

// The table is changed only once it was read: an unreadable file keeps the game's result
// out rather than overwrite what the file held.
void TRecordTable::SpeedButton6Click() {
    // FinishedGameEntry writes straight into entry 8 and returns false when no country has a human
    // owner, and then nothing is ranked or written.
    if (!ReadTable() || !FinishedGameEntry(HallTable[7])) return;
    RankLastGame(HallTable);
    SpeedButton2->Click();
}

// Changes only the memory; SpeedButton4Click writes it afterwards.
void TRecordTable::SpeedButton8Click() {
    HallTable = DefaultHallTable();
}

// After the confirmation: default table, write, read back, show. The read-back makes the window
// show what the file holds, which after a failed write is the old table.
void TRecordTable::SpeedButton4Click() {
    const std::string question =
        LangText(3224, "Вы уверены, что хотите очистить таблицу от своих рекордов ?"_cp);
    if (MessageDlg(question, mtConfirmation, mbYes | mbNo, 0) != mrYes) return;
    SpeedButton8->Click();
    SpeedButton2->Click();
    SpeedButton3->Click();
    SpeedButton5->Click();
}

void TRecordTable::KitSpeedButton1Click() {
    // The two texts are joined with nothing between them.
    ShowMessage(LangText(3225, "") + LangText(3226, ""));
}

void TRecordTable::KitSpeedButton2Click() {
    // Language may be null, and then the default address is used.
    const std::string url = Language
                                ? Language->ReadString("Urls", "HallOfFame", DefaultHallOfFameUrl)
                                : std::string(DefaultHallOfFameUrl);
    OpenWebPage(url);
}

void LocalizeRecordTable(TRecordTable& Form) {
    FitSmallScreen(Form);
    LocalizeForm(Form, RecordLayout);
    // Uses the same TableRows as the constructor, so the header texts 6004 .. 6011 are localized
    // with the rest.
    LocalizeControls(Form, TableRows());
    ApplyFormFont(Form);
}

void LoadRecordTableGlyphs(TRecordTable& Form) {
    LoadGlyph(*Form.SpeedButton1, 13);
    LoadGlyph(*Form.KitSpeedButton1, 31);
    LoadGlyph(*Form.KitSpeedButton2, 32);
}
