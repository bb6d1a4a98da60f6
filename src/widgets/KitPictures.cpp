/*
 * Builds the kit's small bitmaps and cursors from character art compiled into the program. A
 * picture is an array of equal-length strings, one per pixel row, and each character is looked up
 * in kPalette. Find maps a name, ignoring case, to its table entry, and Make turns that entry into
 * a bitmap whose transparent colour is clFuchsia. KitPicture builds each bitmap once and caches it
 * for the rest of the program. LoadKitPicture and LoadKitCursor both go through that cache.
 * Unknown names, unknown characters and rows of different lengths raise EResNotFound.
 */
#include "widgets/KitPictures.h"

#include "platform/rtl/Text1251.h"
#include "platform/ui/Screen.h"

#include <cstring>
#include <iterator>
#include <map>

namespace {

// The colours of the characters; "." is the transparent colour.
struct TPaletteEntry {
    // Matched case-sensitively, so 'g' and 'G' are different colours.
    char Key;
    TColor Color;
};
// Searched linearly, and the first matching key wins. '.' gives clFuchsia, which Make sets as the
// transparent colour, so every '.' pixel draws transparent.
constexpr TPaletteEntry kPalette[] = {
    {'.', clFuchsia},         {'#', clBlack},
    {'w', clWhite},           {'g', clGray},
    {'s', clSilver},          {'d', RGB(64, 64, 64)},
    {'y', RGB(255, 214, 64)}, {'o', RGB(192, 140, 0)},
    {'G', RGB(0, 200, 0)},    {'r', RGB(160, 0, 0)},
};

// clang-format off
// 6 x 3 cells of 13 x 13: rows check box, radio button, check mark; columns unchecked,
// checked, grayed, then the same for a disabled item.
const char* const kCheckImages[] = {
    "ggggggggggggwggggggggggggwggggggggggggwggggggggggggwggggggggggggwggggggggggggw",
    "gddddddddddswgddddddddddswgddddddddddswgddddddddddswgddddddddddswgddddddddddsw",
    "gdwwwwwwwwwswgdwwwwwwwwwswgdwwwwwwwwwswgdsssssssssswgdsssssssssswgdssssssssssw",
    "gdwwwwwwwwwswgdwwwwwww#wswgdwwwwwwwgwswgdsssssssssswgdsssssssgsswgdsssssssgssw",
    "gdwwwwwwwwwswgdwwwwww##wswgdwwwwwwggwswgdsssssssssswgdssssssggsswgdssssssgsssw",
    "gdwwwwwwwwwswgdw#www###wswgdwgwwwgggwswgdsssssssssswgdsgsssgggsswgdsgsssgsgssw",
    "gdwwwwwwwwwswgdw##w###wwswgdwggwgggwwswgdsssssssssswgdsggsgggssswgdssgsgsgsssw",
    "gdwwwwwwwwwswgdw#####wwwswgdwgggggwwwswgdsssssssssswgdsgggggsssswgdsgsgsgssssw",
    "gdwwwwwwwwwswgdww###wwwwswgdwwgggwwwwswgdsssssssssswgdssgggssssswgdssgsgsssssw",
    "gdwwwwwwwwwswgdwww#wwwwwswgdwwwgwwwwwswgdsssssssssswgdsssgsssssswgdsssgssssssw",
    "gdwwwwwwwwwswgdwwwwwwwwwswgdwwwwwwwwwswgdsssssssssswgdsssssssssswgdssssssssssw",
    "gssssssssssswgssssssssssswgssssssssssswgssssssssssswgssssssssssswgsssssssssssw",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "....ggggg........ggggg........ggggg........ggggg........ggggg........ggggg....",
    "...ggdddgg......ggdddgg......ggdddgg......ggdddgg......ggdddgg......ggdddgg...",
    "..gddwwwddw....gddwwwddw....gddwwwddw....gddsssddw....gddsssddw....gddsssddw..",
    ".gdwwwwwwwsw..gdwwwwwwwsw..gdwwwwwwwsw..gdssssssssw..gdssssssssw..gdssssssssw.",
    "ggdwwwwwwwswwggdww###wwswwggdwwgggwwswwggdsssssssswwggdssgggssswwggdsssgssssww",
    "gdwwwwwwwwwswgdww#####wwswgdwwgggggwwswgdsssssssssswgdssgggggssswgdsssgsgssssw",
    "gdwwwwwwwwwswgdww#####wwswgdwwgggggwwswgdsssssssssswgdssgggggssswgdssgsgsgsssw",
    "gdwwwwwwwwwswgdww#####wwswgdwwgggggwwswgdsssssssssswgdssgggggssswgdsssgsgssssw",
    "ggdwwwwwwwswwggdww###wwswwggdwwgggwwswwggdsssssssswwggdssgggssswwggdsssgssssww",
    ".gdwwwwwwwsw..gdwwwwwwwsw..gdwwwwwwwsw..gdssssssssw..gdssssssssw..gdssssssssw.",
    "..gsswwwssw....gsswwwssw....gsswwwssw....gsssssssw....gsssssssw....gsssssssw..",
    "...wwsssww......wwsssww......wwsssww......wwsssww......wwsssww......wwsssww...",
    "....wwwww........wwwww........wwwww........wwwww........wwwww........wwwww....",
    "..............................................................................",
    "..............................................................................",
    "..............................................................................",
    "......................#............g.........................g............g...",
    ".....................##...........gg........................ggw..........g....",
    "................#...###......g...ggg...................g...gggw.....g...g.g...",
    "................##.###.......gg.ggg....................gg.gggww......g.g.g....",
    "................#####........ggggg.....................gggggww......g.g.g.....",
    ".................###..........ggg.......................gggww........g.g......",
    "..................#............g.........................gww..........g.......",
    "..........................................................w...................",
    "..............................................................................",
    "..............................................................................",
};

// The arrows of the spin button's halves.
const char* const kSpinUp[] = {
    ".......",
    "...#...",
    "..###..",
    ".#####.",
    ".......",
};

// 7 pixels wide and 5 rows high, like kSpinUp.
const char* const kSpinDown[] = {
    ".......",
    ".#####.",
    "..###..",
    "...#...",
    ".......",
};

// The slider's thumbs, normal and pressed side by side, and the rulers whose ends stay
// unstretched.
const char* const kSliderHThumb[] = {
    "wwwwwwwwwwdwwwwwwwwwwd",
    "wssssssssgdwswswswswgd",
    "wssssssssgdwwswswswsgd",
    "wssssssssgdwswswswswgd",
    "wssssssssgdwwswswswsgd",
    "wssssssssgdwswswswswgd",
    "wssssssssgdwwswswswsgd",
    "wssssssssgdwswswswswgd",
    "wssssssssgdwwswswswsgd",
    "wssssssssgdwswswswswgd",
    "wssssssssgdwwswswswsgd",
    "wssssssssgdwswswswswgd",
    "wssssssssgdwwswswswsgd",
    "wssssssssgdwswswswswgd",
    "wssssssssgdwwswswswsgd",
    ".wssssssgd..wwswswsgd.",
    "..wssssgd....wwswsgd..",
    "...wssgd......wwsgd...",
    "....wgd........wgd....",
    ".....d..........d.....",
};

// 12 wide and 5 high; the last row is all '.', so it is transparent.
const char* const kSliderHRuler[] = {
    "gggggggggggw",
    "gdddddddddsw",
    "gdsssssssssw",
    "wwwwwwwwwwww",
    "............",
};

// 40 wide and 11 high: two 20-pixel-wide thumbs side by side.
const char* const kSliderVThumb[] = {
    "wwwwwwwwwwwwwww.....wwwwwwwwwwwwwww.....",
    "wssssssssssssssw....wswswswswswswsww....",
    "wsssssssssssssssw...wwswswswswswswsww...",
    "wssssssssssssssssw..wswswswswswswswsww..",
    "wsssssssssssssssssw.wwswswswswswswswsww.",
    "wsssssssssssssssssgdwswswswswswswswswsgd",
    "wssssssssssssssssgd.wwswswswswswswswsgd.",
    "wsssssssssssssssgd..wswswswswswswswsgd..",
    "wssssssssssssssgd...wwswswswswswswsgd...",
    "wggggggggggggggd....wggggggggggggggd....",
    "ddddddddddddddd.....ddddddddddddddd.....",
};

// 5 wide and 12 high; the first column is all '.', so it is transparent.
const char* const kSliderVRuler[] = {
    ".gggw",
    ".gddw",
    ".gdsw",
    ".gdsw",
    ".gdsw",
    ".gdsw",
    ".gdsw",
    ".gdsw",
    ".gdsw",
    ".gdsw",
    ".gssw",
    ".wwww",
};

// The switch's two positions.
const char* const kSwitchOff[] = {
    ".wwwwwwwwwwwwwwwwww.",
    "wsssssssssssssssssgd",
    "wsssssssssssssssssgd",
    "wsssssssssssssssssgd",
    "wssssggggggggggsssgd",
    "wssssgddddddddwsssgd",
    "wssssgdrrrrrrrwsssgd",
    "wssssgdrrrrrrrwsssgd",
    "wssssgdrrrrrrrwsssgd",
    "wssssgdrrrrrrrwsssgd",
    "wssssgdrrrrrrrwsssgd",
    "wssssgdrrrrrrrwsssgd",
    "wssssgdrrrrrrrwsssgd",
    "wssssgdrrrrrrrwsssgd",
    "wssssgdrrrrrrrwsssgd",
    "wssssgdrrrrrrrwsssgd",
    "wssssgdrrrrrrrwsssgd",
    "wssssgdrrrrrrrwsssgd",
    "wssssgdrrrrrrrwsssgd",
    "wssssgdrrrrrrrwsssgd",
    "wssssgdrrrrrrrwsssgd",
    "wssswwwwwwwwwwwwssgd",
    "wssswsssssssssgdssgd",
    "wssswsssssssssgdssgd",
    "wssswsgggggggsgdssgd",
    "wssswswwwwwwwsgdssgd",
    "wssswsgggggggsgdssgd",
    "wssswswwwwwwwsgdssgd",
    "wssswsgggggggsgdssgd",
    "wssswswwwwwwwsgdssgd",
    "wssswsssssssssgdssgd",
    "wssswggggggggggdssgd",
    "wssswdddddddddddssgd",
    "wsssssssssssssssssgd",
    "wggggggggggggggggggd",
    ".dddddddddddddddddd.",
};

// 20 pixels wide, like kSwitchOff.
const char* const kSwitchOn[] = {
    ".wwwwwwwwwwwwwwwwww.",
    "wsssssssssssssssssgd",
    "wsssssssssssssssssgd",
    "wssswwwwwwwwwwwwssgd",
    "wssswsssssssssgdssgd",
    "wssswsssssssssgdssgd",
    "wssswsgggggggsgdssgd",
    "wssswswwwwwwwsgdssgd",
    "wssswsgggggggsgdssgd",
    "wssswswwwwwwwsgdssgd",
    "wssswsgggggggsgdssgd",
    "wssswswwwwwwwsgdssgd",
    "wssswsssssssssgdssgd",
    "wssswggggggggggdssgd",
    "wssswdddddddddddssgd",
    "wssssgdGGGGGGGwsssgd",
    "wssssgdGGGGGGGwsssgd",
    "wssssgdGGGGGGGwsssgd",
    "wssssgdGGGGGGGwsssgd",
    "wssssgdGGGGGGGwsssgd",
    "wssssgdGGGGGGGwsssgd",
    "wssssgdGGGGGGGwsssgd",
    "wssssgdGGGGGGGwsssgd",
    "wssssgdGGGGGGGwsssgd",
    "wssssgdGGGGGGGwsssgd",
    "wssssgdGGGGGGGwsssgd",
    "wssssgdGGGGGGGwsssgd",
    "wssssgdGGGGGGGwsssgd",
    "wssssgdGGGGGGGwsssgd",
    "wssssgdGGGGGGGwsssgd",
    "wssssgdGGGGGGGwsssgd",
    "wssssgwwwwwwwwwsssgd",
    "wsssssssssssssssssgd",
    "wsssssssssssssssssgd",
    "wggggggggggggggggggd",
    ".dddddddddddddddddd.",
};

// The hand shown over a slider's thumb, and the drag hand.
const char* const kHandCursor[] = {
    ".....##...........",
    "....#ww#..........",
    "....#ww#..........",
    "....#ww#..........",
    "....#ww#..........",
    "....#ww###........",
    "....#ww#ww###.....",
    "....#ww#ww#ww##...",
    ".##.#ww#ww#ww#w#..",
    "#ww##wwwwwwwww#w#.",
    "#www#wwwwwwwwwww#.",
    ".#ww#wwwwwwwwwww#.",
    "..#wwwwwwwwwwwww#.",
    "..#wwwwwwwwwwwww#.",
    "...#wwwwwwwwwww#..",
    "...#wwwwwwwwwww#..",
    "....#wwwwwwwww#...",
    "....#wwwwwwwww#...",
    ".....#wwwwwww#....",
    ".....#wwwwwww#....",
    ".....#########....",
    "..................",
};

// The hot spot (9, 9) given in kPictures falls on a 'w' pixel inside the shape.
const char* const kDragCursor[] = {
    "..................",
    "..................",
    "..................",
    "....##.##.##.##...",
    "...#ww#ww#ww#ww#..",
    "...#ww#ww#ww#ww#..",
    "...#wwwwwwwwwwww#.",
    ".###wwwwwwwwwwww#.",
    "#www#wwwwwwwwwww#.",
    "#wwwwwwwwwwwwwww#.",
    ".#wwwwwwwwwwwwww#.",
    "..#wwwwwwwwwwwww#.",
    "...#wwwwwwwwwww#..",
    "....#wwwwwwwwww#..",
    "....#wwwwwwwww#...",
    ".....#wwwwwwww#...",
    ".....#########....",
    "..................",
};

// The file-name edit's button: an open folder.
const char* const kFileEditGlyph[] = {
    "...............",
    ".####..........",
    "#yyyy#.........",
    "#yyyyy#######..",
    "#yyyyyyyyyyy#..",
    "#yyy##########.",
    "#yy#oooooooooo#",
    "#yy#ooooooooo#.",
    "#y#ooooooooo#..",
    "#y#oooooooo#...",
    "##oooooooo#....",
    "###########....",
    "...............",
};
// clang-format on

struct TPictureData {
    // Matched against requested names ignoring case, and also used as the cache key in KitPicture.
    const char* Name;
    // Points into one of the static arrays above, which live for the whole program.
    const char* const* Rows;
    // The picture's height. The templates below take it from the array's size, so it can't
    // disagree with the art.
    size_t RowCount;
    // Cursors only: the pixel that points.
    bool Cursor;
    // Stays (0, 0) for pictures that are not cursors.
    TPoint HotSpot;
};

// N is deduced from the array, so adding or removing a row needs no count to be updated.
template <size_t N>
constexpr TPictureData Picture(const char* Name, const char* const (&Rows)[N]) {
    return TPictureData{Name, Rows, N, false, {}};
}
template <size_t N>
constexpr TPictureData CursorPicture(const char* Name, const char* const (&Rows)[N],
                                     TPoint HotSpot) {
    return TPictureData{Name, Rows, N, true, HotSpot};
}

// Find takes the first entry whose name matches, so a duplicate name later in the table is never
// reached. KitPictureNames lists the names in this order. In CHECK_IMAGES, cell (column c, row r)
// starts at x = 13c, y = 13r; for example column 4, row 1 starts at (52, 13).
const TPictureData kPictures[] = {
    Picture("CHECK_IMAGES", kCheckImages),
    Picture("KITSPINUP", kSpinUp),
    Picture("KITSPINDOWN", kSpinDown),
    Picture("W95_HTB", kSliderHThumb),
    Picture("W95_HRL", kSliderHRuler),
    Picture("W95_VTB", kSliderVThumb),
    Picture("W95_VRL", kSliderVRuler),
    Picture("SWITCH_OFF", kSwitchOff),
    Picture("SWITCH_ON", kSwitchOn),
    Picture("FEDITBMP", kFileEditGlyph),
    CursorPicture("KIT_HANDCUR", kHandCursor, TPoint{5, 0}),
    CursorPicture("KIT_DRAGCUR", kDragCursor, TPoint{9, 9}),
};

// Linear search ignoring case. The exception names the requested spelling, not the stored one.
const TPictureData& Find(const std::string& Name) {
    for (const TPictureData& p : kPictures)
        if (SameText(Name, p.Name)) return p;
    throw EResNotFound("Resource " + Name + " not found");
}

// Any character missing from kPalette, for example a stray 'x' in some art, makes the first build
// of that picture throw.
TColor ColorOf(char Key) {
    for (const TPaletteEntry& e : kPalette)
        if (e.Key == Key) return e.Color;
    throw EResNotFound(std::string("Kit picture colour ") + Key + " not found");
}

// The width comes from the first row, and every row, the first included, is checked against it.
// The height is RowCount.
std::unique_ptr<TBitmap> Make(const TPictureData& Data) {
    const int width = int(std::strlen(Data.Rows[0]));
    const int height = int(Data.RowCount);
    std::vector<uint32_t> pixels;
    // Computed in size_t so the reserve can't overflow int.
    pixels.reserve(size_t(width) * size_t(height));
    for (size_t y = 0; y < Data.RowCount; ++y) {
        if (int(std::strlen(Data.Rows[y])) != width)
            throw EResNotFound(std::string("Kit picture ") + Data.Name + " has ragged rows");
        for (int x = 0; x < width; ++x)
            pixels.push_back(ColorOf(Data.Rows[y][x]));
    }
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelData(width, height, std::move(pixels));
    // Same colour as '.', so every '.' pixel draws transparent.
    bitmap->SetTransparentColor(clFuchsia);
    return bitmap;
}

} // namespace

// The cache is keyed by the table's spelling, so "check_images" and "CHECK_IMAGES" share one
// bitmap. Entries are never erased, so the returned reference stays valid for the program's life.
// operator[] inserts an empty pointer before Make runs; if Make throws, the entry stays empty and
// the next request tries to build the picture again.
const TBitmap& KitPicture(const std::string& Name) {
    static std::map<std::string, std::unique_ptr<TBitmap>> made;
    const TPictureData& data = Find(Name);
    std::unique_ptr<TBitmap>& bitmap = made[data.Name];
    if (!bitmap) bitmap = Make(data);
    return *bitmap;
}

void LoadKitPicture(TBitmap& Bitmap, const std::string& Name) {
    // Loads the named picture into Bitmap through Assign. An unknown name raises from KitPicture
    // before Bitmap is touched.
    Bitmap.Assign(KitPicture(Name));
}

std::shared_ptr<const TCursorImage> LoadKitCursor(const std::string& Name) {
    const TPictureData& data = Find(Name);
    // Names that exist but were not made with CursorPicture raise here too, before their bitmap is
    // built.
    if (!data.Cursor) throw EResNotFound("Cursor " + Name + " not found");
    // Each call makes a new TCursorImage, whose image is loaded from the cached bitmap through
    // Assign.
    auto cursor = std::make_shared<TCursorImage>();
    cursor->Image.Assign(KitPicture(Name));
    cursor->HotSpot = data.HotSpot;
    return cursor;
}

// Returns the stored spellings in table order, cursors included; each one is accepted by
// KitPicture.
std::vector<std::string> KitPictureNames() {
    std::vector<std::string> names;
    for (const TPictureData& p : kPictures)
        names.push_back(p.Name);
    return names;
}
