/*
 * Builds the chart window that plots each country's statistics over the years, one line series per
 * possible country, together with the global state that decides which countries are drawn.
 * GraphValue reads one criterion from a year's saved statistics or from the live record,
 * GraphPoints lines these values up into a series, and RadioGroup1Click refills every series from
 * them. It runs again whenever the criterion, the start year or the set of shown countries
 * changes. CountryVisible and RulerTitles are globals outside the form, so what the popup menu
 * chooses outlives the window; ResetGraph restores them. Saving steps the radio group through
 * every criterion and writes one captured picture each.
 */
#include "screens/Ugraph.h"

#include "forms/FormLayout.h"
#include "forms/FormLook.h"
#include "game/Uproc.h"
#include "game/UstartYear.h"
#include "platform/chart/Chart.h"
#include "platform/chart/LineSeries.h"
#include "platform/gfx/BmpWriter.h"
#include "platform/gfx/Graphic.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menus.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpinEdit.h"
#include "screens/UmainTurn.h"
#include "support/aFileFaults.h"
#include "support/aLanguage.h"
#include "widgets/KitCtrls.h"

#include <algorithm>

TGraph* Graph = nullptr;
// Indexed by country number from 1; true means that country's series is active and listed in the
// legend.
TIndexArray<bool, 1, MaxGos> CountryVisible;
// When true, series titles read "ruler (country)"; only the filter command 4 sets it, and every
// other change of the shown countries clears it.
bool RulerTitles = false;

namespace {

void ChartLook(TChart& Chart) {
    Chart.SetColor(clWhite);
    Chart.TitleFont().SetStyle(fsBold);
    Chart.TitleFont().SetColor(clBlue);
    Chart.BottomAxis().SetLabelsAngle(355);
    Chart.BottomAxis().SetLabelsSeparation(20);
    // Years, and every criterion's values, are whole numbers.
    Chart.BottomAxis().SetIncrement(1);
    Chart.LeftAxis().SetIncrement(1);
    // The depth of 13 matches the value DepthSpin starts at, so the spin edit and the chart agree
    // before the user touches either.
    Chart.SetChart3DPercent(13);
    Chart.SetView3D(false);
}

void ScoreLabel(TLabel& Label) {
    Label.SetAutoSize(false);
    Label.SetAlignment(taRightJustify);
    Label.SetTransparent(true);
    Label.Font().SetStyle(fsBold);
}

void DepthSpin(TSpinEdit& Spin) {
    Spin.SetMinValue(1);
    Spin.SetMaxValue(30);
    Spin.SetValue(13);
}

void StartYearSpin(TSpinEdit& Spin) {
    Spin.SetVisible(false);
    Spin.SetMinValue(1);
    // Only the minimum and value are set here; FormShow sets the range again on each showing from
    // the current year.
    Spin.SetValue(1);
}

void CriteriaList(TRadioGroup& Group) {
    Group.SetColumns(3);
}

// clang-format off
const TFormLayout GraphLayout = {"Graph", 640, 480, {5000, "Графики достижений цивилизаций"_cp}, 16, {
    // name            kind                           parent    bounds                      caption                          style
    {"Chart1",         Field<&TGraph::Chart1>,        "",       Bounds(0, 0, 640, 374),     {},                              Style<ChartLook>},
    {"Label1",         Field<&TGraph::Label1>,        "Chart1", Bounds(470, 6, 162, 16),    {},                              Style<ScoreLabel>},
    {"RadioGroup1",    Field<&TGraph::RadioGroup1>,   "",       Bounds(4, 376, 456, 100),   {5003, "Выберите параметр"_cp},  Style<CriteriaList>},
    {"CheckBox1",      Field<&TGraph::CheckBox1>,     "",       Bounds(472, 388, 44, 17),   {0, "3D"}},
    {"SpinEdit1",      Field<&TGraph::SpinEdit1>,     "",       Bounds(520, 385, 50, 21),   {},                              Style<DepthSpin>},
    {"SpinEdit2",      Field<&TGraph::SpinEdit2>,     "",       Bounds(576, 385, 50, 21),   {},                              Style<StartYearSpin>},
    {"SpeedButton1",   Field<&TGraph::SpeedButton1>,  "",       Bounds(472, 414, 160, 26),  {5067, ""}},
    {"SpeedButton33",  Field<&TGraph::SpeedButton33>, "",       Bounds(472, 446, 160, 26),  {5001, "Закрыть"_cp}},
}};
// clang-format on

TLineSeries* SeriesOf(const TGraph& Form, uint8_t Gos) {
    // Country k lives at index k - 1, the order in which the constructor creates the series.
    return Form.Series[size_t(Gos - 1)];
}

} // namespace

void ResetGraph() {
    for (bool& shown : CountryVisible)
        shown = true;
    RulerTitles = false;
}

// A Year above 0 reads that year's saved statistics, while Year 0 reads the live record, and a
// dead country then gives 0 whatever the criterion. Criteria 0 to 5 pick a level, 6 to 10 a single
// figure, and 11 the sum of peasants, scientists and soldiers.
double GraphValue(int Criterion, uint8_t Gos, int Year) {
    // The figures of a past year's statistics or of the country's record now.
    struct TFigures {
        std::array<double, 6> Levels;
        double Grain, Square, Peasants, Soldiers, Scientists;
    } f{};
    if (Year > 0) {
        const TStatRec& s = mStat[Gos][Year];
        std::copy(s.Levels.begin(), s.Levels.end(), f.Levels.begin());
        // The whole struct is rebuilt from the same record, carrying along the levels just copied.
        f = {f.Levels,           double(s.Grain),    double(s.Square),
             double(s.Peasants), double(s.Soldiers), double(s.Scientists)};
    } else {
        const TGosRec& g = mGos[Gos];
        if (g.Alive == 0) return 0;
        for (int b = Den; b <= Res; ++b)
            f.Levels[size_t(b)] = g.Science[b].Level;
        f = {f.Levels,           double(g.Grain),    double(g.Square),
             double(g.Peasants), double(g.Soldiers), double(g.Scientists)};
    }
    switch (Criterion) {
    case 6:
        return f.Grain;
    case 7:
        return f.Square;
    case 8:
        return f.Peasants;
    case 9:
        return f.Soldiers;
    case 10:
        return f.Scientists;
    case 11:
        return f.Peasants + f.Scientists + f.Soldiers;
    default:
        return f.Levels[size_t(Criterion)];
    }
}

// Year 1's value comes first, then every year from StartYear (at least 1) to the last finished
// year, then the live value. For example, YearIndex 5 and StartYear 3 give years 1, 3 and 4 and
// then the live value: four points. With YearIndex 1 no year is recorded yet and the result is
// empty.
std::vector<double> GraphPoints(int Criterion, uint8_t Gos, int StartYear) {
    std::vector<double> points;
    if (YearIndex <= 1) return points;
    // The last year read never goes past MaxYears, even when YearIndex has gone beyond it.
    const int last = std::min<int>(YearIndex - 1, MaxYears);
    points.push_back(GraphValue(Criterion, Gos, 1));
    for (int y = std::max(StartYear, 1); y <= last; ++y)
        points.push_back(GraphValue(Criterion, Gos, y));
    points.push_back(GraphValue(Criterion, Gos, 0));
    return points;
}

// Command 1, or any value not listed, shows every country; 2 shows countries in play that are
// alive or in turn; 3 shows those with a nonzero NeighbourFlags entry; 4 shows those in play with
// a ruler name; 5 shows only the country in turn.
void ShowGraphCountries(int Command) {
    RulerTitles = false;
    for (int a = 1; a <= MaxGos; ++a) {
        const bool current = a == CurrentGos;
        bool shown = true;
        switch (Command) {
        case 2:
            shown = a <= GosCount && (mGos[a].Alive != 0 || current);
            break;
        case 3:
            shown = NeighbourFlags[size_t(a)] != 0;
            break;
        case 4:
            shown = a <= GosCount && !mGos[a].RulerName.empty();
            break;
        case 5:
            shown = current;
            break;
        default:
            break;
        }
        CountryVisible[a] = shown;
    }
    // Only the ruler filter switches the titles to the ruler form; the flag is read the next time
    // RadioGroup1Click runs.
    RulerTitles = Command == 4;
}

void ToggleGraphCountry(uint8_t Gos) {
    RulerTitles = false;
    CountryVisible[Gos] = !CountryVisible[Gos];
}

// In each non-empty ruler name, characters below 32 and the characters in the list become "_", and
// the name is appended after an underscore; for example, rulers Ann and Bob give "graph_", then
// the time text, then "_Ann_Bob.bmp".
std::string MakeGraphFileName(TDateTime Time) {
    std::string rulers;
    for (int a = 1; a <= GosCount; ++a) {
        std::string name = mGos[a].RulerName;
        if (name.empty()) continue;
        for (char& c : name)
            if (uint8_t(c) < 32 || std::string_view("\\/:*?\"<>|").find(c) != std::string::npos)
                c = '_';
        rulers += "_" + name;
    }
    return Format("graph_%s%s.bmp", {FormatDateTime("zzz", Time), rulers});
}

std::string GraphPictureName(const std::string& Chosen, int K) {
    // The chosen name's extension is dropped and "_K.bmp" appended, so a chosen "graph.bmp" and K
    // 3 give "graph_3.bmp".
    return ChangeFileExt(Chosen, "") + "_" + std::to_string(K) + ".bmp";
}

TGraph::TGraph(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsSingle);
    BorderIcons = biSystemMenu | biMinimize;
    BuildForm(*this, GraphLayout);
    // One inactive series is made for every possible country, in country order, so SeriesOf can
    // index by country number; RadioGroup1Click activates only the ones in play.
    for (int k = 1; k <= MaxGos; ++k) {
        auto* s = new TLineSeries(this);
        s->SetName("Series" + std::to_string(k));
        s->LinePen().SetWidth(2);
        s->SetActive(false);
        s->SetParentChart(Chart1);
        Series.push_back(s);
    }
    PopupMenu = new TPopupMenu(this);
    PopupMenu->OnPopup = [this](TObject*) { PopupMenuPopup(); };
    Chart1->SetPopupMenu(PopupMenu);
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->DefaultExt = "bmp";
    SaveDialog1->Options = ofHideReadOnly | ofNoChangeDir | ofEnableSizing | ofPathMustExist;

    OnCreate = [this](TObject*) { LocalizeGraph(*this); };
    // Once a showing: the dialogs and menus of the window activate it again meanwhile.
    OnShow = [this](TObject*) { FormShow(); };
    RadioGroup1->OnClick = [this](TObject*) { RadioGroup1Click(); };
    CheckBox1->OnClick = [this](TObject*) { Chart1->SetView3D(CheckBox1->Checked()); };
    SpinEdit1->OnChange = [this](TObject*) { Chart1->SetChart3DPercent(SpinEdit1->Value()); };
    SpinEdit2->OnChange = [this](TObject*) { SpinEdit2Change(); };
    SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
    SpeedButton33->OnClick = [this](TObject*) { Close(); };
}

void TGraph::FormShow() {
    LocalizeGraph(*this);
    const int32_t score = GameScore();
    // The score fills the %d of the language text; the default "%d" shows the bare number.
    Label1->SetCaption(FormatSafe(LangText(5070, "%d"), "%d", {score}));
    SpinEdit2->SetMinValue(1);
    // In year 1 there is no past year: the range stays 1 .. 1 rather than end below its start.
    SpinEdit2->SetMaxValue(std::max(1, YearIndex - 1));
    SpinEdit2->SetValue(1);
    // When the territory criterion is already chosen the chart is redrawn directly; otherwise
    // selecting it leaves the redraw to RadioGroup1's OnClick.
    if (RadioGroup1->ItemIndex() == GraphTerritory)
        RadioGroup1Click();
    else
        RadioGroup1->SetItemIndex(GraphTerritory);
}

// The axis shows the years from the chosen start to the spin's maximum; std::max keeps the range
// from ending below its start.
void TGraph::SpinEdit2Change() {
    const int start = SpinEdit2->Value();
    Chart1->BottomAxis().SetMinMax(start, std::max(start, SpinEdit2->MaxValue()));
}

void TGraph::RadioGroup1Click() {
    const int criterion = RadioGroup1->ItemIndex();
    // With no selection (-1), or an index past the criteria, the series are left as they were.
    if (criterion < 0 || criterion >= GraphCriteria) return;
    Chart1->SetTitle(RadioGroup1->Items()[criterion]);
    // Every series is cleared and hidden first, so the series of countries beyond GosCount stay
    // off.
    for (TLineSeries* s : Series) {
        s->Clear();
        s->SetActive(false);
        s->SetShowInLegend(false);
    }
    // Titles are set even in year 1, when the series get no points.
    for (int a = 1; a <= GosCount; ++a) {
        const TGosRec& g = mGos[a];
        SeriesOf(*this, uint8_t(a))
            ->SetTitle(RulerTitles ? Format("%s (%s)", {g.RulerName, g.Name}) : g.Name);
    }
    if (YearIndex > 1)
        for (int a = 1; a <= GosCount; ++a) {
            TLineSeries& s = *SeriesOf(*this, uint8_t(a));
            s.SetSeriesColor(TColor(GosColors[size_t(a - 1)]));
            s.SetActive(CountryVisible[a]);
            s.SetShowInLegend(CountryVisible[a]);
            // Width 3 replaces the width of 2 that the constructor gave each series.
            s.LinePen().SetWidth(3);
            for (double value : GraphPoints(criterion, uint8_t(a), SpinEdit2->Value()))
                s.Add(value);
        }
    // The country in turn is drawn last, on top, and listed last: it takes the place of the
    // last country's series whatever the order was before.
    if (CurrentGos >= 1 && CurrentGos <= GosCount)
        Chart1->ExchangeSeries(Chart1->SeriesIndex(SeriesOf(*this, CurrentGos)), GosCount - 1);
}

// The menu is rebuilt each time it opens, so its check marks follow CountryVisible and its country
// list follows GosCount; each item's action is followed by RefreshGraph, which redraws the chart
// with the new set.
void TGraph::PopupMenuPopup() {
    TMenuItem& items = *PopupMenu->Items();
    items.Clear();
    auto add = [&](const std::string& caption, std::function<void()> choose) {
        auto* item = new TMenuItem(PopupMenu);
        item->SetCaption(caption);
        item->OnClick = [choose](TObject*) {
            choose();
            RefreshGraph();
        };
        items.Add(item);
        return item;
    };
    for (int a = 1; a <= GosCount; ++a)
        add(mGos[a].Name, [a] { ToggleGraphCountry(uint8_t(a)); })->SetChecked(CountryVisible[a]);
    // An item with the caption "-" and no action stands between the countries and the five filter
    // commands.
    add("-", [] {});
    for (int command = 1; command <= 5; ++command)
        add(LangText(5061 + command, ""), [command] { ShowGraphCountries(command); });
}

// Each criterion is drawn in turn, the window is captured, and the capture is written as a 24-bit
// bitmap under GraphPictureName. The first failed write ends the loop, and its file name and fault
// go into the message.
void TGraph::SpeedButton1Click() {
    if (!SaveDialog1->Execute()) return;
    const int chosen = RadioGroup1->ItemIndex();
    std::string unsaved;
    TFileFault fault = TFileFault::None;
    for (int k = 1; k <= GraphCriteria && fault == TFileFault::None; ++k) {
        RadioGroup1->SetItemIndex(k - 1);
        // The window is repainted before the capture, so the picture shows the criterion just
        // selected.
        UpdateWindow();
        const std::unique_ptr<TBitmap> image = GetFormImage();
        const std::string name = GraphPictureName(SaveDialog1->FileName, k);
        try {
            WriteWholeFile(name, WriteBmp(*image, 24));
        } catch (const Exception& e) {
            unsaved = name;
            fault = WriteFaultOf(e);
        }
    }
    // The criterion the user had chosen is selected again, whether or not saving failed.
    RadioGroup1->SetItemIndex(chosen);
    if (fault != TFileFault::None)
        ShowMessage(FileFaultMessage(3418, "Графики не сохранены."_cp, unsaved, fault));
}

void RefreshGraph() {
    // Does nothing while no graph window exists.
    if (Graph) Graph->RadioGroup1Click();
}

void LocalizeGraph(TGraph& Form) {
    FitSmallScreen(Form);
    LocalizeForm(Form, GraphLayout);
    // The item texts are replaced below, so the chosen index is saved here and set back
    // afterwards.
    const int chosen = Form.RadioGroup1->ItemIndex();
    TStringList criteria;
    for (int i = 0; i < GraphCriteria; ++i)
        criteria.Add(LangText(5050 + i, "Критерий"_cp));
    Form.RadioGroup1->SetItems(criteria);
    Form.RadioGroup1->SetItemIndex(chosen);
    Form.SaveDialog1->Title = LangText(5068, "");
    // Without a language file the filter is left empty.
    Form.SaveDialog1->Filter = Language ? Language->ReadTextRaw(5069, "") : "";
    // A fresh default file name with the current time is made on each localization, and FormShow
    // localizes on every showing.
    Form.SaveDialog1->FileName = MakeGraphFileName(Now());
    ApplyFormFont(Form);
}
