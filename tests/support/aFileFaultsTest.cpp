// What the player is told about a file that could not serve: one sentence in the game's
// language that names the file, and the pictures left out, each told once and only when the
// windows can show it.

#include "support/aFileFaults.h"

#include "common/RepoFiles.h"
#include "common/TempDir.h"
#include "platform/gfx/Graphic.h"
#include "platform/rtl/Text1251.h"
#include "support/aLanguage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

TEST(FileFaults, EachFaultIsOneSentenceThatNamesTheFile) {
    const std::pair<TFileFault, std::string> cases[] = {
        {TFileFault::Missing, "Файл a.bmp не найден."},
        {TFileFault::NotAFile, "a.bmp - не файл, а папка, канал или устройство."},
        {TFileFault::Denied, "Нет прав на доступ к файлу a.bmp."},
        {TFileFault::TooLarge, "Файл a.bmp слишком велик."},
        {TFileFault::Empty, "Файл a.bmp пуст."},
        {TFileFault::Damaged, "Файл a.bmp испорчен."},
        {TFileFault::Unreadable, "Файл a.bmp не читается."},
        {TFileFault::NotWritten, "Не удалось записать файл a.bmp."},
        {TFileFault::ReadOnly, "Диск с файлом a.bmp доступен только для чтения."},
    };
    // The built-in texts, and the shipped language's.
    for (const bool shipped : {false, true}) {
        if (shipped) Language = new TLanguageFile("tavrion.INI");
        for (const auto& [fault, text] : cases)
            EXPECT_EQ(Cp1251ToUtf8(FileFaultText("a.bmp", fault)), text) << shipped;
        EXPECT_EQ(Cp1251ToUtf8(FileFaultMessage(3409, "", "a.bmp", TFileFault::Empty)),
                  shipped
                      ? "Игра идёт без картинок, которые не удалось прочитать:\r\nФайл a.bmp пуст."
                      : "\r\nФайл a.bmp пуст.");
        FreeLanguage();
    }
    // The language's own words, and its pattern only when it takes the name.
    testing_support::TempDir dir;
    testing_support::WriteFile(dir.file("game.INI"),
                               "[Languages]\r\nCount=1\r\n0=E\r\n[E]\r\n3405=%s is broken.\r\n"
                               "3400=Missing: %d\r\n");
    Language = new TLanguageFile(dir.file("game.INI"));
    EXPECT_EQ(FileFaultText("a.bmp", TFileFault::Damaged), "a.bmp is broken.");
    EXPECT_EQ(Cp1251ToUtf8(FileFaultText("a.bmp", TFileFault::Missing)), "Файл a.bmp не найден.");
    FreeLanguage();
    EXPECT_EQ(FaultOf(EFOpenError("", "a.bmp", TFileFault::Denied), TFileFault::Damaged),
              TFileFault::Denied);
    EXPECT_EQ(FaultOf(EInvalidGraphic(""), TFileFault::Damaged), TFileFault::Damaged);
    // A failed write keeps only a refused permission and a read-only disk: the rest may concern
    // a temporary file.
    for (const auto& [fault, told] : {std::pair{TFileFault::Denied, TFileFault::Denied},
                                      {TFileFault::ReadOnly, TFileFault::ReadOnly},
                                      {TFileFault::NotAFile, TFileFault::NotWritten},
                                      {TFileFault::Missing, TFileFault::NotWritten},
                                      {TFileFault::TooLarge, TFileFault::NotWritten}})
        EXPECT_EQ(WriteFaultOf(EFCreateError("", "a.bmp.tmp", fault)), told);
    EXPECT_EQ(WriteFaultOf(EWriteError("")), TFileFault::NotWritten);
}

TEST(FileFaults, APictureLeftOutIsToldOnceWhenTheWindowsCanShowIt) {
    testing_support::TempDir dir;
    const std::string bad = dir.file("bad.bmp"), pipe = dir.file("pipe.bmp"),
                      late = dir.file("late.bmp"), none = dir.file("none.bmp");
    testing_support::WriteFile(bad, "BM?");
    testing_support::WriteFile(late, "");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    SetNoticeShower(nullptr);
    // While the windows are being built: a damaged picture, a pipe, a missing file and a
    // picture the INI file does not name.
    NoticePictureFault(bad, EInvalidGraphic("Bitmap image is not valid"));
    NoticePictureFault(pipe, EFOpenError("", pipe, TFileFault::NotAFile));
    NoticePictureFault(bad, EInvalidGraphic("Bitmap image is not valid"));
    NoticePictureFault(none, EFOpenError("", none, TFileFault::Missing));
    NoticePictureKey("/game/tavrion.INI", "Icons", "Icons");
    NoticePictureKey("/game/tavrion.INI", "Icons", "Icons");
    std::vector<std::string> shown;
    SetNoticeShower([&](const std::string& Text) { shown.push_back(Cp1251ToUtf8(Text)); });
    const std::string headline = "Игра идёт без картинок, которые не удалось прочитать:\r\n";
    EXPECT_EQ(shown, std::vector<std::string>{
                         headline + "Файл " + bad + " испорчен.\r\n" + pipe +
                         " - не файл, а папка, канал или устройство.\r\nФайл " + none +
                         " не найден.\r\nФайл настроек игры /game/tavrion.INI не называет "
                         "картинки: в разделе [Icons] нет ключа Icons."});
    // Once the windows show messages, at once, and still once a file or key.
    NoticePictureFault(late, EFOpenError("", late, TFileFault::Empty));
    NoticePictureFault(bad, EInvalidGraphic("Bitmap image is not valid"));
    NoticePictureKey("/game/tavrion.INI", "Icons", "Icons");
    NoticePictureKey("/game/tavrion.INI", "Russian", "Image");
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1], headline + "Файл " + late + " пуст.");
    EXPECT_EQ(shown[2], headline + "Файл настроек игры /game/tavrion.INI не называет картинки: в "
                                   "разделе [Russian] нет ключа Image.");
    // A new start tells them again.
    SetNoticeShower(nullptr);
    shown.clear();
    NoticePictureFault(bad, EInvalidGraphic("Bitmap image is not valid"));
    SetNoticeShower([&](const std::string& Text) { shown.push_back(Cp1251ToUtf8(Text)); });
    EXPECT_EQ(shown.size(), 1u);
    SetNoticeShower(nullptr);
}

} // namespace
