/*
 * The player notice of a hot-seat setup: a stay-on-top window built from the layout table whose OK
 * button closes it with mrOk. Its texts, the language's picture 6 and the font are applied when it
 * is created. Each activation writes CurrentPlayerName into the name label, so the one window
 * serves every human in turn.
 */
#include "screens/UselectPlayer.h"

#include "forms/FormLayout.h"
#include "forms/FormLook.h"
#include "forms/FormPictures.h"
#include "game/Ustart.h"
#include "platform/ui/Image.h"
#include "screens/FormStyles.h"
#include "widgets/KitCtrls.h"

TSelectPlayer* SelectPlayer = nullptr;

namespace {

// clang-format off
const TFormLayout SelectPlayerLayout = {"SelectPlayer", 640, 480, {1300, ""}, 10, {
    // name              kind                                  parent bounds                     caption       style
    {"Image1",           Field<&TSelectPlayer::Image1>,        "",    Bounds(0, 0, 640, 480),    {},           Style<Backdrop>},
    {"KitLabel2",        Field<&TSelectPlayer::KitLabel2>,     "",    Bounds(20, 10, 600, 30),   {1302, ""},   Style<Title>},
    {"KitLabel1",        Field<&TSelectPlayer::KitLabel1>,     "",    Bounds(20, 38, 600, 40),   {},           Style<NameHeadline>},
    {"KitSpeedButton1",  Field<&TSelectPlayer::KitSpeedButton1>, "",  Bounds(245, 414, 150, 40), {1301, ""},   Style<DialogButton>},
}};
// clang-format on

} // namespace

TSelectPlayer::TSelectPlayer(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsSingle);
    BuildForm(*this, SelectPlayerLayout);
    SetFormStyle(fsStayOnTop);
    KitSpeedButton1->ModalResult = mrOk;
    OnCreate = [this](TObject*) { LocalizeSelectPlayer(*this); };
    OnActivate = [this](TObject*) { FormActivate(); };
}

void TSelectPlayer::FormActivate() {
    // Refreshed on activation, because the window is shown again for each human.
    KitLabel1->SetCaption(CurrentPlayerName);
}

void LocalizeSelectPlayer(TSelectPlayer& Form) {
    FitSmallScreen(Form);
    LoadLanguagePicture(*Form.Image1, 6);
    LocalizeForm(Form, SelectPlayerLayout);
    ApplyFormFont(Form);
}
