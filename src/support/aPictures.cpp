/*
 * Loads one icon-strip bitmap and the rectangles cut from it, both named in one section of an INI
 * file, and copies a numbered rectangle onto a canvas or into a bitmap. LoadStrip empties the list
 * and the strip, loads and stores the strip, then reads each rectangle and checks it against the
 * strip. IconStripFile resolves the same file name without loading anything.
 */
#include "support/aPictures.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Numbers.h"
#include "support/aINIFile.h"

TPictureFragmentList* PictureIcons = nullptr;

namespace {

bool IsAbsolute(const std::string& path) {
    // Only a leading slash or backslash counts as absolute. Any other name is put behind the
    // executable's folder.
    return !path.empty() && (path[0] == '/' || path[0] == '\\');
}

bool InsideStrip(const TPictureFragment& f, const TBitmap& strip) {
    // The sums are taken in 64 bits so that a huge Left plus Width cannot wrap around and pass the
    // check.
    return f.Left >= 0 && f.Top >= 0 && f.Width >= 0 && f.Height >= 0 &&
           int64_t(f.Left) + f.Width <= strip.Width() &&
           int64_t(f.Top) + f.Height <= strip.Height();
}

// The strip's file that the INI file's current section names, "" when it names none.
std::string StripFile(const TIniFileEx& ini) {
    const std::string name = ini.ReadValue("Icons", 0);
    if (name.empty()) return name;
    return IsAbsolute(name) ? name : ExeDir() + name;
}

} // namespace

std::string IconStripFile(const std::string& IniFileName, const std::string& Section) {
    TIniFileEx ini(IniFileName);
    ini.SetSection(Section);
    return StripFile(ini);
}

TPictureFragmentList::TPictureFragmentList(std::string iniFileName, std::string section)
    : IniFileName(std::move(iniFileName)), Section(std::move(section)) {
    LoadStrip();
}

TPictureFragmentList::~TPictureFragmentList() = default;

void TPictureFragmentList::LoadStrip() {
    StripImage.reset();
    FreeItems();
    TIniFileEx ini(IniFileName);
    ini.SetSection(Section);
    const std::string file = StripFile(ini);
    if (file.empty())
        throw EFOpenError(IniFileName + ": [" + Section + "] names no icon strip", "",
                          TFileFault::Missing);
    TPicture picture;
    picture.LoadFromFile(file);
    auto strip = std::make_unique<TBitmap>();
    if (picture.Graphic()) strip->Assign(*picture.Graphic());
    strip->SetTransparentMode(tmAuto);
    strip->SetTransparent(true);
    // The strip is stored before the fragments are read because InsideStrip checks each fragment
    // against its size.
    StripImage = std::move(strip);

    const int32_t count = ini.ReadIntValue("Count", 0);
    for (int32_t k = 0; k < count; ++k) {
        // Fragment k comes from key "k" as items 1 to 4, so "3=32, 0, 16, 16" gives a 16 by 16
        // rectangle at (32, 0).
        auto fragment =
            std::make_unique<TPictureFragment>(ini.ReadIntValueAt(k, 1), ini.ReadIntValueAt(k, 2),
                                               ini.ReadIntValueAt(k, 3), ini.ReadIntValueAt(k, 4));
        // A glyph takes the fragment's size, so a damaged entry must not ask for a huge
        // bitmap or read outside the strip.
        if (!InsideStrip(*fragment, *StripImage))
            throw EInvalidGraphic(Section + ": fragment " + IntToStr(k) +
                                  " lies outside the strip");
        Add(std::move(fragment));
    }
}

void TPictureFragmentList::DrawFragment(int X, int Y, TCanvas& Canvas, int Index) const {
    if (!StripImage) return;
    const TPictureFragment* fragment = GetFragment(Index);
    Canvas.BitBlt(X, Y, fragment->Width, fragment->Height, StripImage->Canvas(), fragment->Left,
                  fragment->Top, cmSrcCopy);
}

void TPictureFragmentList::DrawFragmentTransparent(int X, int Y, TCanvas& Canvas, int Index) const {
    if (!StripImage) return;
    const TPictureFragment* fragment = GetFragment(Index);
    // The fragment is first copied into a bitmap of its own size, so the transparent colour is
    // taken from the fragment's own pixels.
    TBitmap glyph(fragment->Width, fragment->Height);
    DrawFragment(0, 0, *glyph.Canvas(), Index);
    glyph.SetTransparentMode(tmAuto);
    glyph.SetTransparent(true);
    Canvas.Draw(X, Y, glyph);
}

void TPictureFragmentList::AssignFragment(TBitmap& Bitmap, int Index) const {
    const TPictureFragment* fragment = GetFragment(Index);
    Bitmap.SetSize(fragment->Width, fragment->Height);
    // Without a strip the bitmap is only resized, since DrawFragment returns at once. An index out
    // of range raises before the resize.
    DrawFragment(0, 0, *Bitmap.Canvas(), Index);
}
