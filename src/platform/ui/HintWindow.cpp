/*
 * Tool-tip window. ActivateHint sets the text as the caption, sizes the window with CalcHintSize,
 * keeps it on screen and shows it. Paint draws a one-pixel frame, fills with the window colour and
 * draws the caption inside the padding. The destructor tells the application the window is gone.
 */
#include "platform/ui/HintWindow.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {
// Pixels between the frame and the text.
constexpr int kPadding = 2;
} // namespace

THintWindow::THintWindow(TComponent* AOwner) : TForm(AOwner) {
    SetName("HintWindow");
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetColor(clInfoBk);
    Font().SetColor(clInfoText);
    NoActivate = true;
    // Disabled, the window takes neither the activation nor the mouse.
    SetEnabled(false);
    AfterConstruction();
}

THintWindow::~THintWindow() {
    Application->HintWindowFreed();
}

TSize THintWindow::CalcHintSize(const std::string& Hint) {
    TCanvas measure;
    measure.Font.Assign(Font());
    // The text wraps at half the screen's width; the zero height is where DT_CALCRECT reports the
    // measured height.
    TRect r = Rect(0, 0, Screen->Width() / 2, 0);
    measure.DrawText(Hint, r, DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK);
    // Each side adds the padding and the one-pixel frame: a 100x14 text gives 106x20.
    return TSize{r.Width() + 2 * (kPadding + 1), r.Height() + 2 * (kPadding + 1)};
}

void THintWindow::ActivateHint(int X, int Y, const std::string& Hint) {
    SetCaption(Hint);
    const TSize size = CalcHintSize(Hint);
    // A point past the right or bottom edge is pulled back: X 1000 for a 106-wide hint on a 1024
    // screen becomes 918. A hint wider than the screen sits at 0.
    X = std::max(0, std::min(X, Screen->Width() - size.cx));
    Y = std::max(0, std::min(Y, Screen->Height() - size.cy));
    SetBounds(X, Y, size.cx, size.cy);
    Invalidate();
    Show();
}

void THintWindow::Paint() {
    TCanvas& c = *Canvas();
    TRect r = ClientRect();
    c.Frame3D(r, clWindowFrame, clWindowFrame, 1);
    c.Brush.SetStyle(bsSolid);
    c.Brush.SetColor(Color());
    c.FillRect(r);
    c.Font.Assign(Font());
    c.Brush.SetStyle(bsClear);
    // The text is inset by kPadding, matching the allowance in CalcHintSize.
    r = TRect{r.Left + kPadding, r.Top + kPadding, r.Right - kPadding, r.Bottom - kPadding};
    c.DrawText(Caption(), r, DT_NOPREFIX | DT_WORDBREAK);
}
