// The speed button's glyph: the glyph lists and their cache, the images of each state, and
// the layout and drawing of glyph and caption.

#include "platform/rtl/Text1251.h"
#include "widgets/KitCtrls.h"
#include "widgets/VCLUtils.h"

#include <algorithm>

namespace {

// The one cache of the program: made by the first glyph that needs a list, freed when a glyph
// goes and no list is left.
TGlyphCache* glyphCache = nullptr;

// Made on first use; the glyph destructor deletes it again once it is empty, so it exists only
// while some glyph holds a list.
TGlyphCache& Cache() {
    if (!glyphCache) glyphCache = new TGlyphCache;
    return *glyphCache;
}

// The lines of a caption; CR LF is one break.
std::vector<std::string> SplitLines(const std::string& Text) {
    // A CR or LF ends a line and CR LF counts once, so "a\r\nb\n" gives "a", "b" and a last empty
    // line; an empty text gives one empty line.
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] != '\r' && Text[i] != '\n') continue;
        lines.push_back(Text.substr(start, i - start));
        if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    lines.push_back(Text.substr(start));
    return lines;
}

uint32_t AlignmentFlag(TAlignment Alignment) {
    return Alignment == taLeftJustify    ? DT_LEFT
           : Alignment == taRightJustify ? DT_RIGHT
                                         : DT_CENTER;
}

// Pixels kept for the drop-down mark: the first beside the caption, the second added to the
// glyph's box.
constexpr int kDropDownTextRoom = 9;
constexpr int kDropDownGlyphRoom = 6;

} // namespace

TGlyphList::TGlyphList(int AWidth, int AHeight) : TImageList(AWidth, AHeight) {}

// Reuses the first slot marked free, so deleted indexes are refilled before the image list grows;
// only when none is free is an empty image appended with a new flag.
int TGlyphList::AllocateIndex() {
    auto it = std::find(used_.begin(), used_.end(), false);
    if (it == used_.end()) {
        TImageList::Add(nullptr, nullptr);
        used_.push_back(false);
        it = used_.end() - 1;
    }
    *it = true;
    return int(it - used_.begin());
}

int TGlyphList::AddMasked(const TBitmap& Image, TColor MaskColor) {
    const int index = AllocateIndex();
    ReplaceMasked(index, Image, MaskColor);
    ++usedCount_;
    return index;
}

// Only marks the slot free; the image stays until AllocateIndex hands the slot out again.
// Out-of-range or already free indexes are ignored, so the count cannot be lowered twice for one
// slot.
void TGlyphList::Delete(int Index) {
    if (Index < 0 || Index >= int(used_.size()) || !used_[size_t(Index)]) return;
    used_[size_t(Index)] = false;
    --usedCount_;
}

// Lists are shared by size: the newest list of this width and height is returned, and a new one is
// made only if none matches.
TGlyphList* TGlyphCache::GetList(int AWidth, int AHeight) {
    for (auto it = lists_.rbegin(); it != lists_.rend(); ++it)
        if ((*it)->Width() == AWidth && (*it)->Height() == AHeight) return it->get();
    lists_.push_back(std::make_unique<TGlyphList>(AWidth, AHeight));
    return lists_.back().get();
}

// A list leaves the cache only when none of its slots is in use, so another glyph's images stay.
void TGlyphCache::ReturnList(TGlyphList* List) {
    if (!List || List->UsedCount() != 0) return;
    std::erase_if(lists_, [List](const auto& l) { return l.get() == List; });
}

TKitButtonGlyph::TKitButtonGlyph() : glyph_(std::make_unique<TBitmap>()) {
    glyph_->OnChange = [this] { GlyphChanged(); };
}

// The handler is cleared before teardown so the bitmap no longer calls into this object; then the
// slots go back and a cache left empty is freed.
TKitButtonGlyph::~TKitButtonGlyph() {
    glyph_->OnChange = nullptr;
    Invalidate();
    if (glyphCache && glyphCache->Empty()) {
        delete glyphCache;
        glyphCache = nullptr;
    }
}

void TKitButtonGlyph::Changed() {
    if (OnChange) OnChange();
}

// Each index returns to -1 so CreateButtonGlyph rebuilds the image on the next request.
void TKitButtonGlyph::Invalidate() {
    for (int& index : indexes_) {
        if (index != -1 && list_) list_->Delete(index);
        index = -1;
    }
    if (list_) Cache().ReturnList(list_);
    list_ = nullptr;
}

void TKitButtonGlyph::GlyphChanged() {
    Invalidate();
    const int w = glyph_->Width(), h = glyph_->Height();
    if (h > 0) {
        transparentColor_ = glyph_->TransparentColor() & ~kPaletteRelative;
        // The frame count is taken from the strip's shape: a 64x16 picture gives 4 frames, a 96x16
        // picture (ratio 6) falls back to 1, and a width that is not a multiple of the height
        // keeps the previous count.
        if (w % h == 0 && w / h > 0) numGlyphs_ = w / h > 5 ? 1 : w / h;
    }
    Changed();
}

void TKitButtonGlyph::SetNumGlyphs(int Value) {
    // So 0 becomes 1 and 7 becomes 5; cached images are dropped because the frame width changes.
    Value = std::clamp(Value, 1, 5);
    if (numGlyphs_ == Value) return;
    Invalidate();
    numGlyphs_ = Value;
    Changed();
}

void TKitButtonGlyph::SetAlignment(TAlignment Value) {
    if (alignment_ == Value) return;
    alignment_ = Value;
    Changed();
}

void TKitButtonGlyph::SetWordWrap(bool Value) {
    if (wordWrap_ == Value) return;
    wordWrap_ = Value;
    Changed();
}

TSize TKitButtonGlyph::GlyphSize() const {
    if (glyph_->Empty()) return TSize{};
    return TSize{glyph_->Width() / numGlyphs_, glyph_->Height()};
}

int TKitButtonGlyph::CreateButtonGlyph(TKitButtonState State) {
    // Without a down frame (fewer than three frames) the up image is used and cached under the up
    // slot.
    if (State == kbsDown && numGlyphs_ < 3) State = kbsUp;
    int& index = indexes_[State];
    if (index != -1) return index;
    const TSize size = GlyphSize();
    if (size.cx <= 0 || size.cy <= 0) return -1;
    if (!list_) list_ = Cache().GetList(size.cx, size.cy);
    TBitmap image(size.cx, size.cy);
    // The state's value serves as the frame number, and a frame beyond the strip falls back to
    // frame 0; with 16-pixel frames, frame n starts at x = n*16.
    auto copyImage = [&](int Number) {
        if (Number >= numGlyphs_) Number = 0;
        image.Canvas()->StretchBlt(Rect(0, 0, size.cx, size.cy), *glyph_,
                                   Bounds(Number * size.cx, 0, size.cx, size.cy), cmSrcCopy);
    };
    switch (State) {
    case kbsDisabled:
        if (numGlyphs_ > 1) {
            copyImage(kbsDisabled);
            index = list_->AddMasked(image, transparentColor_);
        } else {
            // A single frame has no disabled copy, so an embossed one is made and masked on the
            // button face colour instead of the transparent colour.
            const auto embossed = MakeEmbossedBitmap(*glyph_, clBlack);
            index = list_->AddMasked(*embossed, clBtnFace);
        }
        break;
    case kbsInactive:
        if (numGlyphs_ == 5) {
            copyImage(kbsInactive);
        } else {
            copyImage(kbsUp);
            // Without a fifth frame the up frame is greyed in place.
            GreyBitmap(image, transparentColor_, false);
        }
        index = list_->AddMasked(image, transparentColor_);
        break;
    default:
        copyImage(State);
        index = list_->AddMasked(image, transparentColor_);
        break;
    }
    return index;
}

TKitButtonGlyph::TLayout TKitButtonGlyph::CalcLayout(TCanvas& Canvas, const TRect& Client,
                                                     const std::string& Caption,
                                                     TButtonLayout Layout, int Margin, int Spacing,
                                                     bool DropDownMark) const {
    TLayout result;
    const int clientW = Client.Width(), clientH = Client.Height();
    TSize glyph = GlyphSize();
    const bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;

    int roomW = clientW, roomH = clientH;
    // Margin and Spacing of -1 mean automatic and reserve nothing here. Example: client 100 wide,
    // glyph 16, Margin 4, Spacing -1 and a drop-down mark leave 100-16-4-9 = 71 pixels for the
    // caption.
    const int reserved = (Margin != -1 ? Margin : 0) + (Spacing != -1 ? Spacing : 0);
    if (horizontal) {
        roomW -= glyph.cx + reserved + (DropDownMark ? kDropDownTextRoom : 0);
    } else {
        roomH -= glyph.cy + reserved;
    }
    roomW = std::max(roomW, 0);
    roomH = std::max(roomH, 0);

    // Without word wrap each line is cut to the room on its own and rejoined with CR LF; the
    // caption is first cut to 255 characters.
    std::string caption = Caption.substr(0, 255);
    if (!wordWrap_) {
        std::string fitted;
        for (const std::string& line : SplitLines(caption)) {
            if (!fitted.empty()) fitted += "\r\n";
            fitted += FitTextToWidth(line, Canvas, roomW);
        }
        caption = TrimRight(fitted);
    }
    result.Caption = caption;

    TSize text{};
    if (!caption.empty()) {
        TRect box = Rect(0, 0, roomW, 0);
        Canvas.DrawText(caption, box,
                        DT_CALCRECT | DT_CENTER | DT_VCENTER | AlignmentFlag(alignment_) |
                            (wordWrap_ ? DT_WORDBREAK : 0));
        text = TSize{std::min(box.Width(), roomW), std::min(box.Height(), roomH)};
    }
    if (DropDownMark) {
        // With no glyph or the glyph on the left the mark follows the caption and widens the text
        // box; otherwise it widens the glyph's box.
        if (glyph.cx == 0 || Layout == blGlyphLeft)
            text.cx += kDropDownTextRoom;
        else
            glyph.cx += kDropDownGlyphRoom;
    }

    TPoint glyphPos{}, textPos{};
    if (horizontal) {
        glyphPos.Y = clientH / 2 - glyph.cy / 2;
        textPos.Y = clientH / 2 - text.cy / 2;
    } else {
        glyphPos.X = clientW / 2 - glyph.cx / 2;
        textPos.X = clientW / 2 - text.cx / 2;
    }

    // With nothing to separate, this also overrides an automatic spacing.
    if (text.cx == 0 || glyph.cx == 0) Spacing = 0;
    const int clientExtent = horizontal ? clientW : clientH;
    const int glyphExtent = horizontal ? glyph.cx : glyph.cy;
    const int textExtent = horizontal ? text.cx : text.cy;
    // With client 100, glyph 16 and text 40: both automatic gives Margin = Spacing = (100-16-40)/3
    // = 14; automatic Margin with Spacing 4 centres the group, Margin = 50-(16+4+40)/2 = 20;
    // automatic Spacing with Margin 4 centres the text in what follows the glyph, Spacing =
    // (100-4-16)/2-40/2 = 20.
    if (Margin == -1 && Spacing == -1) {
        Margin = (clientExtent - glyphExtent - textExtent) / 3;
        Spacing = Margin;
    } else if (Margin == -1) {
        Margin = clientExtent / 2 - (glyphExtent + Spacing + textExtent) / 2;
    } else if (Spacing == -1) {
        Spacing = (clientExtent - Margin - glyphExtent) / 2 - textExtent / 2;
    }

    switch (Layout) {
    case blGlyphLeft:
        glyphPos.X = Margin;
        textPos.X = glyphPos.X + glyph.cx + Spacing;
        break;
    case blGlyphRight:
        glyphPos.X = clientW - Margin - glyph.cx;
        textPos.X = glyphPos.X - Spacing - text.cx;
        break;
    case blGlyphTop:
        glyphPos.Y = Margin;
        textPos.Y = glyphPos.Y + glyph.cy + Spacing;
        break;
    case blGlyphBottom:
        glyphPos.Y = clientH - Margin - glyph.cy;
        textPos.Y = glyphPos.Y - Spacing - text.cy;
        break;
    }
    result.GlyphPos = TPoint{glyphPos.X + Client.Left, glyphPos.Y + Client.Top};
    result.TextBounds = Bounds(textPos.X + Client.Left, textPos.Y + Client.Top, text.cx, text.cy);
    return result;
}

TRect TKitButtonGlyph::Draw(TCanvas& Canvas, const TRect& Client, const std::string& Caption,
                            TButtonLayout Layout, int Margin, int Spacing, bool DropDownMark,
                            TKitButtonState State) {
    const TLayout layout =
        CalcLayout(Canvas, Client, Caption, Layout, Margin, Spacing, DropDownMark);
    const int index = CreateButtonGlyph(State);
    if (index >= 0) list_->Draw(Canvas, layout.GlyphPos.X, layout.GlyphPos.Y, index);
    TRect text = layout.TextBounds;
    // The room of the drop-down mark beside the caption is not the caption's.
    if (DropDownMark && (GlyphSize().cx == 0 || Layout == blGlyphLeft))
        text.Right -= kDropDownTextRoom;
    // Both exits return the layout's bounds, which still include the drop-down room taken off the
    // drawing rectangle.
    if (layout.Caption.empty()) return layout.TextBounds;
    const uint32_t flags = DT_VCENTER | AlignmentFlag(alignment_) | (wordWrap_ ? DT_WORDBREAK : 0);
    Canvas.Brush.SetStyle(bsClear);
    // A disabled caption is drawn twice, a highlight copy one pixel down and right and the shadow
    // colour on top, for an engraved look.
    if (State == kbsDisabled) {
        const TColor colour = Canvas.Font.Color();
        TRect light = OffsetRect(text, 1, 1);
        Canvas.Font.SetColor(clBtnHighlight);
        Canvas.DrawText(layout.Caption, light, flags);
        Canvas.Font.SetColor(clBtnShadow);
        Canvas.DrawText(layout.Caption, text, flags);
        Canvas.Font.SetColor(colour);
    } else {
        Canvas.DrawText(layout.Caption, text, flags);
    }
    return layout.TextBounds;
}
