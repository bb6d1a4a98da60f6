// The kit's speed buttons, labels and scrolling text panels in each of their states, and the
// kit's pictures, on one form painted and saved beside the test programs so that anyone can
// look at them.

#include "KitTestForms.h"
#include "common/TestFolder.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Text1251.h"
#include "platform/ui/Button.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PaintBox.h"
#include "platform/ui/TestDriver.h"
#include "support/aPictures.h"
#include "widgets/KitCtrls.h"
#include "widgets/KitPictures.h"
#include "widgets/VCLUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

namespace {

// Adds a plain 300 x 14 label with an empty name at (X, Y) and passes its text through
// Utf8ToCp1251 before setting the caption, so the UTF-8 literals in this file can be used
// directly.
TLabel* Caption(TWinControl* Parent, int X, int Y, const char* Text) {
    auto* label = AddControl<TLabel>(Parent, "", X, Y, 300, 14);
    label->SetCaption(Utf8ToCp1251(Text));
    return label;
}

// Pairs the form with one icon strip, so every speed button in the gallery takes its picture from
// the same list.
struct Gallery {
    TForm* form;
    // Built from the path of tavrion.INI beside the executable and its "Icons" section; the test
    // calls LoadStrip on it before any Button asks for a fragment.
    TPictureFragmentList icons{ExeDir() + "tavrion.INI", "Icons"};

    // Adds a 74 x 54 speed button and copies fragment number Icon of the strip into its glyph; a
    // negative Icon leaves the glyph untouched, which the disabled and word-wrapped buttons rely
    // on.
    TKitSpeedButton* Button(TWinControl* Parent, const std::string& Name, int X, int Y,
                            const char* Text, int Icon) {
        auto* b = AddControl<TKitSpeedButton>(Parent, Name, X, Y, 74, 54);
        b->SetCaption(Utf8ToCp1251(Text));
        if (Icon >= 0) icons.AssignFragment(*b->GetGlyph(), Icon);
        return b;
    }
};

// Lays everything out on a 640 x 480 client area, steps the three active text panels, moves the
// mouse onto one flat button and holds another down, then saves the picture and checks the button
// states while the press is still held.
TEST(KitGallery, SpeedButtonsLabelsPanelsAndPicturesInTheirStates) {
    TTestDriver driver;
    TForm* form = MakeForm("KitGallery");
    form->SetClientSize(640, 480);
    form->SetCaption("Kit"_cp);
    // Aggregate initialisation sets only form; icons is built by its member initialiser.
    Gallery g{form};
    g.icons.LoadStrip();

    // Speed buttons: the paint states, then the looks and layouts.
    Caption(form, 8, 4,
            "Кнопки: обычная, нажата, зафиксирована, недоступна, плоская, под мышью, "
            "Win31, прозрачная");
    // Buttons in a row sit 78 pixels apart (74 wide plus a 4-pixel gap): x = 8, 86, 164, 242 and
    // so on.
    auto* up = g.Button(form, "Up", 8, 20, "Обычная", 5);
    auto* pressed = g.Button(form, "Pressed", 86, 20, "Нажата", 6);
    auto* latched = g.Button(form, "Latched", 164, 20, "Выбрана", 7);
    // The group index is set before SetDown; the checks at the end expect this button to report
    // kbsExclusive rather than kbsDown.
    latched->SetGroupIndex(1);
    latched->SetDown(true);
    // A glyph of one image: the disabled look is embossed from its black outline.
    auto* disabled = g.Button(form, "Disabled", 242, 20, "Недоступна", -1);
    // With Icon -1 there is no strip fragment, so the glyph comes from the kit picture FEDITBMP.
    disabled->SetGlyph(KitPicture("FEDITBMP"));
    disabled->SetEnabled(false);
    auto* flat = g.Button(form, "Flat", 320, 20, "Плоская", 9);
    flat->SetFlat(true);
    // Gets no setting beyond being flat; the later MouseMove lands on it, and the end expects
    // MouseInControl to be true here and false for Flat.
    auto* hover = g.Button(form, "Hover", 398, 20, "Под мышью", 10);
    hover->SetFlat(true);
    auto* win31 = g.Button(form, "Win31", 476, 20, "Win31", 11);
    win31->SetStyle(bsWin31);
    // The blue panel without an outer bevel is the background that the transparent flat button on
    // it has to show through.
    auto* plate = AddControl<TPanel>(form, "Plate", 552, 18, 82, 58);
    plate->SetColor(RGB(90, 140, 200));
    plate->SetBevelOuter(bvNone);
    auto* transparent = g.Button(plate, "Transparent", 4, 2, "Прозрачная", 12);
    transparent->SetTransparent(true);
    transparent->SetFlat(true);

    Caption(form, 8, 80,
            "Слева, справа, снизу, сокращённая подпись, перенос, меню, bsNew, "
            "зафиксирована плоская");
    auto* left = g.Button(form, "Left", 8, 96, "Слева", 13);
    left->SetLayout(blGlyphLeft);
    auto* right = g.Button(form, "Right", 86, 96, "Справа", 22);
    right->SetLayout(blGlyphRight);
    auto* bottom = g.Button(form, "Bottom", 164, 96, "Снизу", 23);
    bottom->SetLayout(blGlyphBottom);
    // Differs from the other buttons only in its long caption, which shows how the button fits
    // text that is wider than 74 pixels.
    g.Button(form, "Shortened", 242, 96, "Новая игра по сети", 28);
    auto* wrapped = g.Button(form, "Wrapped", 320, 96, "Меня не устраивает", -1);
    wrapped->SetWordWrap(true);
    auto* menuButton = g.Button(form, "Menu", 398, 96, "Меню", 29);
    menuButton->SetLayout(blGlyphLeft);
    // An empty popup menu created with the form as owner; it only gives the button a drop-down
    // menu.
    menuButton->SetDropDownMenu(new TPopupMenu(form));
    auto* plain = g.Button(form, "New", 476, 96, "bsNew", 5);
    plain->SetStyle(bsNew);
    auto* flatDown = g.Button(form, "FlatDown", 554, 96, "Выбрана", 6);
    flatDown->SetFlat(true);
    // Group 2 keeps this latched button apart from Latched, which is in group 1.
    flatDown->SetGroupIndex(2);
    flatDown->SetDown(true);

    // Labels: the shadow's four positions, the usual look, disabled, no shadow, layouts.
    Caption(form, 8, 156,
            "Метки: тень влево-вверх, влево-вниз, вправо-вниз, вправо-вверх; "
            "обычная, недоступная, без тени, справа, прозрачная");
    // Paired by index with positionNames; the four labels start 110 pixels apart, at x = 8, 118,
    // 228 and 338.
    const TShadowPosition positions[] = {spLeftTop, spLeftBottom, spRightBottom, spRightTop};
    const char* positionNames[] = {"Лево-верх", "Лево-низ", "Право-низ", "Право-верх"};
    for (int i = 0; i < 4; ++i) {
        auto* label =
            AddControl<TKitLabel>(form, "Shadow" + std::to_string(i), 8 + 110 * i, 172, 10, 10);
        // A negative height asks for a character height of 20 pixels, as in the usual Windows font
        // convention.
        label->Font().SetHeight(-20);
        label->Font().SetStyle(fsBold);
        label->Font().SetColor(clNavy);
        label->SetShadowColor(RGB(240, 170, 60));
        label->SetShadowSize(2);
        label->SetShadowPos(positions[i]);
        label->SetCaption(Utf8ToCp1251(positionNames[i]));
    }
    auto* usual = AddControl<TKitLabel>(form, "Usual", 8, 204, 10, 10);
    usual->Font().SetHeight(-16);
    usual->SetCaption("Таврион"_cp);
    auto* grey = AddControl<TKitLabel>(form, "Grey", 110, 204, 10, 10);
    grey->Font().SetHeight(-16);
    grey->SetCaption("Недоступна"_cp);
    grey->SetEnabled(false);
    auto* noShadow = AddControl<TKitLabel>(form, "NoShadow", 230, 204, 10, 10);
    noShadow->Font().SetHeight(-16);
    noShadow->SetShadowSize(0);
    noShadow->SetCaption("Без тени"_cp);
    auto* rightAligned = AddControl<TKitLabel>(form, "RightAligned", 330, 204, 10, 10);
    rightAligned->Font().SetHeight(-16);
    rightAligned->SetAlignment(taRightJustify);
    // AutoSize is turned off before SetBounds, so the 110 x 20 box stays as given and the right
    // alignment and the white background can be seen.
    rightAligned->SetAutoSize(false);
    rightAligned->SetBounds(330, 204, 110, 20);
    rightAligned->SetColor(clWhite);
    rightAligned->SetCaption("1 200 $");
    auto* band = AddControl<TPanel>(form, "Band", 452, 196, 182, 34);
    band->SetColor(RGB(0, 90, 0));
    band->SetBevelOuter(bvLowered);
    // The yellow transparent label sits on the dark green lowered band, so the band shows around
    // its text and its black shadow.
    auto* clear = AddControl<TKitLabel>(band, "Clear", 8, 6, 10, 10);
    clear->Font().SetHeight(-16);
    clear->Font().SetColor(clYellow);
    clear->SetShadowColor(clBlack);
    clear->SetShadowPos(spRightBottom);
    clear->SetTransparent(true);
    clear->SetCaption("ВАШ ХОД"_cp);

    // Scrolling text panels: at rest with its children, scrolling up with a glyph, sideways,
    // and with raised text.
    Caption(form, 8, 238, "Панели: в покое, прокрутка вверх со значком, вбок, выпуклый текст");
    // Rest is never passed to SetActive, so it stays at rest; the end checks that its child button
    // is still visible.
    auto* rest = AddControl<TSecretPanel>(form, "Rest", 8, 254, 150, 100);
    rest->SetBevelOuter(bvRaised);
    rest->SetBevelInner(bvLowered);
    rest->Lines().Add("Hidden");
    auto* child = AddControl<TButton>(rest, "Child", 30, 36, 90, 25);
    child->SetCaption("Кнопка"_cp);
    // Cycled is set, the glyph is fragment 2 of the strip, and the text starts with two empty
    // lines.
    auto* up1 = AddControl<TSecretPanel>(form, "Scrolling", 166, 254, 220, 100);
    up1->SetBevelOuter(bvRaised);
    up1->SetBevelInner(bvLowered);
    up1->Cycled = true;
    g.icons.AssignFragment(up1->Glyph(), 2);
    for (const char* line :
         {"", "", "Таврион", "Стратегия на", "от двух до двадцати", "стран", "", "Год за годом"})
        up1->Lines().Add(Utf8ToCp1251(line));
    auto* sideways = AddControl<TSecretPanel>(form, "Sideways", 394, 254, 240, 44);
    sideways->SetScrollDirection(sdHorizontal);
    sideways->SetColor(clBlack);
    sideways->Font().SetColor(clLime);
    sideways->Lines().Add("Новости: война объявлена"_cp);
    auto* raised = AddControl<TSecretPanel>(form, "Raised", 394, 306, 240, 48);
    raised->SetTextStyle(bvRaised);
    raised->SetAlignment(taLeftJustify);
    raised->Font().SetHeight(-16);
    raised->Font().SetColor(clGray);
    raised->Lines().Add("Выпуклый текст"_cp);

    // The kit's pictures, each over a light and a dark strip so its transparent parts show.
    Caption(form, 8, 362,
            "Рисунки набора: отметки, стрелки, ползунок, переключатель, "
            "папка, курсоры");
    auto* pictures = AddControl<TPaintBox>(form, "Pictures", 8, 378, 626, 96);
    // Fills the top 48 rows with the button face colour and the bottom 48 with a dark blue, then
    // draws every kit picture at y 4 and moves x on by the picture's width plus 10. A second copy
    // at y 52 is drawn only for pictures up to 40 high, because a taller one would run past the
    // box's 96-pixel height (52 + 41 > 96).
    pictures->OnPaint = [pictures](TObject*) {
        TCanvas& c = *pictures->Canvas();
        c.Brush.SetColor(clBtnFace);
        c.FillRect(Rect(0, 0, 626, 48));
        c.Brush.SetColor(RGB(60, 60, 90));
        c.FillRect(Rect(0, 48, 626, 96));
        int x = 4;
        for (const std::string& name : KitPictureNames()) {
            const TBitmap& p = KitPicture(name);
            DrawTransparent(c, x, 4, p, p.TransparentColor());
            if (p.Height() <= 40) DrawTransparent(c, x, 52, p, p.TransparentColor());
            x += p.Width() + 10;
        }
    };

    form->Show();
    // Only these three panels are started.
    for (TSecretPanel* p : {up1, sideways, raised})
        p->SetActive(true);
    form->UpdateWindow();
    // Step is called directly a fixed number of times (70, 150 and 40), so the saved picture shows
    // each panel at a set point in its text.
    for (int i = 0; i < 70; ++i)
        up1->Step();
    for (int i = 0; i < 150; ++i)
        sideways->Step();
    for (int i = 0; i < 40; ++i)
        raised->Step();
    // The mouse rests on one flat button while another is held down.
    driver.MouseMove(hover, 10, 10);
    // The press is not released until after the checks, so Pressed is still held down when the
    // image is saved.
    driver.MouseDown(pressed, 10, 10);
    form->UpdateWindow();

    // The absolute path is printed so that the saved picture can be found.
    const std::string file = testing_support::ImageFile("kit_gallery.png");
    driver.SaveImage(form, file);
    std::cout << "Kit gallery: " << std::filesystem::absolute(file).string() << std::endl;
    EXPECT_TRUE(std::filesystem::exists(file));
    // Checked while the mouse is still held on Pressed: Pressed reports kbsDown and Latched
    // reports kbsExclusive.
    EXPECT_EQ(up->State(), kbsUp);
    EXPECT_EQ(pressed->State(), kbsDown);
    EXPECT_EQ(latched->State(), kbsExclusive);
    EXPECT_EQ(disabled->State(), kbsDisabled);
    EXPECT_TRUE(hover->MouseInControl());
    EXPECT_FALSE(flat->MouseInControl());
    // The panel at rest keeps its child; the scrolling ones show their text.
    EXPECT_TRUE(child->Visible());
    // More than 20 pixels that count as lime inside Sideways's rectangle on the form.
    EXPECT_GT(CountColour(form, FormRect(sideways), clLime, 60), 20);
    // Ends the press that was started before the image was saved.
    driver.MouseUp(pressed, 10, 10);
}

} // namespace
