// The program started with its data files damaged beside it: it starts without waiting on
// any of them, tells once, in the game's language, which files it could not read (a picture
// damaged, a pipe, missing, or not named by the INI file), and lets no game start without its
// tactic tables.

#include "GameWindowsFixture.h"

#include "common/RepoFiles.h"
#include "common/SpoiledFiles.h"
#include "common/TestFolder.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Text1251.h"
#include "platform/rtl/VCLUtilsFiles.h"
#include "support/aFileFaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

class DamagedData : public game_windows::GameWindows {
  protected:
    void SetUp() override {
        for (const std::string& name : std::vector<std::string>{
                 "dim.dat", "title.bmp", "logo.bmp", "emblem.bmp", "tavrion_help.txt", Ini()})
            kept[name] = ReadFile(Path(name));
        WriteFile(Path("dim.dat"), kept["dim.dat"].substr(0, 20000));
        WriteFile(Path("title.bmp"), kept["title.bmp"].substr(0, 1000));
        fs::remove(Path("logo.bmp"));
        ASSERT_EQ(::mkfifo(Path("logo.bmp").c_str(), 0666), 0);
        fs::remove(Path("emblem.bmp"));
        WriteFile(Path("tavrion_help.txt"), "\x01\x02 no topic");
        // The icon strip's key left empty.
        std::string ini = kept[Ini()];
        const std::size_t key = ini.find("Icons=icons.bmp");
        ASSERT_NE(key, std::string::npos);
        ini.replace(key, 15, "Icons=");
        WriteFile(Path(Ini()), ini);
        // The title window's pictures are read while the windows are built.
        EXPECT_TRUE(
            testing_support::ReturnsInTime(Path("logo.bmp"), [this] { GameWindows::SetUp(); }));
    }
    void TearDown() override {
        GameWindows::TearDown();
        for (const auto& [name, bytes] : kept) {
            fs::remove(Path(name));
            WriteFile(Path(name), bytes);
        }
    }
    static std::string Path(const std::string& name) { return Cp1251ToUtf8(ExeDir()) + name; }
    static std::string Ini() { return DefaultIniFileName(); }

    std::map<std::string, std::string> kept;
};

TEST_F(DamagedData, TheStartTellsWhatItCouldNotReadAndNoGameStartsWithoutTactics) {
    // Nothing can be shown while the windows are built; it is told when the loop runs.
    EXPECT_TRUE(driver->MessageBoxes().empty());
    TitleForm->Show();
    driver->ProcessMessages();
    // The menu's white captions stand on the title window's own dark colour, not on white.
    driver->SaveImage(TitleForm, testing_support::ImageFile("window_title_without_picture.png"));
    const TColor backdrop = ColorToRGB(TitleForm->Color());
    EXPECT_LT(GetRValue(backdrop) + GetGValue(backdrop) + GetBValue(backdrop), 3 * 64);
    TCanvas& title = *TitleForm->Image1->Canvas();
    for (const TPoint p : {TPoint{5, 5}, TPoint{470, 215}, TPoint{635, 475}})
        EXPECT_EQ(title.Pixels(p.X, p.Y), backdrop) << p.X << "," << p.Y;
    const std::string tactics =
        "У вас испорчен файл загрузки DIM.DAT\r\nФайл " + Path("dim.dat") + " испорчен.";
    const std::string picture = "Игра идёт без картинок, которые не удалось прочитать:\r\n";
    ASSERT_EQ(driver->MessageBoxes(),
              (std::vector<std::string>{
                  Utf8ToCp1251(tactics),
                  Utf8ToCp1251(picture + "Файл " + Path("title.bmp") + " испорчен.\r\n" +
                               Path("logo.bmp") + " - не файл, а папка, канал или устройство.\r\n" +
                               "Файл " + Path("emblem.bmp") + " не найден.\r\n" +
                               "Файл настроек игры " + Path(Ini()) +
                               " не называет картинки: в разделе [Icons] нет ключа Icons.")}));

    // New, loaded, network and league games: each refuses with the same message, and no
    // window opens (the driver fails a modal window nobody expected).
    for (const char* button :
         {"SpeedButton1", "SpeedButton2", "KitSpeedButton6", "KitSpeedButton2"}) {
        const size_t boxes = driver->MessageBoxes().size();
        driver->Click(std::string("TitleForm.") + button);
        ASSERT_EQ(driver->MessageBoxes().size(), boxes + 1) << button;
        EXPECT_EQ(driver->MessageBoxes().back(), Utf8ToCp1251(tactics)) << button;
        EXPECT_FALSE(Start->Visible()) << button;
    }
    EXPECT_FALSE(Connect->NetPlay1->Opened());

    // Help asked for with a help file that holds no help.
    driver->Click("TitleForm.SpeedButton4");
    EXPECT_EQ(driver->MessageBoxes().back(), Utf8ToCp1251("Справка недоступна.\r\nФайл " +
                                                          Path("tavrion_help.txt") + " испорчен."));
    // A picture is told once a run, however often it is read.
    const size_t told = driver->MessageBoxes().size();
    EXPECT_TRUE(
        testing_support::ReturnsInTime(Path("logo.bmp"), [] { LocalizeTitleForm(*TitleForm); }));
    driver->ProcessMessages();
    EXPECT_EQ(driver->MessageBoxes().size(), told);

    // The data file mended, a language change reads it again and the games open.
    WriteFile(Path("dim.dat"), kept["dim.dat"]);
    LocalizeStart(*Start);
    EXPECT_EQ(DimDatFailed, 0);
    driver->WhenModal("Start", [&](TForm* form) { form->Close(); });
    driver->Click("TitleForm.SpeedButton1");
    EXPECT_EQ(driver->MessageBoxes().size(), told);
}

} // namespace
