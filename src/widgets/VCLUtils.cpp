/*
 * Gathers free drawing and UI helpers used by the kit's controls. DrawTransparent and
 * DrawTransparentPart pass a whole bitmap or a part of one to StretchTransparent, which clips both
 * spans with ClipSpan before choosing a transparent colour. MakeEmbossedBitmapEx and GreyBitmap
 * rewrite pixels through ScanLine rows, comparing the low 24 bits of each pixel.
 * DrawCellTextVAligned keeps one scratch bitmap across calls for text with line breaks. The rest
 * work through the back end, Application or Screen: dropping a queued left press, beeping and
 * registering the kit's cursors.
 */
#include "widgets/VCLUtils.h"

#include "platform/gfx/Graphic.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/GraphicControl.h"
#include "platform/ui/Screen.h"
#include "widgets/KitPictures.h"

#include <algorithm>

void DiscardQueuedMessage(TWinControl* Window, uint32_t Message) {
    // Only left presses and left double-clicks are handled; any other message returns at once.
    if (Message != WM_LBUTTONDOWN && Message != WM_LBUTTONDBLCLK) return;
    TBackend& backend = Application->Backend();
    TQueuedMousePress press;
    // The call with false reads the queued press. The call with true comes only after the press
    // has matched Window's form (any form when Window is null) and matched single against double
    // click.
    if (!backend.QueuedMousePress(press, false)) return;
    if (Window && press.Form != GetParentForm(Window)) return;
    if (press.Double != (Message == WM_LBUTTONDBLCLK)) return;
    backend.QueuedMousePress(press, true);
}

std::string FitTextToWidth(const std::string& Text, TCanvas& Canvas, int MaxWidth) {
    std::string result = Text;
    const int length = int(Text.size());
    // Each pass cuts one more character and adds an ellipsis. The first cut drops two characters,
    // since i is raised before use: for "abcdef" the tries are "abcd...", "abc..." and so on down
    // to "...", where the loop ends even if that is still too wide.
    for (int i = 1; i <= length && Canvas.TextWidth(result) > MaxWidth;) {
        ++i;
        result = Text.substr(0, size_t(std::max(0, length - i))) + "...";
    }
    return result;
}

void PaintParentBackground(TControl* Control, TCanvas& Dest) {
    if (!Control || !Control->Parent()) return;
    TWinControl* parent = Control->Parent();
    Dest.SaveState();
    // The parent is painted with its origin moved to the control's top-left corner and clipped to
    // the parent's client area, so Dest receives what lies under the control.
    Dest.IntersectClipRect(OffsetRect(parent->ClientRect(), -Control->Left(), -Control->Top()));
    parent->PaintTo(Dest, -Control->Left(), -Control->Top());
    Dest.RestoreState();
    const TRect bounds = Control->BoundsRect();
    // Visible graphic siblings listed before the control that overlap it are then drawn on top,
    // each offset by its position relative to the control. The loop stops at the control itself.
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* sibling = parent->Controls(i);
        if (sibling == Control) break;
        if (!dynamic_cast<TGraphicControl*>(sibling) || !sibling->Visible() ||
            IsRectEmpty(IntersectRect(sibling->BoundsRect(), bounds)))
            continue;
        Dest.SaveState();
        sibling->PaintTo(Dest, sibling->Left() - Control->Left(), sibling->Top() - Control->Top());
        Dest.RestoreState();
    }
}

void CopyGridCell(const TGraphic* Source, TBitmap& Dest, int Cols, int Rows, int Index) {
    if (!Source) return;
    Cols = std::max(Cols, 1);
    Rows = std::max(Rows, 1);
    // Zero or negative counts become 1, and the index is kept in range. A 64 by 32 source with 4
    // columns, 2 rows and index 5 gives 16 by 16 cells and the cell at x 16, y 16.
    Index = std::clamp(Index, 0, Cols * Rows - 1);
    const int w = Source->Width() / Cols, h = Source->Height() / Rows;
    const int x = (Index % Cols) * w, y = (Index / Cols) * h;
    Dest.SetSize(w, h);
    TCanvas& canvas = *Dest.Canvas();
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(Source)) {
        canvas.StretchBlt(Rect(0, 0, w, h), *bitmap, Bounds(x, y, w, h), cmSrcCopy);
        // The cell keeps the source's transparent colour, without the palette-relative flag.
        Dest.SetTransparentColor(bitmap->TransparentColor() & ~kPaletteRelative);
        return;
    }
    // Other graphics are drawn whole over a silver fill, offset so that only the chosen cell lands
    // in Dest.
    canvas.Brush.SetStyle(bsSolid);
    canvas.Brush.SetColor(clSilver);
    canvas.FillRect(Rect(0, 0, w, h));
    canvas.Draw(-x, -y, *Source);
}

void DrawTransparent(TCanvas& Canvas, int X, int Y, const TBitmap& Bitmap,
                     TColor TransparentColor) {
    StretchTransparent(Canvas, Bitmap, X, Y, Bitmap.Width(), Bitmap.Height(), 0, 0, Bitmap.Width(),
                       Bitmap.Height(), TransparentColor);
}

void DrawTransparentPart(TCanvas& Canvas, int X, int Y, const TRect& Source, const TBitmap& Bitmap,
                         TColor TransparentColor) {
    StretchTransparent(Canvas, Bitmap, X, Y, Source.Width(), Source.Height(), Source.Left,
                       Source.Top, Source.Width(), Source.Height(), TransparentColor);
}

namespace {

// Cuts [Start, Start + Length) of the source to [0, Limit) and the destination span with it,
// in proportion. False when nothing is left.
bool ClipSpan(int& SrcStart, int& SrcLength, int Limit, int& DstStart, int& DstLength) {
    // 64-bit arithmetic keeps Start plus Length and the products below from overflowing int.
    // Source -5 long 20 with limit 10 and destination 0 long 40 become source 0 long 10 and
    // destination 10 long 20.
    const int64_t s0 = SrcStart, s1 = int64_t(SrcStart) + SrcLength;
    const int64_t c0 = std::max<int64_t>(s0, 0), c1 = std::min<int64_t>(s1, Limit);
    if (c1 <= c0) return false;
    const int64_t d0 = DstStart + (c0 - s0) * DstLength / (s1 - s0);
    const int64_t d1 = DstStart + (c1 - s0) * DstLength / (s1 - s0);
    SrcStart = int(c0);
    SrcLength = int(c1 - c0);
    DstStart = int(d0);
    DstLength = int(d1 - d0);
    // A cut can leave a source span whose destination rounds to no pixels; that also counts as
    // nothing left.
    return DstLength > 0;
}

} // namespace

void StretchTransparent(TCanvas& Dest, const TBitmap& Bitmap, int DstX, int DstY, int DstW,
                        int DstH, int SrcX, int SrcY, int SrcW, int SrcH, TColor TransparentColor) {
    if (Bitmap.Empty()) return;
    // A destination or source width or height below 1 takes the whole bitmap's size.
    if (DstW < 1 || DstH < 1) {
        DstW = Bitmap.Width();
        DstH = Bitmap.Height();
    }
    if (SrcW < 1 || SrcH < 1) {
        SrcW = Bitmap.Width();
        SrcH = Bitmap.Height();
    }
    if (!ClipSpan(SrcX, SrcW, Bitmap.Width(), DstX, DstW) ||
        !ClipSpan(SrcY, SrcH, Bitmap.Height(), DstY, DstH))
        return;
    TCanvas& source = *Bitmap.Canvas();
    // The source canvas stays locked while drawing; the Unlock guard releases it on each return
    // below.
    source.Lock();
    struct Unlock {
        TCanvas& canvas;
        ~Unlock() { canvas.Unlock(); }
    } unlock{source};
    const TRect dest = Bounds(DstX, DstY, DstW, DstH), part = Bounds(SrcX, SrcY, SrcW, SrcH);
    // clNone draws opaquely with Dest's own copy mode.
    if (TransparentColor == clNone) {
        Dest.StretchBlt(dest, Bitmap, part, Dest.CopyMode);
        return;
    }
    // A monochrome bitmap keys on white and clDefault takes the bottom-left pixel; any other
    // colour is used without the palette-relative flag.
    TColor key = TransparentColor & ~kPaletteRelative;
    if (Bitmap.Monochrome())
        key = clWhite;
    else if (TransparentColor == clDefault)
        key = Bitmap.ScanLine(Bitmap.Height() - 1)[0];
    Dest.TransparentBlt(dest, Bitmap, part, key);
}

std::unique_ptr<TBitmap> MakeEmbossedBitmapEx(const TBitmap& Bitmap, TColor OutlineColor,
                                              TColor Background, bool Highlight, TColor ShadowColor,
                                              TColor HighlightColor) {
    // The copy is filled with Background, then each source pixel equal to OutlineColor is painted:
    // first in HighlightColor one pixel right and down, then in ShadowColor in place. The
    // highlight therefore shows only where the shadow does not cover it.
    auto result = std::make_unique<TBitmap>(Bitmap.Width(), Bitmap.Height());
    TCanvas& c = *result->Canvas();
    c.Brush.SetStyle(bsSolid);
    c.Brush.SetColor(Background);
    c.FillRect(Rect(0, 0, Bitmap.Width(), Bitmap.Height()));
    const uint32_t outline = ColorToRGB(OutlineColor & ~kPaletteRelative);
    auto paint = [&](int Offset, TColor Color) {
        const uint32_t colour = ColorToRGB(Color);
        // The bounds on y and x keep offset writes inside the copy, dropping the last row and
        // column of the shifted pass.
        for (int y = 0; y + Offset < Bitmap.Height(); ++y) {
            const uint32_t* source = Bitmap.ScanLine(y);
            uint32_t* dest = result->ScanLine(y + Offset);
            for (int x = 0; x + Offset < Bitmap.Width(); ++x)
                if ((source[x] & 0xFFFFFF) == outline) dest[x + Offset] = colour;
        }
    };
    if (Highlight) paint(1, HighlightColor);
    paint(0, ShadowColor);
    return result;
}

std::unique_ptr<TBitmap> MakeEmbossedBitmap(const TBitmap& Bitmap, TColor OutlineColor) {
    // The clBtnFace background is the colour TKitSwitch then marks transparent.
    return MakeEmbossedBitmapEx(Bitmap, OutlineColor, clBtnFace, true, clBtnShadow, clBtnHighlight);
}

void GreyBitmap(TBitmap& Bitmap, TColor Keep, bool Faded) {
    const uint32_t key = ColorToRGB(Keep);
    const uint32_t face = ColorToRGB(clBtnFace);
    for (int y = 0; y < Bitmap.Height(); ++y) {
        uint32_t* row = Bitmap.ScanLine(y);
        for (int x = 0; x < Bitmap.Width(); ++x) {
            const uint32_t p = row[x] & 0xFFFFFF;
            // Pixels of the kept colour and of clBtnFace are left untouched.
            if (p == key || p == face) continue;
            // The weights 77, 150 and 29 add up to 256, so the shift by 8 gives a weighted
            // average: pure red 255 becomes 76.
            uint32_t grey = (77 * GetRValue(p) + 150 * GetGValue(p) + 29 * GetBValue(p)) >> 8;
            // Faded halves the distance to the red part of clBtnFace.
            if (Faded) grey = (grey + GetRValue(face)) / 2;
            row[x] = RGB(uint8_t(grey), uint8_t(grey), uint8_t(grey));
        }
    }
}

bool AppHasActiveWindow() {
    return Application->Active();
}

namespace {
// The scratch bitmap of the cell text that needs line breaks; freed when the program ends.
std::unique_ptr<TBitmap> cellScratch;
} // namespace

void DrawCellTextVAligned(TCanvas& Canvas, bool RightToLeft, bool WordWrap, TVertAlignment VAlign,
                          TAlignment HAlign, const TRect& Cell, const std::string& Text) {
    const int width = Cell.Width(), height = Cell.Height();
    const int dx = 2;
    int dy = 2;
    // The top offset is 2 by default; centred, it is half the spare height but at least 1; at the
    // bottom, the spare height but at least 2. A 30-high cell with 16-pixel text gives 7 centred
    // and 14 at the bottom.
    if (VAlign == vaCenter)
        dy = std::max(1, (height - Canvas.TextHeight("W")) / 2);
    else if (VAlign == vaBottomJustify)
        dy = std::max(2, height - Canvas.TextHeight("W"));
    // Text with no carriage return and no word wrap is drawn directly, clipped to the cell.
    // Right-justified text ends 3 pixels in from the right edge.
    if (!WordWrap && Text.find('\r') == std::string::npos) {
        const int textWidth = Canvas.TextWidth(Text);
        int x = Cell.Left + dx;
        if (HAlign == taRightJustify)
            x = Cell.Right - textWidth - 3;
        else if (HAlign == taCenter)
            x = Cell.Left + width / 2 - textWidth / 2;
        Canvas.TextRect(Cell, x, Cell.Top + dy, Text);
        return;
    }
    if (width <= 0 || height <= 0) return;
    // The scratch bitmap only grows, to the largest cell drawn so far; only its cell-sized
    // top-left part is filled and copied.
    if (!cellScratch) cellScratch = std::make_unique<TBitmap>();
    TCanvas& scratch = *cellScratch->Canvas();
    scratch.Lock();
    struct Unlock {
        TCanvas& canvas;
        ~Unlock() { canvas.Unlock(); }
    } unlock{scratch};
    cellScratch->SetSize(std::max(cellScratch->Width(), width),
                         std::max(cellScratch->Height(), height));
    scratch.Font.Assign(Canvas.Font);
    // Filling with the canvas's brush gives the cell its background before the text is drawn with
    // a clear brush.
    scratch.Brush.Assign(Canvas.Brush);
    scratch.FillRect(Rect(0, 0, width, height));
    scratch.Brush.SetStyle(bsClear);
    uint32_t flags = DT_EXPANDTABS | DT_NOPREFIX;
    flags |= HAlign == taRightJustify ? DT_RIGHT : HAlign == taCenter ? DT_CENTER : DT_LEFT;
    if (RightToLeft) flags |= DT_RTLREADING;
    // Line breaks count only with word wrap.
    flags |= WordWrap ? DT_WORDBREAK : DT_SINGLELINE;
    // The text box keeps the 2-pixel left inset and the chosen top offset, and stops 1 pixel short
    // of the right and bottom.
    TRect box = Rect(dx, dy, width - 1, height - 1);
    scratch.DrawText(Text, box, flags);
    Canvas.CopyRect(Cell, scratch, Rect(0, 0, width, height));
}

void DefaultBeep() {
    Application->Backend().Beep();
}

void RegisterKitCursors() {
    // A cursor already registered in a slot is kept, so repeated calls change nothing.
    if (!Screen->Cursors(crKitHand)) Screen->SetCursors(crKitHand, LoadKitCursor("KIT_HANDCUR"));
    if (!Screen->Cursors(crKitDrag)) Screen->SetCursors(crKitDrag, LoadKitCursor("KIT_DRAGCUR"));
}
