/*
 * The country-choice window: a map, the chosen country's colour, name and size, a ruler-name box
 * and confirm and refuse buttons, all built from the layout table below. A mouse release on the
 * map finds the square under it and that square's owning country, and stores that country in
 * SelectedGos; the confirm button then passes SelectedGos and the typed name to ChooseCountry.
 * TakenGos is cleared on every activation and marked when a confirmation is refused, so later
 * clicks on that country hide the confirm button. confirmed_ is cleared on each show and set only
 * by a successful confirmation, which lets OnClose turn any other close into ChoiceRefused.
 */
#include "screens/UselectGos.h"

#include "forms/FormLayout.h"
#include "forms/FormLook.h"
#include "forms/FormPlacement.h"
#include "forms/Glyphs.h"
#include "game/Uproc.h"
#include "game/Ustart.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Shape.h"
#include "screens/FormStyles.h"
#include "screens/Ustart.h"
#include "screens/UstartMap.h"
#include "widgets/KitCtrls.h"

std::array<std::string, 10> RulerNames;
uint8_t SelectedGos = 0;
// Indexed by country number minus one, so country 1 uses entry 0; a mark lasts only until the next
// activation clears it.
std::array<uint8_t, 20> TakenGos{};

// Scales the point to the square grid with integer division; with 100 columns and a 400-pixel
// picture, X = 399 gives 100 * 399 / 400 = 99, the last column. The 64-bit product cannot
// overflow, and a zero-sized picture fails the range test before any division.
bool MapSquareAt(int X, int Y, int PictureWidth, int PictureHeight, int& Col, int& Row) {
    if (!Squares || X < 0 || Y < 0 || X >= PictureWidth || Y >= PictureHeight) return false;
    Col = int(int64_t(Squares->Width()) * X / PictureWidth);
    Row = int(int64_t(Squares->Height()) * Y / PictureHeight);
    return true;
}

TCountryChoice ChooseCountry(uint8_t Gos, const std::string& RulerName, uint8_t Player) {
    // Countries are numbered from 1, so 0 and anything above GosCount yield None and change
    // nothing.
    if (Gos < 1 || Gos > GosCount) return TCountryChoice::None;
    TGosRec& g = mGos[Gos];
    // A living country is left as it is; the caller decides what the refusal shows.
    if (g.Alive != 0) return TCountryChoice::Taken;
    // substr copes with a name shorter than NameLength and returns it whole.
    std::string name = RulerName.substr(0, NameLength);
    // Only a blank or all-space name is replaced, by a random entry of RulerNames.
    if (Trim(name).empty()) name = RulerNames[size_t(Random(int(RulerNames.size())))];
    g.RulerName = name;
    g.Alive = 1;
    g.Owner = Player;
    return TCountryChoice::Chosen;
}

TSelectGos* SelectGos = nullptr;

namespace {

void MapImage(TImage& Image) {
    Image.SetVisible(true);
}

// Word wrap lets the longer refusal text, which contains a line break, fit the same label.
void Prompt(TKitLabel& Label) {
    Title(Label);
    Label.SetWordWrap(true);
}

void NameBox(TEdit& Edit) {
    Edit.SetMaxLength(NameLength);
}

// White until a click paints the country's colour.
void ColourBar(TShape& Shape) {
    Shape.Brush.SetColor(clWhite);
}

// Name and size labels stay hidden until a country is clicked.
void HiddenTitle(TKitLabel& Label) {
    Title(Label);
    Label.SetVisible(false);
}

// clang-format off
const TFormLayout SelectGosLayout = {"SelectGos", 640, 480, {3000, "Выбор территории"_cp}, 9, {
    // name              kind                                 parent bounds                      caption                                           style
    {"Image2",           Field<&TSelectGos::Image2>,          "",    Bounds(0, 0, 640, 480),     {},                                               Style<Backdrop>},
    {"Image1",           Field<&TSelectGos::Image1>,          "",    Bounds(7, 15, 400, 400),    {},                                               Style<MapImage>},
    {"KitLabel2",        Field<&TSelectGos::KitLabel2>,       "",    Bounds(418, 8, 212, 82),    {3003, "Выберите себе государство"_cp},           Style<Prompt>},
    {"Shape1",           Field<&TSelectGos::Shape1>,          "",    Bounds(418, 92, 212, 8),    {},                                               Style<ColourBar>},
    {"KitLabel1",        Field<&TSelectGos::KitLabel1>,       "",    Bounds(418, 104, 212, 30),  {},                                               Style<HiddenTitle>},
    {"KitLabel3",        Field<&TSelectGos::KitLabel3>,       "",    Bounds(418, 136, 212, 26),  {},                                               Style<HiddenTitle>},
    {"Shape3",           Field<&TSelectGos::Shape3>,          "",    Bounds(418, 166, 212, 8),   {},                                               Style<ColourBar>},
    {"Label1",           Field<&TSelectGos::Label1>,          "",    Bounds(418, 204, 212, 16),  {3004, "Ваше имя"_cp},                            Style<FieldLabel>},
    {"Edit1",            Field<&TSelectGos::Edit1>,           "",    Bounds(418, 222, 212, 24),  {},                                               Style<NameBox>},
    {"KitSpeedButton1",  Field<&TSelectGos::KitSpeedButton1>, "",    Bounds(418, 300, 212, 50),  {3001, "Потверждаю выбор"_cp},                    Style<HiddenDialogButton>},
    {"KitSpeedButton2",  Field<&TSelectGos::KitSpeedButton2>, "",    Bounds(418, 362, 212, 50),  {3002, "Меня не устаивает\r эта территория"_cp},  Style<DialogButton>},
    {"Button1",          Field<&TSelectGos::Button1>,         "",    Bounds(0, 0, 75, 25),       {},                                               Style<Hidden>},
}};
// clang-format on

} // namespace

// The refuse button carries ChoiceRefused as its modal result, so a click on it closes the modal
// window without code of its own.
TSelectGos::TSelectGos(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsSingle);
    BuildForm(*this, SelectGosLayout);
    KitSpeedButton2->ModalResult = ChoiceRefused;
    OnCreate = [this](TObject*) { FormCreate(); };
    OnShow = [this](TObject*) {
        // The same window serves every human in turn, so the flag from an earlier confirmation
        // must not carry over.
        confirmed_ = false;
        HideCurrentForm();
    };
    OnActivate = [this](TObject*) { FormActivate(); };
    OnClose = [this](TObject*, TCloseAction&) {
        // A close through the close box, or anything other than the confirm path, reports a
        // refusal; the confirm path sets confirmed_ first so its result is kept.
        if (!confirmed_) SetModalResult(ChoiceRefused);
    };
    Image1->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
        Image1MouseUp(X, Y);
    };
    KitSpeedButton1->OnClick = [this](TObject*) { KitSpeedButton1Click(); };
    Button1->OnClick = [this](TObject*) { Button1Click(); };
}

void TSelectGos::FormCreate() {
    // The backdrop is copied from Start's picture, so Start must already be built when this window
    // is created.
    Image2->Picture.Assign(Start->Image3->Picture);
    LocalizeSelectGos(*this);
    LoadSelectGosGlyphs(*this);
}

void TSelectGos::FormActivate() {
    TakenGos.fill(0);
    KitSpeedButton1->Hide();
    // The name and the size of the country an earlier player chose go together.
    KitLabel1->Hide();
    KitLabel3->Hide();
    // The prompt again: a refusal shown to an earlier player is not this player's.
    KitLabel2->SetCaption(LangText(3003, "Выберите себе государство"_cp));
    KitLabel2->Show();
    Image1->Show();
    // Each activation offers a fresh random default name, which the player may overwrite.
    Edit1->SetText(RulerNames[size_t(Random(int(RulerNames.size())))]);
    Shape1->Brush.SetColor(clWhite);
    Shape3->Brush.SetColor(clWhite);
}

void TSelectGos::Image1MouseUp(int X, int Y) {
    int col, row;
    if (!MapSquareAt(X, Y, Image1->Width(), Image1->Height(), col, row)) return;
    // The column and row are below the grid size (see MapSquareAt), so the uint8_t casts keep them
    // whole for grids up to 256 squares wide.
    const uint8_t gos = Squares->GetOwner(SquarePoint(uint8_t(col), uint8_t(row)));
    // Unowned squares and out-of-range owners are ignored and the previous selection stays on
    // screen.
    if (gos == 0 || gos > GosCount) return;
    SelectedGos = gos;
    // GosColors is indexed from 0, hence gos - 1.
    Shape1->Brush.SetColor(TColor(GosColors[gos - 1]));
    Shape3->Brush.SetColor(TColor(GosColors[gos - 1]));
    KitLabel1->SetCaption(mGos[gos].Name);
    KitLabel1->Show();
    KitLabel3->SetCaption(Format("%d", {mGos[gos].Square}));
    KitLabel3->Show();
    // A country refused earlier in this turn shows the refusal again in place of the confirm
    // button.
    const bool taken = TakenGos[gos - 1] != 0;
    KitSpeedButton1->SetVisible(!taken);
    KitLabel2->SetVisible(taken);
}

void TSelectGos::KitSpeedButton1Click() {
    // The refusal text is set first. It is shown only on Taken; on Chosen the window closes, and
    // on None the label's visibility is left as it is.
    KitLabel2->SetCaption(LangText(3110, "Извините\rэта территория уже выбрана"_cp));
    // The player number is parsed from CurrentPlayerName; a name that is not a number gives player
    // 0.
    switch (ChooseCountry(SelectedGos, Edit1->Text(), uint8_t(StrToIntDef(CurrentPlayerName, 0)))) {
    case TCountryChoice::Taken:
        TakenGos[SelectedGos - 1] = 1;
        KitLabel2->Show();
        break;
    case TCountryChoice::Chosen:
        // Must precede SetModalResult, because closing runs OnClose, which reads confirmed_.
        confirmed_ = true;
        SetModalResult(ChoiceConfirmed);
        break;
    case TCountryChoice::None:
        break;
    }
}

void TSelectGos::Button1Click() {
    // Draws the map overview into the map image; Start clicks this button before the choice
    // begins.
    PaintMapOverview(*Image1->Canvas(), Bounds(1, 1, 400, 400));
    Image1->Show();
}

void LocalizeSelectGos(TSelectGos& Form) {
    FitSmallScreen(Form);
    LocalizeForm(Form, SelectGosLayout);
    for (size_t i = 0; i < RulerNames.size(); ++i)
        RulerNames[i] = LangText(1140 + int(i), "Ошибка"_cp).substr(0, NameLength);
    ApplyFormFont(Form);
}

void LoadSelectGosGlyphs(TSelectGos& Form) {
    LoadGlyph(*Form.KitSpeedButton1, 22);
    LoadGlyph(*Form.KitSpeedButton2, 23);
}
