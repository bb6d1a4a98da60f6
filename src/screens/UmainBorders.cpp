// The borders page: the map with its view menu, the countries the country knows of, its
// commanders with their orders given through the grid's popup menu, and the slider that
// moves soldiers between the free reserve and the front of the commander selected.

#include "forms/FormLayout.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/UstartCheck.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Dialogs.h"
#include "screens/Ugraph.h"
#include "screens/Umain.h"
#include "screens/UmainStyles.h"
#include "screens/UmainTurn.h"
#include "screens/UstartMap.h"
#include "support/aPictures.h"

#include <algorithm>

namespace {

using namespace main_window;

// Variant of the red for a commander aged 60 or more, used on the highlighted row so the warning
// still shows against clHighlight.
constexpr TColor SelectedOldAge = RGB(255, 108, 108);
// Dark green for a skill or morale of exactly 100 on a plain row; SelectedPerfect is the brighter
// one for the highlighted row.
constexpr TColor Perfect = 0x008000;
constexpr TColor SelectedPerfect = 0x00FF00;

// Four columns, filled by DrawGrid2DrawCell: name, territory, population and a colour swatch. The
// single row is replaced by the live country count in StartBordersTurn.
void CountriesGrid(TKitDrawGrid& g) {
    g.SetColCount(4);
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    g.SetRowCount(1);
    g.SetDefaultRowHeight(14);
    g.SetOptions(goVertLine | goHorzLine);
    g.SetScrollBars(ssNone);
    // The list only shows: it takes no clicks.
    g.SetEnabled(false);
}
// Row 0 is the fixed title row drawn from OrderTexts.Titles. goRowSelect highlights whole rows, so
// Row() names the selected commander. Two rows keep one fixed row valid even with no commanders.
void TavrionsGrid(TKitDrawGrid& g) {
    g.SetColCount(8);
    g.SetFixedCols(0);
    g.SetRowCount(2);
    g.SetFixedRows(1);
    g.SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect);
    g.SetScrollBars(ssVertical);
}
// Hidden until ArmyInfoClick finds an attacking commander selected and calls ShowArmyControls.
void ArmySlider(TTrackBar& t) {
    t.SetOrientation(trVertical);
    t.SetTickStyle(tsNone);
    t.SetVisible(false);
}
void ArmyLabel(TLabel& l) {
    l.SetVisible(false);
}
void ArmyFigure(TLabel& l) {
    l.Font().SetStyle(fsBold);
    l.SetVisible(false);
}
void LogView(TRichEdit& r) {
    r.SetReadOnly(true);
    r.SetScrollBars(ssVertical);
}

// clang-format off
const std::vector<TControlRow> Rows = {
  // name           kind                           parent       bounds                    caption                       style
  {"Image4",       Kind<TImage>,                  "TabSheet3", PageArea,                 {},                           Style<PageBackground>},
  {"Image6",       Field<&TMain::Image6>,         "TabSheet3", Bounds(4, 4, 302, 302)},
  {"dgrCountries", Field<&TMain::dgrCountries>,   "TabSheet3", Bounds(312, 4, 172, 302),  {},                           Style<CountriesGrid>},
  {"Label111",     Field<&TMain::Label111>,       "TabSheet3", Bounds(490, 4, 138, 16),   {},                           Style<Heading>},
  {"RichEdit4",    Field<&TMain::RichEdit4>,      "TabSheet3", Bounds(490, 22, 138, 284), {},                           Style<LogView>},
  {"dgrTavrions",  Field<&TMain::dgrTavrions>,    "TabSheet3", Bounds(4, 312, 440, 118),  {},                           Style<TavrionsGrid>},
  {"TrackBar1",    Field<&TMain::TrackBar1>,      "TabSheet3", Bounds(450, 312, 30, 118), {},                           Style<ArmySlider>},
  {"Label49",      Field<&TMain::Label49>,        "TabSheet3", Bounds(484, 312, 72, 14),  {1596, "Атакуют"_cp},         Style<ArmyLabel>},
  {"Label1",       Field<&TMain::Label1>,         "TabSheet3", Bounds(484, 328, 72, 14),  {},                           Style<ArmyFigure>},
  {"Label_km",     Field<&TMain::Label_km>,       "TabSheet3", Bounds(484, 344, 72, 14),  {},                           Style<ArmyLabel>},
  {"KitLabel4",    Kind<TKitLabel>,               "TabSheet3", Bounds(560, 312, 68, 14),  {1568, "В защите"_cp}},
  {"KitLabel5",    Field<&TMain::KitLabel5>,      "TabSheet3", Bounds(560, 328, 68, 14),  {},                           Style<Heading>},
  {"SpeedButton6", Field<&TMain::SpeedButton6>,   "TabSheet3", Bounds(484, 374, 144, 24), {1570, "Отдыхать"_cp},        Style<GlyphLeft>, 0, {1571, "Приказать всем отдыхать"_cp}},
  {"ShowGraph",    Field<&TMain::ShowGraph>,      "TabSheet3", Bounds(484, 402, 144, 24), {1572, "Графики"_cp},         Style<GlyphLeft>},
  {"ShowMap",      Field<&TMain::ShowMap>,        "",          {},                        {},                           Style<HiddenButton>},
  {"ArmyInfo",     Field<&TMain::ArmyInfo>,       "",          {},                        {},                           Style<HiddenButton>},
};
// clang-format on

constexpr int CountryColumns[] = {60, 30, 35, 25};
// Sum of the first seven widths is 385. FillTavrionGrid overwrites the last width.
constexpr int TavrionColumns[] = {70, 50, 55, 40, 40, 40, 90, 44};
// At those widths the interface font cuts titles ("Мастерство", "Скорость"), orders ("Фронт:
// Гиперборея", bold) and country names ("Гиперборея"); a narrow face a size smaller holds
// all of them and stays readable.
constexpr char GridFontName[] = "Arial Narrow";
constexpr int GridFontHeight = -10;

// The item is owned by the menu and appended after the items already there; callers set the
// caption's handler themselves.
TMenuItem* AddItem(TPopupMenu& Menu, const std::string& Caption) {
    auto* item = new TMenuItem(&Menu);
    item->SetCaption(Caption);
    Menu.Items()->Add(item);
    return item;
}

} // namespace

// ShowMap and ArmyInfo have no parent and use the HiddenButton style. The page calls their Click()
// to run ShowMapClick and ArmyInfoClick bound in BindBordersPage.
const std::vector<TControlRow>& BordersRows() {
    return Rows;
}

// Looks up Image6, dgrTavrions, dgrCountries, RichEdit4, TrackBar1 and the buttons by field, so
// the controls from Rows must exist first. It must also run before LocalizeBordersPage, which sets
// captions on N1 to N3 created here.
void TMain::BindBordersPage() {
    mnuMap = new TPopupMenu(this);
    // Captions are empty here; LocalizeBordersPage fills them.
    N1 = AddItem(*mnuMap, {});
    N2 = AddItem(*mnuMap, {});
    N3 = AddItem(*mnuMap, {});
    N3->SetChecked(true);
    for (TMenuItem* item : {N1, N2, N3})
        item->OnClick = [this, item](TObject*) { MapItemClick(item); };
    Image6->SetPopupMenu(mnuMap);

    mnuTavOrder = new TPopupMenu(this);
    mnuTavOrder->OnPopup = [this](TObject*) { mnuTavOrderPopup(); };
    dgrTavrions->SetPopupMenu(mnuTavOrder);
    dgrTavrions->OnDrawCell = [this](TObject*, int ACol, int ARow, const TRect& Rect,
                                     TGridDrawState State) {
        StringGrid2DrawCell(ACol, ARow, Rect, State);
    };
    // A left click that selects another commander refreshes the reserve figure and the army slider
    // for him.
    dgrTavrions->OnClick = [this](TObject*) { ArmyInfo->Click(); };
    // Right button moves the selection to the row under the pointer. mnuTavOrderPopup reads the
    // row through SelectedTavrion, so the menu then acts on the row clicked.
    dgrTavrions->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
        dgrTavrionsMouseDown(Button, X, Y);
    };
    dgrCountries->OnDrawCell = [this](TObject*, int ACol, int ARow, const TRect& Rect,
                                      TGridDrawState State) {
        DrawGrid2DrawCell(ACol, ARow, Rect, State);
    };
    // The pointer focuses what it moves over, so that the wheel scrolls it.
    for (TWinControl* control :
         {static_cast<TWinControl*>(dgrTavrions), static_cast<TWinControl*>(RichEdit4)})
        control->OnMouseMove = [this, control](TObject*, TShiftState, int, int) {
            // Only while the window is active, and only for a control that can take focus.
            if (Active() && control->CanFocus()) control->SetFocus();
        };
    TrackBar1->OnChange = [this](TObject*) { TrackBar1Change(); };
    SpeedButton6->OnClick = [this](TObject*) { SpeedButton6Click(); };
    ShowMap->OnClick = [this](TObject*) { ShowMapClick(); };
    ArmyInfo->OnClick = [this](TObject*) { ArmyInfoClick(); };
    // The charts are a training aid: only a training game opens them, over this window as at
    // the end of a game.
    ShowGraph->OnClick = [this](TObject*) {
        // Repeats the training check even though StartBordersTurn already hides the button outside
        // training games.
        if (DiffLevel == 0) ShowCharts();
    };
    for (int i = 0; i < 4; ++i)
        dgrCountries->SetColWidths(i, CountryColumns[i]);
    for (int i = 0; i < 8; ++i)
        dgrTavrions->SetColWidths(i, TavrionColumns[i]);
}

void TMain::ApplyBordersGridFont() {
    for (TKitDrawGrid* grid : {dgrCountries, dgrTavrions}) {
        grid->Font().SetName(GridFontName);
        grid->Font().SetHeight(GridFontHeight);
    }
}

// OrderTexts is reloaded so grid titles and order captions follow the language. N3's caption comes
// from no language entry. Label111 is set again each turn by StartBordersTurn with the current
// year.
void TMain::LocalizeBordersPage() {
    LocalizeControls(*this, Rows);
    OrderTexts = LoadOrderTexts();
    N1->SetCaption(LangText(1591, "Обычная"_cp));
    N2->SetCaption(LangText(1592, "Весь мир"_cp));
    N3->SetCaption("Названия"_cp);
    Label111->SetCaption(
        FormatSafe(LangText(1569, "Сражения %d года:"_cp), "Сражения %d года:"_cp, {YearIndex}));
}

// Order matters: MapView is derived from the menu before ShowMap->Click paints. The countries grid
// gets its row count before CountryList is rebuilt, and cells beyond the list draw nothing.
void TMain::StartBordersTurn() {
    const uint8_t c = CurrentGos;
    // Shown only in a training game (DiffLevel 0), from the second year on, and only with GameMode
    // 3.
    ShowGraph->SetVisible(DiffLevel == 0 && YearIndex > 1 && GameMode == 3);
    // The whole world is a training aid, and no league game shows it.
    const bool world = DiffLevel == 0 && LeagueGame == 0;
    N2->SetEnabled(world);
    N2->SetVisible(world);
    // Unchecking the hidden item keeps MapView out of the world modes. It also stops
    // DrawGrid2DrawCell showing the figures of unknown countries, since it reveals them when N2 is
    // checked.
    if (!world) N2->SetChecked(false);
    MapView = MapViewMode(N1->Checked(), N2->Checked());
    ShowMap->Click();
    // At least one row, even with no live countries.
    dgrCountries->SetRowCount(std::max(1, LiveGosCount()));
    CountryList = CountryRows(c);
    dgrCountries->Invalidate();
    FillTavrionGrid(c);
    Label111->SetCaption(
        FormatSafe(LangText(1569, "Сражения %d года:"_cp), "Сражения %d года:"_cp, {YearIndex}));
    ShowGameLog(*RichEdit4, GameLog);
}

// Paints the 1..300 square inside the 302-pixel image, then asks the image to repaint.
void TMain::ShowMapClick() {
    PaintMap(*Image6->Canvas(), Rect(1, 1, 300, 300));
    Image6->Invalidate();
}

// The countries grid is invalidated too, because N2 decides whether unknown countries show
// territory and population.
void TMain::RedrawMap() {
    MapView = MapViewMode(N1->Checked(), N2->Checked());
    ShowMap->Click();
    dgrCountries->Invalidate();
}

// The items toggle independently, so N1 and N2 can both be on or off. MapViewMode maps the four
// combinations: N1 on and N2 off gives mode 1, both on give 4. N3 only sets MapNames.
void TMain::MapItemClick(TMenuItem* Item) {
    Item->SetChecked(!Item->Checked());
    if (Item == N3) MapNames = N3->Checked();
    RedrawMap();
}

void TMain::DrawGrid2DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState) {
    // The grid may hold more rows than CountryList; those stay blank.
    if (ARow < 0 || ARow >= int(CountryList.size())) return;
    const TCountryRow& row = CountryList[size_t(ARow)];
    TCanvas& canvas = *dgrCountries->Canvas();
    // Odd rows white, even rows button face.
    canvas.Brush.SetColor(ARow % 2 ? clWhite : clBtnFace);
    canvas.FillRect(Rect);
    canvas.Font.SetColor(row.Known ? clBlack : clBtnShadow);
    // A country neither own nor neighbouring shows "..." for its figures unless the world view is
    // checked.
    const bool shown = row.Known || N2->Checked();
    switch (ACol) {
    case 0:
        dgrCountries->DrawCellString(Rect, row.Name, taLeftJustify);
        break;
    case 1:
        dgrCountries->DrawCellString(Rect, shown ? Format("%d", {row.Territory}) : "...",
                                     taLeftJustify);
        break;
    case 2:
        dgrCountries->DrawCellString(Rect, shown ? Format("%d", {row.Population}) : "...",
                                     taLeftJustify);
        break;
    default: {
        // GosColors is indexed from 0, so Gos 1 takes entry 0. CountryRows only yields Gos 1 or
        // more.
        canvas.Brush.SetColor(TColor(GosColors[size_t(row.Gos - 1)]));
        canvas.FillRect(Rect);
        const uint8_t c = CurrentGos;
        // A relation icon shows for a known foreign country only. It is picked from that country's
        // relation towards c, banded by RelationFragment.
        if (PictureIcons && row.Known && row.Gos != c && ShowRelationIcons())
            PictureIcons->DrawFragmentTransparent(Rect.Left + 1, Rect.Top, canvas,
                                                  RelationFragment(mGos[row.Gos].Relation[c]));
        break;
    }
    }
}

// At least two rows keep the fixed title row plus one. The fixed row count is set again after the
// row count change.
void TMain::FillTavrionGrid(uint8_t c) {
    TavrionList = OwnTavrions(c);
    dgrTavrions->SetRowCount(std::max(2, int(TavrionList.size()) + 1));
    dgrTavrions->SetFixedRows(1);
    int last = 42;
    // With six rows or fewer, the last column fills the client width left after the first seven
    // columns, less 11 pixels. A client width of 436 gives 436 - 11 - 385 = 40. Otherwise it is
    // 42.
    if (dgrTavrions->RowCount() <= 6) {
        last = dgrTavrions->ClientWidth() - 8 - 3;
        for (int i = 0; i < 7; ++i)
            last -= dgrTavrions->ColWidths(i);
    }
    dgrTavrions->SetColWidths(7, last);
    dgrTavrions->Invalidate();
}

// Row() is clamped into the list, so this is 0 only when c has no commanders.
uint8_t TMain::SelectedTavrion() const {
    return TavrionAtRow(TavrionList, dgrTavrions->Row());
}

// Row 0 draws titles; row r draws commander TavrionList[r-1]; rows past the list draw nothing.
void TMain::StringGrid2DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
    TCanvas& canvas = *dgrTavrions->Canvas();
    if (ARow == 0) {
        canvas.Brush.SetColor(clBtnFace);
        canvas.FillRect(Rect);
        canvas.Font.SetColor(clBlue);
        dgrTavrions->DrawCellString(Rect, OrderTexts.Titles[size_t(ACol)], taLeftJustify);
        return;
    }
    if (ARow > int(TavrionList.size())) return;
    const uint8_t z = TavrionList[size_t(ARow - 1)];
    const TTavrionRec& t = mTavrion[z];
    const bool selected = (State & gdSelected) != 0;
    canvas.Brush.SetColor(selected ? clHighlight : ARow % 2 ? clWhite : clBtnFace);
    canvas.FillRect(Rect);
    canvas.Font.SetColor(selected ? clHighlightText : clBlack);
    const int32_t soldiers = TavrionSoldiers(z);
    // Bold marks commanders who lead soldiers. The style is reset at the end because the title row
    // sets no style and would otherwise inherit the bold.
    canvas.Font.SetStyle(soldiers > 0 ? TFontStyles(fsBold) : TFontStyles(0));
    std::string text;
    switch (ACol) {
    case 0:
        text = t.Name;
        break;
    case 1:
        // Age 60 or more in red.
        if (t.Age >= 60) canvas.Font.SetColor(selected ? SelectedOldAge : clRed);
        text = Format("%d", {t.Age});
        break;
    case 2:
    case 3: {
        const uint8_t value = ACol == 2 ? t.Skill : t.Morale;
        // Exactly 100 in green for skill (column 2) or morale (column 3).
        if (value == 100) canvas.Font.SetColor(selected ? SelectedPerfect : Perfect);
        text = Format("%d", {value});
        break;
    }
    case 4:
        text = Format("%d", {t.Speed});
        break;
    case 5:
        text = Format("%d", {t.Wit});
        break;
    case 6:
        text = TavrionOrderText(z, OrderTexts);
        break;
    default:
        text = Format("%d", {soldiers});
        break;
    }
    dgrTavrions->DrawCellString(Rect, text, taLeftJustify);
    canvas.Font.SetStyle(0);
}

// The menu is rebuilt on every popup. With no commander selected it is left empty.
void TMain::mnuTavOrderPopup() {
    TMenuItem* root = mnuTavOrder->Items();
    root->Clear();
    const uint8_t z = SelectedTavrion();
    if (z == 0) return;
    for (const TOrderItem& entry : OrderMenu(CurrentGos, z, OrderTexts)) {
        TMenuItem* item = AddItem(*mnuTavOrder, entry.Caption);
        item->Tag = entry.Tag;
        // The commander's present order is marked as the default item.
        if (entry.Default) item->SetDefault(true);
        // Separators carry tag 0 and get no handler.
        if (entry.Tag != 0) item->OnClick = [this, tag = entry.Tag](TObject*) { MenuOnClick(tag); };
    }
}

// Reads the selection again at click time, so a grid emptied meanwhile makes this do nothing.
void TMain::MenuOnClick(int Tag) {
    const uint8_t c = CurrentGos;
    const uint8_t z = SelectedTavrion();
    if (z == 0) return;
    if (Tag == DismissTag) {
        // "No" leaves the commander where he stands.
        if (MessageDlg(LangText(3111, ""), mtConfirmation, mbYes | mbNo, 0) != mrYes) return;
        DismissTavrion(c, z);
        // The grid is refilled because OwnTavrions is reread from the records after the dismissal.
        FillTavrionGrid(c);
    } else {
        GiveOrder(c, z, Tag);
    }
    dgrTavrions->Invalidate();
    // Refreshes the reserve figure, the countries grid and the slider for the new order.
    ArmyInfo->Click();
    // A commander sent to a front takes every soldier of the reserve along.
    if (Tag > FrontTag && TrackBar1->Visible()) TrackBar1->SetPosition(TrackBar1->Max());
}

void TMain::SpeedButton6Click() {
    AllRest(CurrentGos);
    ArmyInfo->Click();
    dgrTavrions->Invalidate();
}

void TMain::ShowArmyControls(bool Visible) {
    TrackBar1->SetVisible(Visible);
    Label1->SetVisible(Visible);
    Label_km->SetVisible(Visible);
    Label49->SetVisible(Visible);
}

// ReturnUnledTroops runs first so FreeSoldiers is current before it is shown. The slider's range
// and position come from ArmySlider, with the distance label computed by SeriesSum from the
// commander's speed and soldiers.
void TMain::ArmyInfoClick() {
    const uint8_t c = CurrentGos;
    ReturnUnledTroops(c);
    KitLabel5->SetCaption(Format("%d", {mGos[c].FreeSoldiers}));
    CountryList = CountryRows(c);
    dgrCountries->Invalidate();
    const uint8_t z = SelectedTavrion();
    const TArmySlider army = ArmySlider(c, z);
    if (army.Shown) {
        // Refreshing makes TrackBar1Change ignore the range and position set here. Otherwise it
        // would treat them as a move by the player and call MoveTroops.
        Refreshing = true;
        TrackBar1->SetMax(army.Max);
        TrackBar1->SetPosition(army.Position);
        Refreshing = false;
        Label1->SetCaption(Format("%d", {army.Position}));
        const int32_t squares = SeriesSum(mTavrion[z].Speed, army.Position);
        Label_km->SetCaption(FormatSafe(LangText(1597, "%d"), "%d", {squares}));
    }
    ShowArmyControls(army.Shown);
    CheckState("После прорисовки войск:"_cp);
}

void TMain::TrackBar1Change() {
    // Changes made by ArmyInfoClick itself are ignored.
    if (Refreshing) return;
    const uint8_t z = SelectedTavrion();
    // Nothing to move without a selected commander on a front.
    if (z == 0 || mTavrion[z].Front == 0) return;
    // The result is ignored. On failure MoveTroops has restored the records, and ArmyInfo->Click
    // puts the slider back to the position they hold.
    MoveTroops(CurrentGos, mTavrion[z].Front, TrackBar1->Max(), TrackBar1->Position());
    dgrTavrions->Invalidate();
    ArmyInfo->Click();
}

void TMain::dgrTavrionsMouseDown(TMouseButton Button, int X, int Y) {
    if (Button != mbRight) return;
    int col = 0, row = 0;
    dgrTavrions->MouseToCell(X, Y, col, row);
    // Row 0 is the title row and is never selected. Rows at or past RowCount are rejected.
    if (row > 0 && row < dgrTavrions->RowCount()) dgrTavrions->SetRow(row);
}
