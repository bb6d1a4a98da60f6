// The commander purchase page: four sliders choose age, skill, wit and speed, the price
// shows below them, and "Покупаем" buys the commander, who starts in training; the window
// then shows him on the borders page.

#include "forms/FormLayout.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Dialogs.h"
#include "screens/Umain.h"
#include "screens/UmainBuyModel.h"
#include "screens/UmainStyles.h"

namespace {

using namespace main_window;

// One slider of the profile with its labels.
struct TSliderSpec {
    // Controls are named by string here, and BindBuyPage finds them with Named.
    const char* Caption;
    TLayoutText Text;
    const char* Slider;
    const char* Min;
    const char* Max;
    const char* Value;
    // Low and High become the slider's range, and the slider starts at Low.
    int Low, High, Frequency; // Frequency 0: ticks set by hand
};

// In the order of TMain's sliders: age, skill, wit, speed.
// clang-format off
const TSliderSpec Sliders[] = {
  {"KitLabel9",  {1579, "Возраст"_cp},    "TrackBar2", "Label2",  "Label3",  "Label10", 15, 60,  5},
  {"KitLabel10", {1580, "Мастерство"_cp}, "TrackBar3", "Label6",  "Label7",  "Label11", 1,  30,  3},
  {"KitLabel11", {1581, "Отметка"_cp},    "TrackBar4", "Label8",  "Label9",  "Label12", 2,  5,   1},
  {"KitLabel6",  {1582, "Скорость"_cp},   "TrackBar8", "Label94", "Label95", "Label96", 1,  100, 0},
};
// clang-format on

void Title(TKitLabel& l) {
    l.Font().SetStyle(fsBold);
    l.Font().SetSize(12);
}
void Figure(TLabel& l) {
    l.SetAlignment(taRightJustify);
    l.SetAutoSize(false);
}
void Price(TLabel& l) {
    l.Font().SetStyle(fsBold);
    l.Font().SetSize(12);
}
void NameEdit(TEdit& e) {
    e.SetMaxLength(10);
}
void TwoLines(TKitLabel& l) {
    l.SetWordWrap(true);
    l.SetAutoSize(false);
}

// Four slider blocks start at y 48, 58 pixels apart. After the loop y is 48 + 4 * 58 = 280, so the
// name row sits at 282.
std::vector<TControlRow> MakeRows() {
    std::vector<TControlRow> rows;
    rows.push_back({"Image5", Kind<TImage>, "TabSheet4", PageArea, {}, Style<PageBackground>});
    rows.push_back({"KitLabel8",
                    Kind<TKitLabel>,
                    "TabSheet4",
                    Bounds(8, 8, 616, 22),
                    {1575, "Здесь Вы можете купить себе тавриона"_cp},
                    Style<Title>});
    int y = 48;
    for (const TSliderSpec& s : Sliders) {
        rows.push_back({s.Caption, Kind<TKitLabel>, "TabSheet4", Bounds(8, y + 4, 110, 16), s.Text,
                        Style<Heading>});
        // Height is TTrackBar::TickedThickness.
        rows.push_back({s.Slider, Kind<TTrackBar>, "TabSheet4",
                        Bounds(120, y, 320, TTrackBar::TickedThickness)});
        rows.push_back({s.Min, Kind<TLabel>, "TabSheet4", Bounds(126, y + 36, 40, 14)});
        rows.push_back(
            {s.Max, Kind<TLabel>, "TabSheet4", Bounds(394, y + 36, 40, 14), {}, Style<Figure>});
        rows.push_back(
            {s.Value, Kind<TLabel>, "TabSheet4", Bounds(450, y + 4, 50, 16), {}, Style<Price>});
        y += 58;
    }
    rows.push_back({"KitLabel12",
                    Kind<TKitLabel>,
                    "TabSheet4",
                    Bounds(8, y + 6, 110, 16),
                    {1576, "Имя тавриона"_cp},
                    Style<Heading>});
    // The initial text is compared by SpeedButton5Click with LangText(1164); an unchanged text
    // buys with no chosen name.
    rows.push_back({"EditName",
                    Field<&TMain::EditName>,
                    "TabSheet4",
                    Bounds(120, y + 2, 180, 22),
                    {0, "По умолчанию"_cp},
                    Style<NameEdit>});
    rows.push_back({"KitLabel13",
                    Kind<TKitLabel>,
                    "TabSheet4",
                    Bounds(8, y + 40, 180, 32),
                    {1577, "Такой таврион\r\nВам обойдётся в :"_cp},
                    Style<TwoLines>});
    rows.push_back({"Label13",
                    Field<&TMain::Label13>,
                    "TabSheet4",
                    Bounds(190, y + 48, 140, 20),
                    {},
                    Style<Price>});
    rows.push_back({"SpeedButton5",
                    Field<&TMain::SpeedButton5>,
                    "TabSheet4",
                    Bounds(340, y + 40, 160, 32),
                    {1578, "Покупаем"_cp},
                    Style<GlyphLeft>});
    rows.push_back({"SecretPanel1",
                    Field<&TMain::SecretPanel1>,
                    "TabSheet4",
                    Bounds(512, 48, 116, 378),
                    {},
                    Style<TallScrollHelp>});
    rows.push_back({"BuyTavrion", Field<&TMain::BuyTavrion>, "", {}, {}, Style<HiddenButton>});
    return rows;
}

} // namespace

const std::vector<TControlRow>& BuyRows() {
    // Built once, on first call, and kept for the program's life.
    static const std::vector<TControlRow> rows = MakeRows();
    return rows;
}

// Buy[i] pairs with Sliders[i], so ChosenProfile reads age, skill, wit and speed in that order.
// Every slider change reruns BuyTavrionClick to refresh the figures and the price.
void TMain::BindBuyPage() {
    for (size_t i = 0; i < std::size(Sliders); ++i) {
        const TSliderSpec& s = Sliders[i];
        TBuySlider& b = Buy[i];
        b.Slider = Named<TTrackBar>(*this, s.Slider);
        b.Min = Named<TLabel>(*this, s.Min);
        b.Max = Named<TLabel>(*this, s.Max);
        b.Value = Named<TLabel>(*this, s.Value);
        b.Slider->SetMin(s.Low);
        b.Slider->SetMax(s.High);
        b.Slider->SetPosition(s.Low);
        if (s.Frequency > 0)
            b.Slider->SetFrequency(s.Frequency);
        else
            b.Slider->SetTickStyle(tsManual);
        // The speed slider has Frequency 0, so it gets manual ticks instead of a frequency.
        b.Slider->OnChange = [this](TObject*) { BuyTavrionClick(); };
    }
    BuyTavrion->OnClick = [this](TObject*) { BuyTavrionClick(); };
    SpeedButton5->OnClick = [this](TObject*) { SpeedButton5Click(); };
}

TTavrionProfile TMain::ChosenProfile() const {
    return {Buy[0].Slider->Position(), Buy[1].Slider->Position(), Buy[2].Slider->Position(),
            Buy[3].Slider->Position()};
}

// Rewrites every slider's min, max and value labels, then prices the profile.
void TMain::BuyTavrionClick() {
    for (const TBuySlider& b : Buy) {
        b.Min->SetCaption(Format("%d", {b.Slider->Min()}));
        b.Max->SetCaption(Format("%d", {b.Slider->Max()}));
        b.Value->SetCaption(Format("%d", {b.Slider->Position()}));
    }
    const TTavrionProfile p = ChosenProfile();
    const int32_t price = TavrionPrice(p.Age, p.Skill, p.Wit, p.Speed);
    Label13->SetCaption(Format("%d $", {price}));
    // Olive when the current country's money covers the price, red otherwise.
    Label13->Font().SetColor(price <= mGos[CurrentGos].Money ? clOlive : clRed);
}

void TMain::SpeedButton5Click() {
    const uint8_t c = CurrentGos;
    const std::string& name = EditName->Text();
    std::optional<std::string> chosen;
    // An empty optional is passed when the name is still the default.
    if (name != LangText(1164, "По умолчанию"_cp)) chosen = name;
    uint8_t slot = 0;
    const TBuyRefusal refusal = PurchaseTavrion(c, ChosenProfile(), chosen, slot);
    // On refusal only the message shows; nothing else on the page changes.
    if (refusal != TBuyRefusal::None) {
        ShowMessage(RefusalText(refusal));
        return;
    }
    FillTavrionGrid(c);
    // The next player at this machine does not see the choice.
    if (GameMode == 3 && HumanPlayers > 1 && LeagueGame == 0)
        for (const TBuySlider& b : Buy)
            b.Slider->SetPosition(b.Slider->Min());
    // Puts the manual tick at 10 on the speed slider after each purchase.
    Buy[3].Slider->SetTick(10);
    ShowTurnFigures();
    // Moves to the borders page and runs the page-change handler, so the new commander shows
    // there.
    SelectPage(PageBorders);
    PageControl1Change();
}
