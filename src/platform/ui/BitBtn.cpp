/*
 * Turns stock bitmap-button kinds into a caption, modal result, Default/Cancel flags and a freshly
 * drawn 16 x 16 glyph. Glyph settings live in a TButtonGlyphSettings whose setters report a
 * change, so the button repaints only then. Paint draws the active frame and the face, then hands
 * glyph and caption to DrawButtonGlyph in the state that disabled, pressed or up selects. Close
 * and Help kinds do their own work before the inherited click runs.
 */
#include "platform/ui/BitBtn.h"

#include "platform/ui/Application.h"
#include "platform/ui/ControlPaint.h"

#include <algorithm>

namespace {

struct TKindInfo {
    const char* caption;
    TModalResult result;
};

// Indexed by the TBitBtnKind value, so the order must follow the enumeration: 11 entries, from
// bkCustom at 0 to bkAll at 10. Help and Close carry mrNone.
constexpr TKindInfo KindInfo[] = {
    {"", mrNone},        {"OK", mrOk},          {"Cancel", mrCancel}, {"&Help", mrNone},
    {"&Yes", mrYes},     {"&No", mrNo},         {"&Close", mrNone},   {"Abort", mrAbort},
    {"&Retry", mrRetry}, {"&Ignore", mrIgnore}, {"&All", mrAll},
};

// The stock glyphs: 16 x 16 pictures on a transparent olive ground.
std::unique_ptr<TBitmap> StockGlyph(TBitBtnKind Kind) {
    auto b = std::make_unique<TBitmap>(16, 16);
    TCanvas& c = *b->Canvas();
    c.Brush.SetStyle(bsSolid);
    c.Brush.SetColor(clOlive);
    // The olive fill also covers the bottom-left pixel, which DrawGlyph's embossing reads as the
    // key colour.
    c.FillRect(Rect(0, 0, 16, 16));
    c.Pen.SetStyle(psSolid);
    c.Pen.SetWidth(2);
    auto tick = [&](TColor color) {
        c.Pen.SetColor(color);
        c.MoveTo(2, 8);
        c.LineTo(6, 12);
        c.LineTo(13, 3);
    };
    auto cross = [&](TColor color) {
        c.Pen.SetColor(color);
        c.MoveTo(3, 3);
        c.LineTo(12, 12);
        c.MoveTo(12, 3);
        c.LineTo(3, 12);
    };
    switch (Kind) {
    case bkOK:
    case bkYes:
    case bkAll:
        tick(clGreen);
        break;
    case bkCancel:
    case bkNo:
    case bkAbort:
        cross(clRed);
        break;
    case bkHelp:
    case bkClose:
    case bkRetry:
    case bkIgnore: {
        // The letter is centred in the 16 x 16 cell; bkIgnore takes the final "!".
        const char* mark = Kind == bkHelp    ? "?"
                           : Kind == bkClose ? "x"
                           : Kind == bkRetry ? "R"
                                             : "!";
        c.Font.SetName("Arial");
        c.Font.SetHeight(-14);
        c.Font.SetStyle(fsBold);
        c.Font.SetColor(Kind == bkHelp ? clNavy : clMaroon);
        c.Brush.SetStyle(bsClear);
        TRect r = Rect(0, 0, 16, 16);
        c.DrawText(mark, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        break;
    }
    // A custom kind leaves a plain olive square.
    case bkCustom:
        break;
    }
    return b;
}

} // namespace

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {}

TBitBtn::~TBitBtn() = default;

void TBitBtn::SetKind(TBitBtnKind Value) {
    if (kind_ == Value) return;
    kind_ = Value;
    if (Value != bkCustom) {
        // Only OK and Yes become Default, and only Cancel and No become Cancel; every other stock
        // kind clears both flags.
        SetDefault(Value == bkOK || Value == bkYes);
        SetCancel(Value == bkCancel || Value == bkNo);
        // While the button is loading, a caption already read is kept and only an empty one is
        // filled; at any other time the stock caption replaces the current one.
        if (!Loading() || Caption().empty()) SetCaption(KindInfo[Value].caption);
        ModalResult = KindInfo[Value].result;
        // The stock bitmap replaces the held one, so a reference got earlier from Glyph() no
        // longer refers to the current glyph. NumGlyphs goes back to 1 because the stock strip
        // holds one image.
        glyph_.Glyph = StockGlyph(Value);
        glyph_.NumGlyphs = 1;
    }
    Invalidate();
}

void TBitBtn::SetGlyph(const TBitmap& Value) {
    // Assigns into the bitmap already held and leaves NumGlyphs as it is.
    glyph_.Glyph->Assign(Value);
    Invalidate();
}

void TBitBtn::SetNumGlyphs(int Value) {
    if (glyph_.SetNumGlyphs(Value)) Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout Value) {
    if (glyph_.SetLayout(Value)) Invalidate();
}

void TBitBtn::SetMargin(int Value) {
    if (glyph_.SetMargin(Value)) Invalidate();
}

void TBitBtn::SetSpacing(int Value) {
    if (glyph_.SetSpacing(Value)) Invalidate();
}

void TBitBtn::Click() {
    // These kinds act before TButton::Click, which still sets the form's modal result and runs
    // OnClick. Without a parent form they do nothing extra.
    if (kind_ == bkClose || kind_ == bkHelp) {
        if (TForm* form = GetParentForm(this)) {
            // Help looks first at the button's HelpContext, then at the form's; when both are 0,
            // nothing opens.
            if (kind_ == bkClose)
                form->Close();
            else if (HelpContext != 0)
                Application->HelpContext(HelpContext);
            else if (form->HelpContext != 0)
                Application->HelpContext(form->HelpContext);
        }
    }
    TButton::Click();
}

void TBitBtn::Paint() {
    TCanvas& c = *Canvas();
    TRect r = ClientRect();
    // The active button gets a one-pixel frame, and the face is drawn inside it.
    if (IsActive()) {
        c.Brush.SetStyle(bsSolid);
        c.Brush.SetColor(clWindowFrame);
        c.FrameRect(r);
        r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
    DrawButtonFace(c, r, Pressed());
    c.Font.Assign(Font());
    const TButtonFace face = glyph_.Face(Caption());
    // A pressed face shifts its contents one pixel down-right: r = (1,1,74,24) becomes
    // (2,2,75,25).
    const TRect inner = Pressed() ? Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1) : r;
    // Disabled is checked before pressed, so a disabled button never shows its down image.
    DrawButtonGlyph(c, inner, face, !EnabledChain() ? bsDisabled : Pressed() ? bsDown : bsUp);
    if (Focused()) {
        c.Brush.SetStyle(bsSolid);
        c.Brush.SetColor(clBtnFace);
        c.DrawFocusRect(Rect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2));
    }
}
