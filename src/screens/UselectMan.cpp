/*
 * The hand-over screen before a human turn: a stay-on-top window built from the layout table,
 * whose OK button closes it with mrOk. Each activation writes the current player's name and the
 * year, then fills the grid from HandOverRows and selects the row of the country whose turn it is.
 * When HandOverRows returns nothing, the grid and its caption are hidden. HandOverTurn decides
 * whether the screen is shown at all, then places the windows.
 */
#include "screens/UselectMan.h"

#include "forms/FormLayout.h"
#include "forms/FormLook.h"
#include "forms/FormPlacement.h"
#include "game/UpreferenceModel.h"
#include "game/Ustart.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/StringGrid.h"
#include "screens/FormStyles.h"
#include "screens/Ustart.h"
#include "widgets/KitCtrls.h"

std::vector<THandOverRow> HandOverRows(int& Selected) {
    Selected = -1;
    std::vector<THandOverRow> rows;
    // Only GameMode 3 with more than one human yields rows; every other case returns an empty list
    // with Selected at -1.
    if (HumanPlayers <= 1 || GameMode != 3) return rows;
    rows.resize(HumanPlayers);
    // Row p - 1 takes the country player p owns. If a player owns several, the highest-numbered
    // one wins; a player who owns none keeps an empty row.
    for (int p = 1; p <= HumanPlayers; ++p)
        for (int a = 1; a <= GosCount; ++a) {
            if (mGos[a].Owner != uint32_t(p)) continue;
            rows[size_t(p - 1)] = {mGos[a].RulerName, FormatDateTime("tt", mGos[a].TimePlayed)};
            // Example: two humans, player 2 owning country 5 and CurrentGos = 5, gives Selected =
            // 1.
            if (a == CurrentGos) Selected = p - 1;
        }
    return rows;
}

TSelectMan* SelectMan = nullptr;

namespace {

// Right alignment puts the year caption against the value label just to its right.
void YearCaption(TLabel& Label) {
    FieldLabel(Label);
    Label.SetAlignment(taRightJustify);
    Label.Font().SetHeight(-20);
}

void YearValue(TLabel& Label) {
    FieldLabel(Label);
    Label.Font().SetHeight(-20);
    Label.Font().SetStyle(fsBold);
}

void RulerGrid(TStringGrid& Grid) {
    Grid.SetColCount(2);
    Grid.SetFixedCols(0);
    Grid.SetFixedRows(0);
    // The two column widths, 92 + 46 = 138, fit inside the 142-pixel grid.
    Grid.SetColWidths(0, 92);
    Grid.SetColWidths(1, 46);
    // Row selection highlights a whole row, so the row chosen by FormActivate stands out.
    Grid.SetOptions(Grid.Options() | goRowSelect);
}

// clang-format off
const TFormLayout SelectManLayout = {"SelectMan", 640, 480, {1350, "Выбор игрока"_cp}, 0, {
    // name              kind                                 parent bounds                      caption                                  style
    {"Image1",           Field<&TSelectMan::Image1>,          "",    Bounds(0, 0, 640, 480),     {},                                      Style<Backdrop>},
    {"KitLabel2",        Field<&TSelectMan::KitLabel2>,       "",    Bounds(20, 40, 600, 60),    {1354, "ВАШ ХОД"_cp},                    Style<Headline>},
    {"KitLabel1",        Field<&TSelectMan::KitLabel1>,       "",    Bounds(20, 110, 600, 40),   {},                                      Style<NameTitle>},
    {"Label97",          Field<&TSelectMan::Label97>,         "",    Bounds(200, 170, 116, 26),  {1353, "Год"_cp},                        Style<YearCaption>},
    {"Label98",          Field<&TSelectMan::Label98>,         "",    Bounds(324, 170, 116, 26),  {},                                      Style<YearValue>},
    {"Label1",           Field<&TSelectMan::Label1>,          "",    Bounds(60, 220, 180, 40),   {1352, "Время\rпотраченное на игру :"_cp}, Style<FieldLabel>},
    {"StringGrid1",      Field<&TSelectMan::StringGrid1>,     "",    Bounds(250, 220, 142, 150), {},                                      Style<RulerGrid>},
    {"KitSpeedButton1",  Field<&TSelectMan::KitSpeedButton1>, "",    Bounds(245, 400, 150, 40),  {1351, "OK"},                            Style<DialogButton>},
}};
// clang-format on

} // namespace

TSelectMan::TSelectMan(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsSingle);
    BuildForm(*this, SelectManLayout);
    SetFormStyle(fsStayOnTop);
    KitSpeedButton1->ModalResult = mrOk;
    OnCreate = [this](TObject*) { FormCreate(); };
    OnShow = [](TObject*) { HideCurrentForm(); };
    OnActivate = [this](TObject*) { FormActivate(); };
}

void TSelectMan::FormCreate() {
    Image1->Picture.Assign(Start->Image2->Picture);
    LocalizeSelectMan(*this);
}

void TSelectMan::FormActivate() {
    KitLabel1->SetCaption(CurrentPlayerName);
    Label98->SetCaption(IntToStr(YearIndex));
    int selected = -1;
    const std::vector<THandOverRow> rows = HandOverRows(selected);
    StringGrid1->SetVisible(!rows.empty());
    Label1->SetVisible(!rows.empty());
    if (rows.empty()) return;
    // The row count is set before the cells are written, so every row index in the loop exists.
    StringGrid1->SetRowCount(int(rows.size()));
    for (size_t p = 0; p < rows.size(); ++p) {
        StringGrid1->SetCells(0, int(p), rows[p].Ruler);
        StringGrid1->SetCells(1, int(p), rows[p].TimePlayed);
    }
    // With no current country the grid's own row is left as it was.
    if (selected >= 0) StringGrid1->SetRow(selected);
}

void HandOverTurn() {
    // With one human and PreferenceModel.CheckBox1 set, the screen is skipped and the windows are
    // placed at Start instead.
    if (HumanPlayers == 1 && PreferenceModel.CheckBox1) {
        PlaceForms(Start);
        return;
    }
    // Blocks until OK; the windows are placed at this screen afterwards.
    SelectMan->ShowModal();
    PlaceForms(SelectMan);
}

void LocalizeSelectMan(TSelectMan& Form) {
    FitSmallScreen(Form);
    LocalizeForm(Form, SelectManLayout);
    ApplyFormFont(Form);
}
