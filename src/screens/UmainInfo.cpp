// The information page: the year's messages to the country, the game log, and this year's
// battles: a list of their captions above the text of the one selected (a splitter between
// them sizes the list), and two charts of its rounds (the armies' sizes and their morale).
// The save and preferences buttons sit here too.

#include "forms/FormLayout.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "game/aTavrionClasses.h"
#include "platform/rtl/Text1251.h"
#include "screens/Umain.h"
#include "screens/UmainStyles.h"

#include <algorithm>

namespace {

using namespace main_window;

// Height of one battle in the list. The grid's height is this times the number of rows it shows.
constexpr int BattleRowHeight = 19;
// With more battles than this, the list keeps this height and scrolls.
constexpr int ShownBattles = 5;

// Read-only, so the player cannot edit the messages. BattleText reuses it.
void MessageView(TRichEdit& r) {
    r.SetReadOnly(true);
    r.SetScrollBars(ssVertical);
}
void Container(TPanel& p) {
    p.SetBevelOuter(bvNone);
}
// A single column with no fixed rows. goRowSelect makes a click select the whole caption.
void BattleGrid(TKitDrawGrid& g) {
    g.SetAlign(alTop);
    g.SetColCount(1);
    g.SetFixedCols(0);
    g.SetFixedRows(0);
    g.SetDefaultColWidth(350);
    // The list's frame takes two pixels a side: rows of 17 fill 19 a battle.
    g.SetDefaultRowHeight(BattleRowHeight - 2);
    g.SetOptions(goRowSelect);
    g.SetScrollBars(ssVertical);
}
void BattleSplitter(TKitSplitter& s) {
    s.SetAlign(alTop);
}
void BattleText(TRichEdit& r) {
    MessageView(r);
    r.SetAlign(alClient);
}
void Chart(TChart& c) {
    c.SetLegendVisible(false);
    c.SetView3D(false);
    c.SetAxisVisible(false);
}
void ChartPanel(TPanel& p) {
    p.SetBevelOuter(bvNone);
    p.SetVisible(false);
}

// clang-format off
const std::vector<TControlRow> Rows = {
  // name           kind                           parent         bounds                    caption                              style
  {"Image1",       Kind<TImage>,                  "TabSheet0",   PageArea,                 {},                                  Style<PageBackground>},
  {"Label91",      Kind<TLabel>,                  "TabSheet0",   Bounds(4, 4, 300, 16),    {1506, "Вести этого года"_cp},       Style<Heading>},
  {"RichEdit1",    Field<&TMain::RichEdit1>,      "TabSheet0",   Bounds(4, 22, 308, 180),  {},                                  Style<MessageView>},
  {"Label92",      Kind<TLabel>,                  "TabSheet0",   Bounds(4, 208, 300, 16),  {1507, "Летопись"_cp},               Style<Heading>},
  {"RichEdit3",    Field<&TMain::RichEdit3>,      "TabSheet0",   Bounds(4, 226, 308, 170), {},                                  Style<MessageView>},
  {"SpeedButton3", Field<&TMain::SpeedButton3>,   "TabSheet0",   Bounds(4, 402, 150, 24),  {1511, "Сохранить игру"_cp},         Style<GlyphLeft>},
  {"SpeedButton7", Field<&TMain::SpeedButton7>,   "TabSheet0",   Bounds(160, 402, 120, 24), {1510, "Настройка"_cp},             Style<GlyphLeft>},
  {"Label101",     Kind<TLabel>,                  "TabSheet0",   Bounds(320, 4, 300, 16),  {1508, "Битвы :"_cp},                Style<Heading>},
  {"BattlePanel",  Field<&TMain::BattlePanel>,    "TabSheet0",   Bounds(320, 22, 308, 240), {},                                 Style<Container>},
  {"KitDrawGrid1", Field<&TMain::KitDrawGrid1>,   "BattlePanel", Bounds(0, 0, 308, 1),     {},                                  Style<BattleGrid>},
  {"KitSplitter1", Field<&TMain::KitSplitter1>,   "BattlePanel", Bounds(0, 1, 308, 3),      {},                                  Style<BattleSplitter>},
  {"RichEdit2",    Field<&TMain::RichEdit2>,      "BattlePanel", Bounds(0, 4, 308, 236),   {},                                  Style<BattleText>},
  {"Panel28",      Field<&TMain::Panel28>,        "TabSheet0",   Bounds(320, 266, 308, 160), {},                                Style<ChartPanel>},
  {"Chart1",       Field<&TMain::Chart1>,         "Panel28",     Bounds(0, 0, 154, 160),   {},                                  Style<Chart>},
  {"Chart2",       Field<&TMain::Chart2>,         "Panel28",     Bounds(154, 0, 154, 160), {},                                  Style<Chart>},
};
// clang-format on

TLineSeries* NewSeries(TComponent* Owner, TChart* Chart, TColor Color) {
    // The series is owned by Owner (the form passes itself) and draws in Chart with a pen 2 pixels
    // wide.
    auto* series = new TLineSeries(Owner);
    series->SetSeriesColor(Color);
    series->LinePen().SetWidth(2);
    series->SetParentChart(Chart);
    return series;
}

// Appends a line to the rich edit in a colour and style of its own.
void AppendLine(TRichEdit& R, const std::string& Line, TColor Color, TFontStyles Style) {
    // The selection is moved to the end first, so the colour and style set next apply to the
    // appended line and not to text already there.
    R.SetSelStart(int(R.Text().size()));
    R.SelAttributes().SetColor(Color);
    R.SelAttributes().SetStyle(Style);
    R.Lines().Add(Line);
}

} // namespace

// The control table of this page, as a static the form reads when it builds and localises the
// page.
const std::vector<TControlRow>& InfoRows() {
    return Rows;
}

// Series1 and Series2 (red and green) draw the attacker's and defender's troops on Chart1, and
// Series3 and Series4 draw their morale on Chart2. The splitter resizes the grid above and the
// battle text below.
void TMain::BindInfoPage() {
    Series1 = NewSeries(this, Chart1, clRed);
    Series2 = NewSeries(this, Chart1, clGreen);
    Series3 = NewSeries(this, Chart2, clRed);
    Series4 = NewSeries(this, Chart2, clGreen);
    // The grid's events are reduced to the row, since the list has one column.
    KitDrawGrid1->OnDrawCell = [this](TObject*, int, int ARow, const TRect& Rect, TGridDrawState) {
        KitDrawGrid1DrawCell(ARow, Rect);
    };
    KitSplitter1->SetControlFirst(KitDrawGrid1);
    KitSplitter1->SetControlSecond(RichEdit2);
    KitDrawGrid1->OnSelectCell = [this](TObject*, int, int ARow, bool&) {
        KitDrawGrid1SelectCell(ARow);
    };
}

// The chart titles are not in the control table, so they are set here. KitDrawGrid1SelectCell sets
// them again for each battle.
void TMain::LocalizeInfoPage() {
    LocalizeControls(*this, Rows);
    Chart1->SetTitle(LangText(3176, "Армия"_cp));
    Chart2->SetTitle(LangText(3177, "Мораль"_cp));
}

// Rebuilds the whole page for the current country at the start of a turn. The charts stay hidden
// until a battle with at least two points is selected.
void TMain::StartInfoTurn() {
    const uint8_t c = CurrentGos;
    RichEdit1->Clear();
    RichEdit3->Clear();
    RichEdit3->Font().SetColor(clBlack);
    RichEdit2->Clear();
    Panel28->SetVisible(false);

    ClearBattleList();
    Battles = BattleList(c);
    const int count = int(Battles.size());
    // With no battles the grid is shrunk to one row, 1 pixel high, and hidden with its splitter.
    // KitDrawGrid1DrawCell skips that leftover row.
    if (count == 0) {
        KitDrawGrid1->SetRowCount(1);
        KitDrawGrid1->SetHeight(1);
        KitDrawGrid1->SetVisible(false);
        KitSplitter1->SetVisible(false);
    } else {
        KitDrawGrid1->SetRowCount(count);
        // For example, 3 battles make the list 57 pixels high, and 8 battles make it 95 pixels
        // high, showing 5 of them.
        KitDrawGrid1->SetHeight(BattleRowHeight * std::min(count, ShownBattles));
        KitDrawGrid1->SetVisible(true);
        KitSplitter1->SetVisible(true);
        // Room for the scroll bar once the list scrolls.
        KitDrawGrid1->SetColWidths(0, KitDrawGrid1->Width() - (count > 4 ? 15 : 0));
        // The first battle is selected, and its handler is called directly so the text and charts
        // are filled at once.
        KitDrawGrid1->SetRow(0);
        KitDrawGrid1SelectCell(0);
    }
    KitDrawGrid1->Invalidate();

    for (int i = 0; i < MessageQueue.Count(); ++i) {
        const TMesRec& m = MessageQueue[i];
        // Only kind-1 messages addressed to c are shown, in queue order. Kind-2 messages are the
        // battle reports that BattleList reads.
        if (m.Kind == 1 && m.Gos == c) AppendLine(*RichEdit1, m.Text, TColor(m.Color), 0);
    }
    ShowGameLog(*RichEdit3, GameLog);
}

void TMain::ClearBattleList() {
    Battles.clear();
}

// Each log line gets its own colour and style: red when it holds the marker's parts, otherwise the
// view's font colour. Lines naming the current country are bold.
void TMain::ShowGameLog(TRichEdit& R, const std::string& Text) {
    const TLogMarker marker = LogMarker(LangText(3319, ""));
    // The lobby shows the log to players without a country too.
    const std::string name =
        CurrentGos >= 1 && CurrentGos <= MaxGos ? mGos[CurrentGos].Name : std::string();
    R.Clear();
    for (const std::string& line : GameLogLines(Text)) {
        const bool marked = IsMarkedLogLine(line, marker.Before, marker.After);
        // The empty-name check matters: find("") matches any line, which would make every line
        // bold.
        const bool own = !name.empty() && line.find(name) != std::string::npos;
        AppendLine(R, line, marked ? clRed : R.Font().Color(), own ? TFontStyles(fsBold) : 0);
    }
}

void TMain::KitDrawGrid1DrawCell(int ARow, const TRect& Rect) {
    // Rows outside the list are left undrawn, such as the one row kept when there are no battles.
    if (ARow < 0 || ARow >= int(Battles.size())) return;
    TRect r = Rect;
    // The caption names the commanders as their owners typed them, "&" included.
    KitDrawGrid1->Canvas()->DrawText(" " + Battles[size_t(ARow)].Caption, r,
                                     DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TMain::KitDrawGrid1SelectCell(int ARow) {
    // The selection length is reset before the range check, so even an out-of-range row clears it.
    RichEdit2->SetSelLength(0);
    if (ARow < 0 || ARow >= int(Battles.size())) return;
    // The old points, zoom and titles are cleared before the new battle is loaded.
    for (TLineSeries* s : {Series1, Series2, Series3, Series4})
        s->Clear();
    for (TChart* chart : {Chart1, Chart2})
        chart->UndoZoom();
    RichEdit2->Clear();
    Chart1->SetTitle(LangText(3176, "Армия"_cp));
    Chart2->SetTitle(LangText(3177, "Мораль"_cp));

    const TBattleView view = BattleView(CurrentGos, Battles[size_t(ARow)]);
    for (const TBattleLine& line : view.Lines)
        AppendLine(*RichEdit2, line.Text, TColor(line.Color), 0);
    // The battle reads from its start.
    RichEdit2->SetSelStart(0);
    RichEdit2->SetTopLine(0);
    if (view.ChartSection)
        for (TLineSeries* s : {Series1, Series2, Series3, Series4})
            s->LinePen().SetWidth(2);
    // Only Attacker's size is checked, because BattleView fills the four vectors together.
    for (size_t i = 0; i < view.Attacker.size(); ++i) {
        Series1->Add(double(view.Attacker[i]));
        Series2->Add(double(view.Defender[i]));
        Series3->Add(double(view.AttackerMorale[i]));
        Series4->Add(double(view.DefenderMorale[i]));
    }
    for (TChart* chart : {Chart1, Chart2})
        chart->ZoomPercent(95);
    // A single point draws no line, so the charts appear only from two rounds on.
    Panel28->SetVisible(Series1->Count() >= 2);
}
