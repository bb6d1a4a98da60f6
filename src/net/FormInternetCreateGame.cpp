/*
 * Builds the dialog in which a player names a new internet game. The constructor lays out the
 * controls from CreateGameLayout and binds the show and click handlers. Each time the form
 * appears, FormShow translates the captions, applies the font and focuses the name box. Create
 * closes the dialog with result 1 only for a name that IsValidLeagueName accepts; Cancel closes it
 * with mrCancel.
 */
#include "net/FormInternetCreateGame.h"

#include "forms/FormLayout.h"
#include "forms/FormLook.h"
#include "net/InternetUtil.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"

TInternetCreateGame* InternetCreateGame = nullptr;

namespace {

constexpr TModalResult CreateResult = 1;

// Create is the default button, so Enter clicks it. It sets no modal result, so ButCreateClick's
// check decides whether the dialog closes.
void CreateButton(TButton& B) {
    B.SetDefault(true);
}

void CancelButton(TButton& B) {
    B.ModalResult = mrCancel;
    B.SetCancel(true);
}

// clang-format off
const TFormLayout CreateGameLayout = {"InternetCreateGame", 257, 91, {0, "Новая игра"_cp}, 0, {
    // name         kind                                   parent bounds                   caption                   style
    {"Label1",      Field<&TInternetCreateGame::Label1>,    "",    Bounds(8, 8, 241, 16),   {3164, "Название игры:"_cp}},
    {"EditName",    Field<&TInternetCreateGame::EditName>,  "",    Bounds(8, 26, 241, 21)},
    {"ButCreate",   Field<&TInternetCreateGame::ButCreate>, "",    Bounds(84, 58, 80, 25),  {3165, "Создать"_cp},     Style<CreateButton>},
    {"ButCancel",   Field<&TInternetCreateGame::ButCancel>, "",    Bounds(169, 58, 80, 25), {3166, "Отменить"_cp},    Style<CancelButton>},
}};
// clang-format on

} // namespace

TInternetCreateGame::TInternetCreateGame(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsDialog);
    BuildForm(*this, CreateGameLayout);
    Position = poMainFormCenter;
    OnShow = [this](TObject*) { FormShow(); };
    ButCreate->OnClick = [this](TObject*) { ButCreateClick(); };
}

void TInternetCreateGame::FormShow() {
    LocalizeForm(*this, CreateGameLayout);
    ApplyFormFont(*this);
    SetActiveControl(EditName);
}

void TInternetCreateGame::ButCreateClick() {
    if (IsValidLeagueName(EditName->Text()))
        SetModalResult(CreateResult);
    else
        ShowMessage(LayoutText({3423, "Имя не правельно"_cp}));
}
