#pragma once
// Utilities the kit's controls share: integer and rectangle arithmetic, transparent,
// stretched and embossed bitmap drawing, a control's parent background, aligned cell text,
// text shortening, the input-queue and foreground tests, the beep and the kit's two screen
// cursors. The file-name helpers, which need no window, are in platform/rtl/VCLUtilsFiles.h.
//
// Transparent colours: clNone (0x1FFFFFFF) draws with no transparency at all, clDefault
// (0x20000000) takes the bitmap's bottom-left pixel; the palette-relative flag 0x02000000 of
// a colour is ignored.

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/rtl/VCLUtilsFiles.h"
#include "platform/ui/Control.h"

#include <cstdint>
#include <memory>
#include <string>

class TGraphic;
class TWinControl;

inline int32_t IntMax(int32_t A, int32_t B) {
    return A > B ? A : B;
}
inline int32_t IntMin(int32_t A, int32_t B) {
    return A < B ? A : B;
}
inline int32_t RectWidth(const TRect& R) {
    return R.Width();
}
inline int32_t RectHeight(const TRect& R) {
    return R.Height();
}
// Edges included: left <= x <= right and top <= y <= bottom.
inline bool PointInRectInclusive(const TPoint& P, const TRect& R) {
    return P.X >= R.Left && P.X <= R.Right && P.Y >= R.Top && P.Y <= R.Bottom;
}

// Controls are drawn in the new (3-D) style of the class library.
constexpr bool NewStyleControls = true;

// The palette-relative flag a colour may carry; cleared where a bitmap's colour is read.
constexpr TColor kPaletteRelative = 0x02000000;

// The queued input DiscardQueuedMessage can take out: the left button's press and double
// click.
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
// Takes the first queued left-button press out of the input queue when it is of that kind
// (a double click for WM_LBUTTONDBLCLK) and goes to the form of Window (any form without
// one). Ending the program is a flag here, never a queued message, so nothing is posted back.
void DiscardQueuedMessage(TWinControl* Window, uint32_t Message);

// The text, or its first characters followed by "...", so that its width on the canvas is
// at most MaxWidth: drops 2 characters, then 3, and so on; "..." alone when nothing fits.
std::string FitTextToWidth(const std::string& Text, TCanvas& Canvas, int MaxWidth);

// Paints into Dest what the control's parent shows under the control: the parent itself,
// then the visible windowless siblings below the control that overlap it, each with
// csPaintCopy set. Dest's (0, 0) is the control's top-left corner.
void PaintParentBackground(TControl* Control, TCanvas& Dest);

// Copies cell Index of a picture cut into Cols x Rows equal cells (counted along the rows)
// into Dest, sized to one cell. Counts below 1 count as 1; an index outside the cells is
// taken as the nearest one. A bitmap source gives Dest its transparent colour; any other
// picture is drawn over clSilver.
void CopyGridCell(const TGraphic* Source, TBitmap& Dest, int Cols, int Rows, int Index);

// Draws the bitmap, or the part of it in Source, at its size at (X, Y).
void DrawTransparent(TCanvas& Canvas, int X, int Y, const TBitmap& Bitmap, TColor TransparentColor);
void DrawTransparentPart(TCanvas& Canvas, int X, int Y, const TRect& Source, const TBitmap& Bitmap,
                         TColor TransparentColor);
// Stretches the bitmap's part (SrcX, SrcY, SrcW, SrcH) over (DstX, DstY, DstW, DstH) of the
// canvas, leaving the canvas alone where the bitmap has the transparent colour (white for a
// monochrome bitmap). A size below 1 means the bitmap's size; the part of the source outside
// the bitmap is cut off, with the destination cut in proportion.
void StretchTransparent(TCanvas& Dest, const TBitmap& Bitmap, int DstX, int DstY, int DstW,
                        int DstH, int SrcX, int SrcY, int SrcW, int SrcH, TColor TransparentColor);

// A bitmap of the same size in Background where the pixels of OutlineColor are drawn in
// ShadowColor, with a copy of them in HighlightColor one pixel right and down beneath
// (Highlight on). The caller owns the result.
std::unique_ptr<TBitmap> MakeEmbossedBitmapEx(const TBitmap& Bitmap, TColor OutlineColor,
                                              TColor Background, bool Highlight, TColor ShadowColor,
                                              TColor HighlightColor);
// The same on clBtnFace with clBtnShadow over clBtnHighlight.
std::unique_ptr<TBitmap> MakeEmbossedBitmap(const TBitmap& Bitmap, TColor OutlineColor);

// Turns the bitmap grey in place: every pixel but those of Keep (its transparent colour) and
// of clBtnFace takes its grey level (77 R + 150 G + 29 B) / 256; Faded puts it halfway from
// that level to clBtnFace, the lighter look of a disabled control's picture.
void GreyBitmap(TBitmap& Bitmap, TColor Keep, bool Faded);

// True when one of the program's windows has the keyboard (the program is in front).
bool AppHasActiveWindow();

enum TVertAlignment : uint8_t { vaTopJustify, vaCenter, vaBottomJustify };
// Writes the text in the cell with the canvas's font and brush: 2 pixels in from the left (3
// from the right for right alignment), vertically at the top (2 pixels down), centred, or
// at the bottom. Word wrap and line breaks go through a scratch bitmap shared by all cells.
void DrawCellTextVAligned(TCanvas& Canvas, bool RightToLeft, bool WordWrap, TVertAlignment VAlign,
                          TAlignment HAlign, const TRect& Cell, const std::string& Text);

// The system's default beep.
void DefaultBeep();

// The kit's screen cursors: the hand (over a slider's thumb) and the drag hand.
constexpr TCursor crKitHand = 14000;
constexpr TCursor crKitDrag = 14001;
// Registers the two cursor pictures with the screen, unless they are registered already.
void RegisterKitCursors();
