// The science page: one panel per branch with a gauge of the progress this year will
// bring, the years to the next level, the scientists that level needs and a spin edit
// of the branch's scientists; below, the free scientists and "take them all off".

#include "forms/FormLayout.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text1251.h"
#include "screens/Umain.h"
#include "screens/UmainScienceModel.h"
#include "screens/UmainStyles.h"

namespace {

using namespace main_window;

// Names of one branch's controls. MakeRows creates the controls under these names, and
// BindSciencePage looks them up by the same names, so both go through this table.
struct TBranchSpec {
    const char* Panel;
    const char* Title;
    TLayoutText TitleText;
    const char* Gauge;
    TColor Color;
    const char* Level;
    const char* Years;
    const char* Effect;
    const char* Needed;
    TLayoutText NeededText;
    const char* Spin;
    const char* OneYear;
    const char* Max;
    const char* Min;
};

// By branch; the page shows them in this order.
// clang-format off
const TBranchSpec Branches[] = {
  {"Panel8",  "Label116", {1546, "Плотность населения"_cp}, "Gauge1", clBlue,   "Label46", "Label47", "Label48", "Label44", {1553, "Нужно учёных:"_cp}, "KitSpinEdit1", "KitSpeedButton5",  "KitSpeedButton1",  "MinButton1"},
  {"Panel9",  "Label127", {1547, "Рост численности"_cp},    "Gauge2", clRed,    "Label53", "Label54", "Label55", "Label51", {1554, "Нужно учёных:"_cp}, "KitSpinEdit2", "KitSpeedButton6",  "KitSpeedButton11", "MinButton2"},
  {"Panel10", "Label131", {1548, "Аграрный уровень"_cp},    "Gauge3", clGreen,  "Label60", "Label61", "Label62", "Label58", {1555, "Нужно учёных:"_cp}, "KitSpinEdit3", "KitSpeedButton7",  "KitSpeedButton14", "MinButton3"},
  {"Panel11", "Label129", {1549, "Финансовый уровень"_cp},  "Gauge4", clYellow, "Label67", "Label68", "Label69", "Label65", {1556, "Нужно учёных:"_cp}, "KitSpinEdit4", "KitSpeedButton8",  "KitSpeedButton15", "MinButton4"},
  {"Panel12", "Label130", {1550, "Военная подготовка"_cp},  "Gauge6", clBlack,  "Label81", "Label82", "Label83", "Label79", {1557, "Нужно учёных:"_cp}, "KitSpinEdit6", "KitSpeedButton10", "KitSpeedButton16", "MinButton5"},
  {"Panel13", "Label128", {1551, "Научный уровень"_cp},     "Gauge5", 0x0080FF, "Label74", "Label75", "Label76", "Label72", {1558, "Нужно учёных:"_cp}, "KitSpinEdit5", "KitSpeedButton9",  "KitSpeedButton17", "MinButton6"},
};
// clang-format on

void Bar(TGauge& g) {
    g.SetKind(gkVerticalBar);
    g.SetShowText(false);
}
// With the editor disabled, the value changes only through the arrows and the buttons, each of
// which goes through SpinChange or the staffing actions.
void ArrowsOnly(TKitSpinEdit& s) {
    s.EditorEnabled = false;
    s.SetAlignment(taCenter);
    s.Font().SetStyle(fsBold);
}

std::vector<TControlRow> MakeRows() {
    std::vector<TControlRow> rows;
    rows.push_back({"Image3", Kind<TImage>, "TabSheet2", PageArea, {}, Style<PageBackground>});
    // The six panels form 3 columns and 2 rows. For s=4, left is 6+208*1 = 214 and top is 6+190*1
    // = 196. The plain captions get names suffixed with s+1, as in "LevelText5".
    for (int s = 0; s < 6; ++s) {
        const TBranchSpec& b = Branches[s];
        const std::string n = std::to_string(s + 1);
        const int left = 6 + 208 * (s % 3), top = 6 + 190 * (s / 3);
        rows.push_back({b.Panel, Kind<TPanel>, "TabSheet2", Bounds(left, top, 204, 184)});
        rows.push_back(
            {b.Title, Kind<TLabel>, b.Panel, Bounds(6, 4, 192, 14), b.TitleText, Style<Heading>});
        rows.push_back({b.Gauge, Kind<TGauge>, b.Panel, Bounds(8, 24, 18, 150), {}, Style<Bar>});
        rows.push_back({"LevelText" + n,
                        Kind<TLabel>,
                        b.Panel,
                        Bounds(34, 24, 106, 14),
                        {1552, "Уровень:"_cp}});
        rows.push_back({b.Level, Kind<TLabel>, b.Panel, Bounds(150, 24, 46, 14)});
        rows.push_back({"YearsText" + n,
                        Kind<TLabel>,
                        b.Panel,
                        Bounds(34, 42, 106, 14),
                        {1559, "Лет до открытия:"_cp}});
        rows.push_back({b.Years, Kind<TLabel>, b.Panel, Bounds(150, 42, 46, 14)});
        rows.push_back({b.Effect, Kind<TLabel>, b.Panel, Bounds(34, 60, 100, 14)});
        rows.push_back({b.Needed, Kind<TLabel>, b.Panel, Bounds(34, 78, 164, 14), b.NeededText});
        rows.push_back(
            {b.Spin, Kind<TKitSpinEdit>, b.Panel, Bounds(34, 100, 90, 22), {}, Style<ArrowsOnly>});
        rows.push_back({b.OneYear,
                        Kind<TKitSpeedButton>,
                        b.Panel,
                        Bounds(34, 130, 90, 22),
                        {1560, "За 1 год"_cp}});
        rows.push_back(
            {b.Max, Kind<TKitSpeedButton>, b.Panel, Bounds(130, 100, 66, 22), {0, "Max"}});
        rows.push_back(
            {b.Min, Kind<TKitSpeedButton>, b.Panel, Bounds(130, 130, 66, 22), {0, "Min"}});
    }
    rows.push_back({"Label41",
                    Kind<TLabel>,
                    "TabSheet2",
                    Bounds(8, 392, 140, 16),
                    {1561, "Свободные учёные:"_cp},
                    Style<Heading>});
    rows.push_back({"Label84",
                    Field<&TMain::Label84>,
                    "TabSheet2",
                    Bounds(150, 392, 60, 16),
                    {},
                    Style<Heading>});
    rows.push_back({"SpeedButton4",
                    Field<&TMain::SpeedButton4>,
                    "TabSheet2",
                    Bounds(220, 388, 130, 24),
                    {1562, "Снять всех"_cp},
                    Style<GlyphLeft>,
                    0,
                    {1563, "Всех ученых перевести в незанятые"_cp}});
    rows.push_back({"SecretPanel3",
                    Field<&TMain::SecretPanel3>,
                    "TabSheet2",
                    Bounds(362, 384, 266, 42),
                    {},
                    Style<ScrollHelp>});
    return rows;
}

std::string Whole(int64_t n) {
    // Integers of the record, shown without digit grouping.
    return Format("%d", {n});
}

} // namespace

const std::vector<TControlRow>& ScienceRows() {
    // Built once, on the first call, and shared after that.
    static const std::vector<TControlRow> rows = MakeRows();
    return rows;
}

// Caches each branch's controls in Science[s]. Each handler captures its branch index s, so the
// six panels share the same methods.
void TMain::BindSciencePage() {
    for (int s = 0; s < 6; ++s) {
        const TBranchSpec& b = Branches[s];
        TSciencePanel& p = Science[size_t(s)];
        p.Panel = Named<TPanel>(*this, b.Panel);
        p.Gauge = Named<TGauge>(*this, b.Gauge);
        p.Gauge->SetForeColor(b.Color);
        p.Level = Named<TLabel>(*this, b.Level);
        p.Years = Named<TLabel>(*this, b.Years);
        p.Effect = Named<TLabel>(*this, b.Effect);
        p.Needed = Named<TLabel>(*this, b.Needed);
        p.Spin = Named<TKitSpinEdit>(*this, b.Spin);
        p.OneYear = Named<TKitSpeedButton>(*this, b.OneYear);
        p.MaxButton = Named<TKitSpeedButton>(*this, b.Max);
        p.MinButton = Named<TKitSpeedButton>(*this, b.Min);
        p.Spin->OnChange = [this, s](TObject*) { SpinChange(s); };
        p.OneYear->OnClick = [this, s](TObject*) { OneYearClick(s); };
        p.MaxButton->OnClick = [this, s](TObject*) { MaxBranchClick(s); };
        p.MinButton->OnClick = [this, s](TObject*) { MinBranchClick(s); };
    }
    SpeedButton4->OnClick = [this](TObject*) { SpeedButton4Click(); };
}

// Full refresh from the record. Refreshing keeps SetIntValue from firing SpinChange, which would
// write the value back into mGos.
void TMain::ScnInfoClick() {
    const uint8_t c = CurrentGos;
    const TGosRec& g = mGos[c];
    Refreshing = true;
    Label84->SetCaption(Whole(g.FreeScientists));
    for (int s = 0; s < 6; ++s) {
        TSciencePanel& p = Science[size_t(s)];
        const TScienceRec& b = g.Science[s];
        p.Level->SetCaption(Whole(b.Level));
        p.Effect->SetCaption(FloatToStrF(b.Effect, ffFixed, 15, 2));
        p.Years->SetCaption(Whole(ScienceYears(c, s)));
        const TGaugeFigures gauge = ScienceGauge(c, s);
        p.Gauge->SetMaxValue(gauge.Max);
        p.Gauge->SetProgress(gauge.Progress);
        // A branch can take its own scientists plus the free ones. With 50 free and 20 in the
        // branch, the spin's maximum is 70.
        const int maximum = g.FreeScientists + b.Scientists;
        p.Spin->MaxValue = maximum;
        p.Spin->Increment = SpinStep(maximum, 30);
        p.Spin->SetIntValue(b.Scientists);
        // FormatSafe is given both the language text and the default pattern, for when the
        // language text cannot take the number.
        p.Needed->SetCaption(FormatSafe(LangText(1593, "Нужно учёных: %d"_cp),
                                        "Нужно учёных: %d"_cp, {ScientistsNeeded(c, s)}));
    }
    Refreshing = false;
}

// Lighter refresh after a change: levels and effects stay as they are. The maxima come from the
// spin values, which already match the record.
void TMain::SpinRefreshClick() {
    const uint8_t c = CurrentGos;
    const TGosRec& g = mGos[c];
    Refreshing = true;
    for (int s = 0; s < 6; ++s) {
        TSciencePanel& p = Science[size_t(s)];
        p.Years->SetCaption(Whole(ScienceYears(c, s)));
        const int maximum = p.Spin->GetIntValue() + g.FreeScientists;
        p.Spin->MaxValue = maximum;
        p.Spin->Increment = SpinStep(maximum, 15);
        const TGaugeFigures gauge = ScienceGauge(c, s);
        p.Gauge->SetMaxValue(gauge.Max);
        p.Gauge->SetProgress(gauge.Progress);
    }
    Label84->SetCaption(Whole(g.FreeScientists));
    Refreshing = false;
}

// Shows a value without SpinChange treating it as the player's input.
void TMain::ShowBranchScientists(int Branch, int Value) {
    Refreshing = true;
    Science[size_t(Branch)].Spin->SetIntValue(Value);
    Refreshing = false;
}

void TMain::SpinChange(int Branch) {
    // Changes made during a refresh come from the record, not from the player.
    if (Refreshing) return;
    TKitSpinEdit* spin = Science[size_t(Branch)].Spin;
    // SetBranchScientists returns the number actually set, which can differ from the request. The
    // spin then shows that number instead.
    const int v = SetBranchScientists(CurrentGos, Branch, spin->GetIntValue());
    if (v != spin->GetIntValue()) ShowBranchScientists(Branch, v);
    // The free scientists changed, so every panel's maximum and the free count are recomputed
    // through SpinRefresh.
    SpinRefresh->Click();
}

void TMain::OneYearClick(int Branch) {
    // The spin follows the record only when StaffForOneYear reports a change.
    if (StaffForOneYear(CurrentGos, Branch))
        ShowBranchScientists(Branch, mGos[CurrentGos].Science[Branch].Scientists);
    SpinRefresh->Click();
}

void TMain::MaxBranchClick(int Branch) {
    // The record decides how many the branch gets, and the spin shows that number.
    StaffAll(CurrentGos, Branch);
    ShowBranchScientists(Branch, mGos[CurrentGos].Science[Branch].Scientists);
    SpinRefresh->Click();
}

void TMain::MinBranchClick(int Branch) {
    // After FreeBranch the branch is shown with 0 scientists.
    FreeBranch(CurrentGos, Branch);
    ShowBranchScientists(Branch, 0);
    SpinRefresh->Click();
}

void TMain::SpeedButton4Click() {
    // All six spins are set to 0, then the free count and the maxima are refreshed.
    FreeAllBranches(CurrentGos);
    for (int s = 0; s < 6; ++s)
        ShowBranchScientists(s, 0);
    SpinRefresh->Click();
}
