#include "forms/FormLook.h"

#include "platform/rtl/Text1251.h"
#include "platform/ui/Screen.h"
#include "support/aLanguage.h"

namespace {

void ApplyFontToControls(TWinControl& Parent, const std::string& Name) {
    for (int i = 0; i < Parent.ControlCount(); ++i) {
        TControl* control = Parent.Controls(i);
        if (auto* container = dynamic_cast<TWinControl*>(control))
            ApplyFontToControls(*container, Name);
        control->Font().SetName(Name);
    }
}

} // namespace

bool IsNormalDpi() {
    return Screen->PixelsPerInch() == 96;
}

void ApplyFormFont(TForm& Form) {
    std::string name = "MS Sans Serif";
    if (Language) {
        name = Language->ReadString(Language->Section, "FontName", name);
        if (Language->ReadBool("Preferences", "FontDefence", true) && !IsNormalDpi())
            name = Language->ReadString(Language->Section, "TTFFontName", "Arial");
    }
    ApplyFontToControls(Form, name);
}

void FitSmallScreen(TForm& Form) {
    if (Screen->Width() != 640 || Screen->Height() != 480) return;
    Form.SetBorderStyle(bsNone);
    Form.Position = poDefault;
    Form.SetBounds(0, 0, 640, 480);
}
