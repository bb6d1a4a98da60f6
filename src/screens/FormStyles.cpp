/*
 * Each function sets a few properties on one control, and the compound styles call a simpler one
 * first and then change or add to it: Centred adds centring to FieldLabel, Headline raises Title's
 * font height, the Name variants then switch off accelerator display, DialogButton builds on
 * GlyphLeft, and HiddenDialogButton builds on DialogButton.
 */
#include "screens/FormStyles.h"

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "widgets/KitCtrls.h"

namespace {
// Dark brown, readable on the parchment pictures.
constexpr TColor InkColour = 0x14283C;
} // namespace

void Hidden(TControl& Control) {
    Control.SetVisible(false);
}

void GlyphLeft(TKitSpeedButton& Button) {
    Button.SetLayout(blGlyphLeft);
}

void Backdrop(TImage& Image) {
    Image.SetStretch(true);
}

void FieldLabel(TLabel& Label) {
    // Auto size is off so the label keeps the bounds its layout row gives it, and word wrap breaks
    // long text inside them.
    Label.SetAutoSize(false);
    Label.SetTransparent(true);
    Label.SetWordWrap(true);
    Label.Font().SetHeight(-13);
    Label.Font().SetColor(InkColour);
}

void Centred(TLabel& Label) {
    FieldLabel(Label);
    Label.SetAlignment(taCenter);
}

void Title(TKitLabel& Label) {
    Label.SetAutoSize(false);
    Label.SetTransparent(true);
    Label.SetAlignment(taCenter);
    Label.Font().SetHeight(-20);
    Label.Font().SetStyle(fsBold);
    Label.Font().SetColor(InkColour);
}

void Headline(TKitLabel& Label) {
    Title(Label);
    // This runs after Title, so -32 replaces the -20 that Title set, while centring, bold and ink
    // colour stay.
    Label.Font().SetHeight(-32);
}

void NameTitle(TKitLabel& Label) {
    Title(Label);
    // With accelerator display off, an "&" in the caption is drawn as it stands.
    Label.SetShowAccelChar(false);
}

void NameHeadline(TKitLabel& Label) {
    Headline(Label);
    Label.SetShowAccelChar(false);
}

void DialogButton(TKitSpeedButton& Button) {
    GlyphLeft(Button);
    Button.SetWordWrap(true);
    Button.Font().SetStyle(fsBold);
}

void HiddenDialogButton(TKitSpeedButton& Button) {
    DialogButton(Button);
    // DialogButton runs first, so the button is fully styled before it is hidden and needs nothing
    // more when it is shown.
    Hidden(Button);
}

void MenuButton(TKitSpeedButton& Button) {
    Button.SetFlat(true);
    Button.SetTransparent(true);
    // The layout is set here directly and not through GlyphLeft, because the glyph of a menu
    // button goes on the right.
    Button.SetLayout(blGlyphRight);
    Button.Font().SetHeight(-13);
    Button.Font().SetStyle(fsBold);
    Button.Font().SetColor(clWhite);
}
