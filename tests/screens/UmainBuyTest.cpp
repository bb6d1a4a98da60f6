// The commander purchase page through the test driver: the sliders' labels and the price,
// a purchase that ends on the borders page with the new commander training, a refusal
// that keeps the page and the money; and the page's image.

#include "MainPagesFixture.h"

#include "game/Uproc.h"
#include "platform/rtl/Text1251.h"

namespace {

using main_pages::MainPages;

// Purchase page fixture: it starts from the shared main pages with enough money for the default
// profile.
class BuyPage : public MainPages {
  protected:
    void SetUp() override {
        MainPages::SetUp();
        G().Money = 500000;
    }
    // Looks up a track bar on the main form by its component name.
    TTrackBar* Slider(const char* name) { return Get<TTrackBar>(name); }
};

TEST_F(BuyPage, TheSlidersShowTheProfileAndItsPrice) {
    Turn([&] {
        Page(PagePurchase);
        EXPECT_EQ(Get<TEdit>("EditName")->Text(), "По умолчанию"_cp);
        // The default profile's labels read 15, 60, 15 and 100 before any slider moves.
        EXPECT_EQ(Caption("Label2"), "15");
        EXPECT_EQ(Caption("Label3"), "60");
        EXPECT_EQ(Caption("Label10"), "15");
        EXPECT_EQ(Caption("Label95"), "100");
        Slider("TrackBar3")->SetPosition(20);
        Slider("TrackBar8")->SetPosition(50);
        EXPECT_EQ(Caption("Label11"), "20");
        EXPECT_EQ(Caption("Label96"), "50");
        // TrackBar2 (age 15), TrackBar3 (now 20), TrackBar4 (default 2) and TrackBar8 (now 50)
        // feed the price in this argument order.
        const int32_t price = TavrionPrice(15, 20, 2, 50);
        EXPECT_EQ(Caption("Label13"), std::to_string(price) + " $");
        // The price is olive when the money covers it and red when it does not.
        EXPECT_EQ(Get<TLabel>("Label13")->Font().Color(), price <= G().Money ? clOlive : clRed);
        // Raising TrackBar4 to 5 pushes the price above the 500000 available, so the label turns
        // red.
        Slider("TrackBar4")->SetPosition(5);
        EXPECT_EQ(Get<TLabel>("Label13")->Font().Color(), clRed);
    });
}

TEST_F(BuyPage, APurchaseShowsTheCommanderTrainingOnTheBordersPage) {
    Turn([&] {
        Page(PagePurchase);
        Slider("TrackBar2")->SetPosition(25);
        Slider("TrackBar3")->SetPosition(10);
        Slider("TrackBar4")->SetPosition(3);
        Slider("TrackBar8")->SetPosition(30);
        const int32_t price = TavrionPrice(25, 10, 3, 30);
        ASSERT_LE(price, G().Money);
        const int32_t money = G().Money;
        auto* name = Get<TEdit>("EditName");
        name->SetFocus();
        name->SelectAll();
        driver->TypeText("Святослав Великий"_cp);
        // The edit takes ten characters, so "Святослав Великий" keeps its first nine letters and
        // the space.
        EXPECT_EQ(name->Text(), "Святослав "_cp) << "ten characters at most";
        driver->Click("Main.SpeedButton5");
        EXPECT_TRUE(driver->MessageBoxes().empty());

        // Slot 1 is the first free slot of country 1, since the fixture owns no commanders.
        const TTavrionRec& t = mTavrion[1];
        EXPECT_EQ(t.Owner, 1);
        EXPECT_EQ(t.Name, "Святослав "_cp);
        EXPECT_EQ(t.Age, 25);
        EXPECT_EQ(t.Speed, 30);
        EXPECT_EQ(t.Order, 3);
        EXPECT_EQ(G().Money, money - price);
        EXPECT_EQ(G().TavrionCount, 1);
        EXPECT_EQ(Main->PageNumber(), PageBorders);
        EXPECT_EQ(Main->TavrionList, (std::vector<uint8_t>{1}));
        EXPECT_EQ(TavrionOrderText(1, LoadOrderTexts()), "Обучение"_cp);
        // Two humans share the machine: the next one does not see the choice.
        EXPECT_EQ(Slider("TrackBar2")->Position(), 15);
        // After the purchase the sliders return to their defaults: age 15 and TrackBar8 at 1.
        EXPECT_EQ(Slider("TrackBar8")->Position(), 1);

        // The default name keeps the slot's own.
        Page(PagePurchase);
        // The slot's generated name is read before buying, so the default edit text can be shown
        // not to overwrite it.
        const std::string generated = mTavrion[21].Name;
        driver->Click("Main.SpeedButton5");
        EXPECT_EQ(mTavrion[21].Owner, 1);
        EXPECT_EQ(mTavrion[21].Name, generated);
        EXPECT_FALSE(FindStateFaults("").Fault);
    });
}

TEST_F(BuyPage, ARefusalIsShownAndChangesNothing) {
    Turn([&] {
        Page(PagePurchase);
        Slider("TrackBar4")->SetPosition(5);
        Slider("TrackBar8")->SetPosition(100);
        // The money is set one below the price of the slider settings, which forces the no-money
        // refusal.
        G().Money = TavrionPrice(15, 1, 5, 100) - 1;
        driver->Click("Main.SpeedButton5");
        ASSERT_EQ(driver->MessageBoxes().size(), 1u);
        EXPECT_EQ(driver->MessageBoxes()[0], "У Вас недостаточно денег для покупки"_cp);
        EXPECT_EQ(G().Money, TavrionPrice(15, 1, 5, 100) - 1);
        EXPECT_EQ(G().TavrionCount, 0);
        EXPECT_EQ(Main->PageNumber(), PagePurchase);
        // A refusal keeps the player on the purchase page with the chosen sliders untouched.
        EXPECT_EQ(Slider("TrackBar8")->Position(), 100);

        // A count of 10 hits the limit for the number of commanders; the next line puts the count
        // back to what the test found.
        G().TavrionCount = 10;
        driver->Click("Main.SpeedButton5");
        EXPECT_EQ(driver->MessageBoxes().back(), "Максимальное количество таврионов: 10"_cp);
        G().TavrionCount = 0;
    });
}

// Sets every slider and the name so the saved picture shows a filled-in purchase.
TEST_F(BuyPage, Image) {
    Turn([&] {
        Page(PagePurchase);
        Slider("TrackBar2")->SetPosition(30);
        Slider("TrackBar3")->SetPosition(12);
        Slider("TrackBar4")->SetPosition(3);
        Slider("TrackBar8")->SetPosition(45);
        Get<TEdit>("EditName")->SetText("Святослав"_cp);
        SaveImage("window_main_purchase.png");
    });
}

} // namespace
