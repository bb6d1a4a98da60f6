#pragma once
// The game's windows under the test driver, with the shipped language file and icon strip
// (the tests run beside the data, in the build's bin folder), and a small new game.

#include "game/UstartNewGame.h"
#include "game/aTavrionClasses.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Random.h"
#include "platform/ui/Application.h"
#include "platform/ui/TestDriver.h"
#include "screens/Uproc.h"
#include "screens/uDopInfo.h"
#include "support/aLanguage.h"
#include "support/aPictures.h"
#include "widgets/KitCtrls.h"

#include <gtest/gtest.h>

#include <memory>

namespace screens_fixture {

// A local game of `countries` countries on a size x size map; nobody has a seat yet.
inline void NewMap(uint8_t size, uint8_t countries, uint32_t seed = 7) {
    RandSeed = seed;
    GameMode = 3;
    TNewGameOptions options;
    options.MapSize = size;
    options.GosCount = countries;
    NewGame(options);
}

// Every line of a running scrolling panel's text fits its text rectangle: the panel draws
// each line on one line, centred, so a longer one loses its ends on both sides.
inline void ExpectLinesFit(TSecretPanel& Panel) {
    ASSERT_TRUE(Panel.Active()) << Panel.Name();
    ASSERT_GT(Panel.Lines().Count(), 0) << Panel.Name();
    TBitmap measure;
    measure.Canvas()->Font.Assign(Panel.Font());
    for (int i = 0; i < Panel.Lines().Count(); ++i)
        EXPECT_LE(measure.Canvas()->TextWidth(Panel.Lines().Strings(i)), Panel.TextRect().Width())
            << Panel.Name() << ": " << Panel.Lines().Strings(i);
}

class ShippedData : public ::testing::Test {
  protected:
    void SetUp() override {
        Language = new TLanguageFile("tavrion.INI");
        PictureIcons = new TPictureFragmentList(Language->FileName, "Icons");
    }
    void TearDown() override {
        driver.reset();
        Proc = nullptr;
        DopInfo = nullptr;
        delete PictureIcons;
        PictureIcons = nullptr;
        delete Language;
        Language = nullptr;
        MessageQueue.Clear();
    }

    std::unique_ptr<TTestDriver> driver = std::make_unique<TTestDriver>();
};

} // namespace screens_fixture
