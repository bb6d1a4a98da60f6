#pragma once
// The icon strip: one bitmap cut into numbered rectangles that the INI file lists. Every
// button glyph of the program is copied out of it by number.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/Types.h"
#include "support/aObjList.h"

class TBitmap;
class TCanvas;

class TPictureFragment {
  public:
    TPictureFragment(int32_t left, int32_t top, int32_t width, int32_t height)
        : Left(left), Top(top), Width(width), Height(height) {}

    TRect GetRect() const { return Bounds(Left, Top, Width, Height); }

    int32_t Left;
    int32_t Top;
    int32_t Width;
    int32_t Height;
};

class TPictureFragmentList : public TObjList<TPictureFragment> {
  public:
    // Reads the strip and its fragments from the section of the INI file: key "Icons" names
    // the bitmap (relative to the executable's folder), "Count" the number of fragments and
    // "0" .. Count-1 each "left, top, width, height". A strip that cannot be read raises the
    // picture's error, a missing or empty key "Icons" EFOpenError without a file name; a
    // missing or non-numeric item raises EConvertError, and a fragment that does not lie
    // inside the strip raises EInvalidGraphic.
    TPictureFragmentList(std::string iniFileName, std::string section);
    ~TPictureFragmentList() override;

    void LoadStrip();
    // An index outside 0 .. Count-1 raises EListError.
    TPictureFragment* GetFragment(int Index) const { return Items(Index); }
    // Copies the fragment to (X, Y) of the canvas; nothing while no strip is loaded.
    void DrawFragment(int X, int Y, TCanvas& Canvas, int Index) const;
    // The same, leaving alone the places of the fragment's transparent colour (the colour of
    // its bottom-left pixel).
    void DrawFragmentTransparent(int X, int Y, TCanvas& Canvas, int Index) const;
    // Sizes the bitmap to the fragment and copies the fragment into it.
    void AssignFragment(TBitmap& Bitmap, int Index) const;

    std::string IniFileName;
    std::string Section;
    std::unique_ptr<TBitmap> StripImage; // nullptr until loaded
};

// The strip's bitmap that the section of the INI file names (key "Icons", relative to the
// executable's folder unless it is absolute), "" when the key is missing or empty.
std::string IconStripFile(const std::string& IniFileName, const std::string& Section);

// The one icon strip of the process; the title window creates and frees it.
extern TPictureFragmentList* PictureIcons;
