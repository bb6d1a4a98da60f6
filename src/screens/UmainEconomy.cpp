// The economy page: the country's figures on the left, seven action panels on the right.
// Each panel has a slider, an "OK" circle that acts at the slider's position, and a "MAX"
// label that moves the slider to its maximum (and, but on the buy panel, acts there too).

#include "forms/FormLayout.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Dialogs.h"
#include "screens/Umain.h"
#include "screens/UmainEconomyModel.h"
#include "screens/UmainStyles.h"

namespace {

using namespace main_window;

// The circle's resting colour, restored on every release; OkDownColor shows it held down.
constexpr TColor OkColor = 0xBBE3F7;
constexpr TColor OkDownColor = clGreen;

// Fixed width with right alignment, so values of different length end at the same edge of their
// field.
void Value(TLabel& l) {
    l.SetAlignment(taRightJustify);
    l.SetAutoSize(false);
}
void OkCircle(TShape& s) {
    s.SetShape(stCircle);
    s.Brush.SetColor(OkColor);
}
void OkText(TStaticText& t) {
    t.SetColor(OkColor);
    t.SetAlignment(taCenter);
}
// Bold, underlined and blue marks the MAX and ALL labels, which are clicked like links.
void Link(TKitLabel& l) {
    l.Font().SetStyle(fsBold | fsUnderline);
    l.Font().SetColor(clBlue);
}
// The amounts run into thousands: ticks would only blacken the channel.
void NoTicks(TTrackBar& t) {
    t.SetTickStyle(tsNone);
}
// Lets the panel show the hint text its row carries.
void ActionPanel(TPanel& p) {
    p.SetShowHint(true);
}

// One action panel: its names, its caption and hint texts and its place on the page.
struct TPanelSpec {
    // Each const char* member names a control that MakeRows creates and BindEconomyPage later
    // looks up by the same name.
    const char* Panel;
    const char* Caption;
    TLayoutText CaptionText;
    TLayoutText Hint;
    const char* Slider;
    const char* Action; // "" where the release itself acts
    const char* Shape;
    const char* OkText;
    const char* Max;
    const char* Low;
    const char* High;
    const char* Amount;
    const char* Value; // "" where nothing is priced
    // The panel's position on TabSheet1; every panel is 206 by 96.
    int Left, Top;
};

// In the order of TMain's panel enumeration.
// clang-format off
const TPanelSpec Panels[] = {
  {"Panel14", "Label132", {1515, "Засев зерна"_cp},       {1522, ""}, "TrackBar11", "Button5",  "Shape28", "StaticText7", "KitLabel7",  "Label104", "Label105", "Label124", "Label106", 212, 24},
  {"Panel15", "Label133", {1516, "Продажа зерна"_cp},     {1523, ""}, "TrackBar5",  "Button7",  "Shape26", "StaticText5", "KitLabel14", "Label26",  "Label27",  "Label126", "Label28",  422, 24},
  {"Panel16", "Label134", {1517, "Обучение учёных"_cp},   {1524, ""}, "TrackBar6",  "Button8",  "Shape24", "StaticText3", "KitLabel2",  "Label29",  "Label30",  "Label31",  "Label33",  212, 124},
  {"Panel17", "Label135", {1518, "Набор солдат"_cp},      {1525, ""}, "TrackBar7",  "Button9",  "Shape25", "StaticText4", "KitLabel15", "Label34",  "Label35",  "Label36",  "Label38",  422, 124},
  {"Panel18", "Label136", {1519, "Увольнение учёных"_cp}, {1526, ""}, "TrackBar9",  "",         "Shape18", "StaticText1", "KitLabel16", "Label107", "Label108", "Label109", "",         212, 224},
  {"Panel19", "Label137", {1520, "Роспуск солдат"_cp},    {1527, ""}, "TrackBar10", "",         "Shape23", "StaticText2", "KitLabel17", "Label112", "Label113", "Label114", "",         422, 224},
  {"Panel20", "Label138", {1521, "Покупка зерна"_cp},     {1528, ""}, "TrackBar12", "Button10", "Shape27", "StaticText6", "KitLabel18", "Label32",  "Label37",  "Label115", "Label110", 212, 324},
};

// The country's figures: caption, its text, the value's label and field.
struct TFigureSpec {
    const char* Caption;
    TLayoutText Text;
    const char* Value;
    // The member of TMain that receives the value label; nullptr marks a heading row that has no
    // value.
    TLabel* TMain::*Field;
};
const TFigureSpec Figures[] = {
  {"Label14",  {1530, "Население:"_cp},        "Label20",  &TMain::Label20},
  {"Label15",  {1531, "Крестьяне:"_cp},        "Label23",  &TMain::Label23},
  {"Label16",  {1532, "Учёные:"_cp},           "Label24",  &TMain::Label24},
  {"Label17",  {1533, "Солдаты:"_cp},          "Label25",  &TMain::Label25},
  {"Label18",  {1534, "Территория:"_cp},       "Label21",  &TMain::Label21},
  {"Label19",  {1535, "Предел населения:"_cp}, "Label22",  &TMain::Label22},
  {"Label39",  {1536, "Казна:"_cp},            "Label40",  &TMain::Label40},
  {"Label102", {1537, "Зерно:"_cp},            "Label103", &TMain::Label103},
  {"Label88",  {1538, "Урожай:"_cp},           "Label86",  &TMain::Label86},
  {"Label89",  {1540, "Прирост:"_cp},          "Label90",  &TMain::Label90},
  {"Label117", {1541, "Расходы за год"_cp},    "",         nullptr},
  {"Label118", {1542, "Наука:"_cp},            "Label119", &TMain::Label119},
  {"Label120", {1543, "Армия:"_cp},            "Label121", &TMain::Label121},
  {"Label122", {1544, "Итог года:"_cp},        "Label123", &TMain::Label123},
};
// clang-format on

std::vector<TControlRow> MakeRows() {
    // Lists the page's controls in creation order. The name strings tie each row to the lookups in
    // BindEconomyPage, so a name changed in one place must change in the other.
    std::vector<TControlRow> rows;
    rows.push_back({"Image2", Kind<TImage>, "TabSheet1", PageArea, {}, Style<PageBackground>});
    rows.push_back({"Label87",
                    Kind<TLabel>,
                    "TabSheet1",
                    Bounds(8, 6, 190, 16),
                    {1529, "Государство"_cp},
                    Style<Heading>});
    // Figures stack 18 pixels apart from y 28. The heading row gets 6 pixels above it and 20 in
    // all. So the ten figures before it end at y 190, the heading sits at 214, and the last three
    // sit at 234, 252 and 270.
    int y = 28;
    for (const TFigureSpec& f : Figures) {
        const bool heading = f.Field == nullptr;
        if (heading) y += 6;
        rows.push_back({f.Caption, Kind<TLabel>, "TabSheet1", Bounds(8, y, 120, 16), f.Text,
                        heading ? Style<Heading> : nullptr});
        if (!heading)
            rows.push_back(
                {f.Value, Kind<TLabel>, "TabSheet1", Bounds(128, y, 76, 16), {}, Style<Value>});
        y += heading ? 20 : 18;
    }
    rows.push_back({"Label125",
                    Kind<TLabel>,
                    "TabSheet1",
                    Bounds(212, 4, 300, 16),
                    {1514, "Хозяйство страны"_cp},
                    Style<Heading>});
    // Every panel gets the same set of controls at the same offsets inside it, so only the names
    // differ.
    for (const TPanelSpec& p : Panels) {
        rows.push_back({p.Panel,
                        Kind<TPanel>,
                        "TabSheet1",
                        Bounds(p.Left, p.Top, 206, 96),
                        {},
                        Style<ActionPanel>,
                        0,
                        p.Hint});
        rows.push_back({p.Caption, Kind<TLabel>, p.Panel, Bounds(6, 3, 150, 14), p.CaptionText,
                        Style<Heading>});
        rows.push_back(
            {p.Slider, Kind<TTrackBar>, p.Panel, Bounds(2, 18, 152, 26), {}, Style<NoTicks>});
        rows.push_back({p.Low, Kind<TLabel>, p.Panel, Bounds(6, 44, 50, 14)});
        rows.push_back({p.High, Kind<TLabel>, p.Panel, Bounds(100, 44, 50, 14), {}, Style<Value>});
        rows.push_back({p.Amount, Kind<TLabel>, p.Panel, Bounds(6, 60, 146, 14)});
        // Compares the name pointers, which match only for the Panels entry of Sowing; that panel
        // alone shows a caption beside its value.
        if (p.Panel == Panels[TMain::Sowing].Panel) {
            rows.push_back({"Label85",
                            Kind<TLabel>,
                            p.Panel,
                            Bounds(6, 76, 84, 14),
                            {1539, "Уйдёт зерна:"_cp}});
            rows.push_back({p.Value, Kind<TLabel>, p.Panel, Bounds(90, 76, 60, 14)});
        } else if (*p.Value) {
            rows.push_back({p.Value, Kind<TLabel>, p.Panel, Bounds(6, 76, 146, 14)});
        }
        rows.push_back(
            {p.Shape, Kind<TShape>, p.Panel, Bounds(158, 6, 40, 40), {}, Style<OkCircle>});
        rows.push_back({p.OkText,
                        Kind<TStaticText>,
                        p.Panel,
                        Bounds(166, 19, 24, 14),
                        {0, "OK"},
                        Style<OkText>});
        rows.push_back(
            {p.Max, Kind<TKitLabel>, p.Panel, Bounds(164, 50, 34, 14), {0, "MAX"}, Style<Link>});
        // A hidden button carries the panel's action where the table names one. The dismiss panels
        // have none, and OkRelease then acts directly.
        if (*p.Action)
            rows.push_back({p.Action, Kind<TButton>, p.Panel, {}, {}, Style<HiddenButton>});
    }
    // Controls beyond the common set: ALL on the sowing panel, a > button on each training panel,
    // and SecretPanel2 in the empty right slot of the bottom row beside the buying panel.
    const char* sow = Panels[TMain::Sowing].Panel;
    rows.push_back({"KitLabel1",
                    Field<&TMain::KitLabel1>,
                    sow,
                    Bounds(164, 72, 34, 14),
                    {0, "ALL"},
                    Style<Link>});
    rows.push_back({"SpeedButton1",
                    Field<&TMain::SpeedButton1>,
                    Panels[TMain::TrainScientists].Panel,
                    Bounds(160, 70, 36, 20),
                    {0, ">"}});
    rows.push_back({"SpeedButton2",
                    Field<&TMain::SpeedButton2>,
                    Panels[TMain::TrainSoldiers].Panel,
                    Bounds(160, 70, 36, 20),
                    {0, ">"}});
    rows.push_back({"SecretPanel2",
                    Field<&TMain::SecretPanel2>,
                    "TabSheet1",
                    Bounds(422, 324, 206, 96),
                    {},
                    Style<ScrollHelp>});
    return rows;
}

// Every panel but the two scientist ones maps to Soldiers; the callers pass only training and
// dismiss panels.
THireKind KindOf(int Panel) {
    return Panel == TMain::TrainScientists || Panel == TMain::DismissScientists
               ? THireKind::Scientists
               : THireKind::Soldiers;
}

// The amount caption of the panels that move people.
std::string People(int n) {
    return std::to_string(n) + " " + LangText(1166, "чел."_cp);
}

} // namespace

const std::vector<TControlRow>& EconomyRows() {
    // Built once, on the first call, and returned by reference afterwards.
    static const std::vector<TControlRow> rows = MakeRows();
    return rows;
}

void TMain::BindEconomyPage() {
    for (const TFigureSpec& f : Figures)
        if (f.Field) this->*f.Field = Named<TLabel>(*this, f.Value);
    // The selling panel's caption, kept so EconomyInfoClick can redden it.
    Label133 = Named<TLabel>(*this, "Label133");
    // Economy is indexed in the order of Panels, so index i names the same panel in both.
    for (int i = 0; i < EconomyPanels; ++i) {
        const TPanelSpec& s = Panels[i];
        TEconomyPanel& p = Economy[size_t(i)];
        p.Panel = Named<TPanel>(*this, s.Panel);
        p.Slider = Named<TTrackBar>(*this, s.Slider);
        p.Ok = Named<TShape>(*this, s.Shape);
        p.OkText = Named<TStaticText>(*this, s.OkText);
        p.Max = Named<TKitLabel>(*this, s.Max);
        p.Low = Named<TLabel>(*this, s.Low);
        p.High = Named<TLabel>(*this, s.High);
        p.Amount = Named<TLabel>(*this, s.Amount);
        // For the dismiss panels, Value and Action are looked up under an empty name. The slider
        // handler never touches Value for them, and a null Action is skipped below.
        p.Value = Named<TLabel>(*this, s.Value);
        p.Action = Named<TButton>(*this, s.Action);

        p.Slider->OnChange = [this, i](TObject*) { EconomySliderChange(i); };
        if (p.Action) p.Action->OnClick = [this, i](TObject*) { EconomyAction(i); };
        // The circle and its OK text share the handlers, so a press on either paints the circle
        // and the release acts.
        const auto press = [this, i](TObject*, TMouseButton, TShiftState, int, int) { OkPress(i); };
        const auto release = [this, i](TObject*, TMouseButton, TShiftState, int, int) {
            OkRelease(i);
        };
        p.Ok->OnMouseDown = press;
        p.Ok->OnMouseUp = release;
        p.OkText->OnMouseDown = press;
        p.OkText->OnMouseUp = release;
        // A click comes before the release: one click on MAX acts at the maximum.
        p.Max->OnClick = [this, i](TObject*) { MaxClick(i); };
        // On the buying panel MAX only moves the slider; on the others it also paints and acts
        // like OK.
        if (i != Buying) {
            p.Max->OnMouseDown = press;
            p.Max->OnMouseUp = release;
        }
    }
    // The > buttons raise the training slider to the most the treasury can pay for, price and
    // upkeep included.
    SpeedButton1->OnClick = [this](TObject*) { RaiseClick(TrainScientists); };
    SpeedButton2->OnClick = [this](TObject*) { RaiseClick(TrainSoldiers); };
    // ALL paints the sowing and selling circles while held, and on click runs both actions at
    // their maxima.
    KitLabel1->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
        AllPress(true);
    };
    KitLabel1->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
        AllPress(false);
    };
    KitLabel1->OnClick = [this](TObject*) { AllClick(); };
}

// Reloads every figure and every panel's range for CurrentGos; the actions call it after each
// change through EconomyInfo.
void TMain::EconomyInfoClick() {
    const uint8_t c = CurrentGos;
    const TEconomyFigures f = EconomyFigures(c);
    Label20->SetCaption(std::to_string(f.Population));
    Label23->SetCaption(std::to_string(f.Peasants));
    Label24->SetCaption(std::to_string(f.Scientists));
    Label25->SetCaption(std::to_string(f.Soldiers));
    Label21->SetCaption(std::to_string(f.Territory));
    Label22->SetCaption(std::to_string(f.MaxPopulation));
    Label40->SetCaption(Format("%d $", {f.Money}));
    Label86->SetCaption(std::to_string(f.SownYield));
    Label103->SetCaption(std::to_string(f.Grain));
    Label90->SetCaption(std::to_string(f.Growth));
    Label119->SetCaption(Format("%d $", {f.ScienceUpkeep}));
    Label121->SetCaption(Format("%d $", {f.ArmyUpkeep}));
    const std::string balance = Format("%d $", {f.Balance});
    Label123->SetCaption(balance);
    // The balance turns red when its formatted text starts with a minus sign.
    Label123->Font().SetColor(balance.starts_with("-") ? clRed : clBlack);
    // Red on the selling caption warns that land can still be sown.
    Label133->Font().SetColor(f.Unsown ? clRed : clBlack);

    // In the order of the panel enumeration, like Panels and Economy.
    const int32_t maxima[EconomyPanels] = {f.SowMax,
                                           f.SellMax,
                                           f.HireScientistsMax,
                                           f.HireSoldiersMax,
                                           f.DismissScientistsMax,
                                           f.DismissSoldiersMax,
                                           f.BuyMax};
    for (int i = 0; i < EconomyPanels; ++i) {
        TEconomyPanel& p = Economy[size_t(i)];
        // Each refresh drops the slider back to 0 before setting the new range, and the captions
        // are then rewritten for that position.
        p.Slider->SetPosition(0);
        p.Slider->SetMax(maxima[i]);
        p.Low->SetCaption(std::to_string(p.Slider->Min()));
        p.High->SetCaption(std::to_string(p.Slider->Max()));
        EconomySliderChange(i);
    }
    // With nothing left to sow, BitBtn1 is enabled just as after sowing.
    if (f.SowMax == 0) BitBtn1->SetEnabled(true);
    ShowTurnFigures();
}

void TMain::EconomySliderChange(int Panel) {
    const TEconomyPanel& p = Economy[size_t(Panel)];
    // Only the captions change here; nothing is applied until OK or MAX.
    const int x = p.Slider->Position();
    const uint8_t c = CurrentGos;
    switch (Panel) {
    case Sowing:
        p.Amount->SetCaption(std::to_string(x) + " " + LangText(1165, "кв.км"_cp));
        // Shows the squares and the grain they will take. At a rate of 2.5 per square, 7 squares
        // show 17, because SowGrain truncates.
        p.Value->SetCaption(std::to_string(SowGrain(c, x)));
        break;
    case Selling:
        p.Amount->SetCaption(std::to_string(x));
        p.Value->SetCaption(std::to_string(SellPrice(c, x)) + " $");
        break;
    case Buying:
        p.Amount->SetCaption(std::to_string(x));
        p.Value->SetCaption(std::to_string(BuyPrice(c, x)) + " $");
        break;
    case TrainScientists:
    case TrainSoldiers: {
        // The cost is computed in 64 bits so the product does not wrap. It shows olive when the
        // treasury covers it and red otherwise.
        const int64_t cost = int64_t(HirePrice) * x;
        p.Amount->SetCaption(People(x));
        p.Value->SetCaption(std::to_string(cost) + " $");
        p.Value->Font().SetColor(cost <= mGos[c].Money ? clOlive : clRed);
        break;
    }
    // Dismiss panels show only the count of people.
    default:
        p.Amount->SetCaption(People(x));
        break;
    }
}

void TMain::EconomyAction(int Panel) {
    const uint8_t c = CurrentGos;
    // Acts at the slider's current position for CurrentGos.
    const int x = Economy[size_t(Panel)].Slider->Position();
    switch (Panel) {
    case Sowing:
        BitBtn1->SetEnabled(true);
        Sow(c, x);
        break;
    case Selling:
        // Selling asks first only while land could still be sown; any answer but Yes cancels and
        // skips the refresh.
        if (GrainAffordable(c) > 0 &&
            MessageDlg(SellQuestion(), mtConfirmation, mbYes | mbNo, 0) != mrYes)
            return;
        SellGrain(c, x);
        break;
    case Buying:
        BuyGrain(c, x);
        break;
    case TrainScientists:
    case TrainSoldiers:
        // A refused training changes nothing, shows the message and still refreshes.
        if (!Train(c, KindOf(Panel), x)) ShowMessage(NoMoneyText());
        break;
    case DismissScientists:
    case DismissSoldiers:
        // Dismissing zero does nothing and asks nothing; otherwise it needs a Yes.
        if (x <= 0 ||
            MessageDlg(DismissQuestion(KindOf(Panel), x), mtConfirmation, mbYes | mbNo, 0) != mrYes)
            return;
        Dismiss(c, KindOf(Panel), x);
        break;
    default:
        return;
    }
    // Every action that went through redraws the page, which resets all sliders to 0.
    EconomyInfo->Click();
}

// The circle and the OK text take the same colour, so they read as one button.
void TMain::PaintOk(int Panel, bool Down) {
    const TEconomyPanel& p = Economy[size_t(Panel)];
    const TColor color = Down ? OkDownColor : OkColor;
    p.Ok->Brush.SetColor(color);
    p.Ok->Invalidate();
    p.OkText->SetColor(color);
}

void TMain::OkPress(int Panel) {
    PaintOk(Panel, true);
}

void TMain::OkRelease(int Panel) {
    PaintOk(Panel, false);
    const TEconomyPanel& p = Economy[size_t(Panel)];
    // Goes through the hidden button when there is one, so the action runs via its OnClick. The
    // dismiss panels have none and act directly.
    if (p.Action)
        p.Action->Click();
    else
        EconomyAction(Panel);
}

void TMain::MaxClick(int Panel) {
    TTrackBar* slider = Economy[size_t(Panel)].Slider;
    // Only moves the slider. On the other panels, acting is left to the release that follows; on
    // the buying panel nothing more happens.
    slider->SetPosition(slider->Max());
}

void TMain::RaiseClick(int Panel) {
    TTrackBar* slider = Economy[size_t(Panel)].Slider;
    // A slider with no range has nothing to raise.
    if (slider->Max() - slider->Min() < 1) return;
    slider->SetPosition(AffordableHires(CurrentGos, KindOf(Panel), slider->Max()));
    // Captions are rewritten at once for the new position.
    EconomySliderChange(Panel);
}

void TMain::AllPress(bool Down) {
    PaintOk(Sowing, Down);
    PaintOk(Selling, Down);
}

void TMain::AllClick() {
    // Sowing comes first because its refresh resets the selling slider, with its maximum set to
    // the grain left, which MAX then takes. The sale asks first only if GrainAffordable is still
    // positive.
    MaxClick(Sowing);
    Economy[Sowing].Action->Click();
    MaxClick(Selling);
    Economy[Selling].Action->Click();
}
