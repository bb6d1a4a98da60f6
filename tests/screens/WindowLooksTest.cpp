// How the game's windows sit on the screen as the program creates them: each window's client
// area is the one its layout gives, and no visible control reaches past the edges of the
// control it sits in (a control that does is cut off on the screen).

#include "GameWindowsFixture.h"

#include "platform/ui/BitBtn.h"
#include "platform/ui/TrackBar.h"
#include "platform/ui/WinControl.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using game_windows::GameWindows;

// Every visible control of the window's layout (a named one: the parts a kit control makes
// for itself place themselves) under Parent whose bounds leave the parent's client area.
void CollectOverhangs(const TWinControl& Parent, const std::string& Path,
                      std::vector<std::string>& Out) {
    const TRect area = Parent.ClientRect();
    for (int i = 0; i < Parent.ControlCount(); ++i) {
        TControl* c = Parent.Controls(i);
        if (!c->Visible() || c->Name().empty()) continue;
        const std::string name = Path + "." + c->Name();
        const TRect b = c->BoundsRect();
        if (b.Left < area.Left || b.Top < area.Top || b.Right > area.Right ||
            b.Bottom > area.Bottom)
            Out.push_back(name + " " + std::to_string(b.Left) + "," + std::to_string(b.Top) + "-" +
                          std::to_string(b.Right) + "," + std::to_string(b.Bottom) + " in " +
                          std::to_string(area.Right) + "x" + std::to_string(area.Bottom));
        if (auto* w = dynamic_cast<TWinControl*>(c)) CollectOverhangs(*w, name, Out);
    }
}

TEST_F(GameWindows, EachWindowHasTheClientAreaOfItsLayout) {
    struct Case {
        TForm* form;
        int width, height;
    };
    for (const Case& c :
         {Case{TitleForm, 640, 480}, Case{Start, 640, 480}, Case{SelectPlayer, 640, 480},
          Case{SelectGos, 640, 480}, Case{Main, 640, 480}, Case{SelectMan, 640, 480},
          Case{Graph, 640, 480}, Case{RecordTable, 640, 480}, Case{Preference, 415, 441}}) {
        EXPECT_EQ(c.form->ClientWidth(), c.width) << c.form->Name();
        EXPECT_EQ(c.form->ClientHeight(), c.height) << c.form->Name();
    }
}

TEST_F(GameWindows, NoVisibleControlReachesPastTheControlItSitsIn) {
    for (TForm* form :
         {static_cast<TForm*>(TitleForm), static_cast<TForm*>(Start),
          static_cast<TForm*>(SelectPlayer), static_cast<TForm*>(SelectGos),
          static_cast<TForm*>(Main), static_cast<TForm*>(SelectMan), static_cast<TForm*>(Proc),
          static_cast<TForm*>(Graph), static_cast<TForm*>(Preference),
          static_cast<TForm*>(RecordTable), static_cast<TForm*>(DopInfo)}) {
        std::vector<std::string> overhangs;
        CollectOverhangs(*form, form->Name(), overhangs);
        for (const std::string& o : overhangs)
            ADD_FAILURE() << o;
    }
}

} // namespace

namespace {

// Width a bitmap button needs for its glyph and caption, with room for its bevel.
int NeededWidth(TBitBtn& b) {
    TBitmap measure;
    measure.SetSize(1, 1);
    measure.Canvas()->Font.Assign(b.Font());
    std::string caption = b.Caption();
    std::erase(caption, '&');
    const int glyph = b.NumGlyphs() > 0 ? b.Glyph().Width() / b.NumGlyphs() : 0;
    return glyph + b.Spacing() + measure.Canvas()->TextWidth(caption) + 2 * 5;
}

TEST_F(GameWindows, TheMainWindowsButtonsHoldTheirGlyphsAndCaptions) {
    // Right of the tabs, the chat tab of a network game and its signal included.
    Main->TabSheetChat->SetTabVisible(true);
    EXPECT_LT(Main->PageControl1->TabRect(PageChat).Right, Main->ChatSignal->Left());
    EXPECT_LT(Main->ChatSignal->BoundsRect().Right, Main->BitBtn1->Left());
    for (TBitBtn* b : {Main->BitBtn1, Main->BitBtn3, Main->BitBtn2, Main->BitBtn4})
        EXPECT_LE(NeededWidth(*b), b->Width()) << b->Name();
}

} // namespace

namespace {

// Track bars whose tick marks fall outside them: a slider with ticks needs room below its
// thumb (right of it when vertical) for them.
void CollectCutTicks(const TWinControl& Parent, std::vector<std::string>& Out) {
    for (int i = 0; i < Parent.ControlCount(); ++i) {
        TControl* c = Parent.Controls(i);
        if (auto* t = dynamic_cast<TTrackBar*>(c); t && t->TickStyle() != tsNone) {
            const int across = t->Orientation() == trHorizontal ? t->Height() : t->Width();
            if (across < TTrackBar::TickedThickness) Out.push_back(t->Name());
        }
        if (auto* w = dynamic_cast<TWinControl*>(c)) CollectCutTicks(*w, Out);
    }
}

TEST_F(GameWindows, SlidersWithTicksShowThem) {
    std::vector<std::string> cut;
    CollectCutTicks(*Main, cut);
    for (const std::string& name : cut)
        ADD_FAILURE() << name;
}

} // namespace

namespace {

// Every page of the main window stands on the new-game window's backdrop, as do the lobby and
// the country choice; the preference that hides decorative pictures hides them all.
TEST_F(GameWindows, ThePagesStandOnTheBackdropThatThePreferenceHides) {
    const TGraphic* backdrop = Start->Image3->Picture.Graphic();
    ASSERT_TRUE(backdrop && backdrop->Width() > 0);
    std::vector<TImage*> pictures;
    for (const char* name : {"Image1", "Image2", "Image3", "Image4", "Image5", "Image7"}) {
        auto* image = driver->Find<TImage>(std::string("Main.") + name);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->Parent()->Controls(0), image) << name << " lies under the page's controls";
        EXPECT_EQ(image->BoundsRect(), image->Parent()->ClientRect()) << name;
        ASSERT_TRUE(image->Picture.Graphic()) << name;
        EXPECT_EQ(image->Picture.Graphic()->Width(), backdrop->Width()) << name;
        EXPECT_TRUE(image->Visible()) << name;
        pictures.push_back(image);
    }
    pictures.push_back(Start->Image3);
    pictures.push_back(SelectGos->Image2);
    pictures.push_back(Connect->Image2);
    PreferenceModel.CheckBox2 = true;
    Preference->ApplyAll();
    for (TImage* image : pictures)
        EXPECT_FALSE(image->Visible()) << image->Name();
    PreferenceModel.CheckBox2 = false;
    Preference->ApplyAll();
    for (TImage* image : pictures)
        EXPECT_TRUE(image->Visible()) << image->Name();
}

} // namespace

namespace {

// The bounding box of the pixels that Show(Text) changes in the window's image inside the
// control, against Show("").
TRect InkOf(TForm& Form, TControl& Control, const std::function<void(const std::string&)>& Show,
            const std::string& Text) {
    Show("");
    const std::unique_ptr<TBitmap> blank = Form.GetFormImage();
    Show(Text);
    const std::unique_ptr<TBitmap> shown = Form.GetFormImage();
    const TPoint at = Form.ScreenToClient(Control.ClientToScreen(TPoint{0, 0}));
    TRect ink{Control.Width(), Control.Height(), 0, 0};
    for (int y = 0; y < Control.Height(); ++y)
        for (int x = 0; x < Control.Width(); ++x)
            if (blank->Canvas()->Pixels(at.X + x, at.Y + y) !=
                shown->Canvas()->Pixels(at.X + x, at.Y + y))
                ink = TRect{std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1),
                            std::max(ink.Bottom, y + 1)};
    return ink;
}

// Names that players type (rulers, commanders) show an "&" as it is, not as the mark of an
// accelerator that hides it and underlines the next letter: "a&b" is wider than "ab" by
// the width of "&".
TEST_F(GameWindows, NamesThatPlayersTypeShowTheirAmpersand) {
    struct Case {
        TForm* form;
        TControl* control;
        std::function<void(const std::string&)> show;
        const char* reportPage = "";
    };
    auto caption = [](TControl* c) { return [c](const std::string& s) { c->SetCaption(s); }; };
    RecordTable->SpeedButton5->Click();
    // The battle list as a turn with one battle shows it.
    Main->Battles = {TBattleUnit{}};
    Main->KitDrawGrid1->SetRowCount(1);
    Main->KitDrawGrid1->SetHeight(Main->KitDrawGrid1->DefaultRowHeight());
    Main->KitDrawGrid1->SetVisible(true);
    auto battle = [](const std::string& s) {
        Main->Battles[0].Caption = s;
        Main->KitDrawGrid1->Invalidate();
    };
    const Case cases[] = {
        {SelectMan, SelectMan->KitLabel1, caption(SelectMan->KitLabel1)},
        {SelectPlayer, SelectPlayer->KitLabel1, caption(SelectPlayer->KitLabel1)},
        {Proc, Proc->Label4, caption(Proc->Label4), "lose"},
        {Proc, Proc->Label9, caption(Proc->Label9), "win"},
        {RecordTable, RecordTable->Cells[0][0], caption(RecordTable->Cells[0][0])},
        {Main, Main->KitDrawGrid1, battle},
    };
    for (const Case& c : cases) {
        if (*c.reportPage) Proc->Notebook1->SetActivePage(c.reportPage);
        TBitmap measure(1, 1);
        measure.Canvas()->Font.Assign(c.control->Font());
        const int amp = measure.Canvas()->TextWidth("&");
        const int typed = InkOf(*c.form, *c.control, c.show, "a&b").Width();
        const int plain = InkOf(*c.form, *c.control, c.show, "ab").Width();
        EXPECT_GE(typed - plain, amp - 1) << c.form->Name() << "." << c.control->Name();
    }
}

} // namespace
