/*
 * Gives every control of a form the current language's interface font and charset, and makes a
 * form fill a screen of exactly 640 x 480. ApplyFormFont reads the font name and charset from the
 * language object and hands them to a recursive walk over the form's control tree.
 */
#include "forms/FormLook.h"

#include "platform/rtl/Text1251.h"
#include "platform/ui/Screen.h"
#include "support/aLanguage.h"

namespace {

void ApplyFontToControls(TWinControl& Parent, const std::string& Name, TFontCharset Charset) {
    for (int i = 0; i < Parent.ControlCount(); ++i) {
        TControl* control = Parent.Controls(i);
        // The recursion comes first, so a nested container's own controls get the font before the
        // container itself does.
        if (auto* container = dynamic_cast<TWinControl*>(control))
            ApplyFontToControls(*container, Name, Charset);
        control->Font().SetName(Name);
        control->Font().SetCharset(Charset);
    }
}

} // namespace

bool IsNormalDpi() {
    return Screen->PixelsPerInch() == 96;
}

void ApplyFormFont(TForm& Form) {
    std::string name = "MS Sans Serif";
    TFontCharset charset = DEFAULT_CHARSET;
    if (Language) {
        name = Language->ReadString(Language->Section, "FontName", name);
        charset = TFontCharset(Language->ReadInteger(Language->Section, "Charset", charset));
        if (Language->ReadBool("Preferences", "FontDefence", true) && !IsNormalDpi())
            name = Language->ReadString(Language->Section, "TTFFontName", "Arial");
    }
    ApplyFontToControls(Form, name, charset);
}

void FitSmallScreen(TForm& Form) {
    if (Screen->Width() != 640 || Screen->Height() != 480) return;
    Form.SetBorderStyle(bsNone);
    Form.Position = poDefault;
    Form.SetBounds(0, 0, 640, 480);
}
