/*
 * Builds the sending notice from a layout table. The constructor lays out a bevel filling the
 * window and a bold, centred, word-wrapped label inside it. The creation handler then runs
 * LocalizeDopInfo, which fills in the layout's text and the interface font.
 */
#include "screens/uDopInfo.h"

#include "forms/FormLayout.h"
#include "forms/FormLook.h"
#include "platform/ui/Bevel.h"
#include "platform/ui/Label.h"

TDopInfo* DopInfo = nullptr;

namespace {

// Style for the label: a fixed size, so the text wraps within its 233 by 67 bounds and stays
// centred both ways.
void Notice(TLabel& Label) {
    Label.SetAutoSize(false);
    Label.SetWordWrap(true);
    Label.SetAlignment(taCenter);
    Label.SetLayout(tlCenter);
    Label.Font().SetHeight(-13);
    Label.Font().SetStyle(fsBold);
}

// clang-format off
const TFormLayout DopInfoLayout = {"DopInfo", 249, 83, {}, 0, {
    // name      kind                        parent bounds                   caption        style
    {"Bevel1",   Field<&TDopInfo::Bevel1>,   "",    Bounds(0, 0, 249, 83)},
    {"Label1",   Field<&TDopInfo::Label1>,   "",    Bounds(8, 8, 233, 67),   {3137, ""},    Style<Notice>},
}};
// clang-format on

} // namespace

TDopInfo::TDopInfo(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsNone);
    BuildForm(*this, DopInfoLayout);
    Position = poMainFormCenter;
    SetColor(clBtnFace);
    OnCreate = [this](TObject*) { FormCreate(); };
}

void TDopInfo::FormCreate() {
    LocalizeDopInfo(*this);
}

void LocalizeDopInfo(TDopInfo& Form) {
    LocalizeForm(Form, DopInfoLayout);
    ApplyFormFont(Form);
}
