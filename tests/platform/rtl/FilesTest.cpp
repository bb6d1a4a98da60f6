#include "platform/rtl/Files.h"
#include "common/TempDir.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Text1251.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(Files, PathPartsAcceptBothDelimiters) {
    EXPECT_EQ(ExtractFilePath("C:\\game\\save\\auto.tav"), "C:/game/save/");
    EXPECT_EQ(ExtractFilePath("/opt/game/save/auto.tav"), "/opt/game/save/");
    EXPECT_EQ(ExtractFilePath("dir\\sub/file.txt"), "dir/sub/");
    EXPECT_EQ(ExtractFilePath("file.txt"), "");
    EXPECT_EQ(ExtractFileName("dir\\sub/file.txt"), "file.txt");
    EXPECT_EQ(ExtractFileName("dir\\"), "");
    EXPECT_EQ(ExtractFileExt("a.b\\name.tar.gz"), ".gz");
    EXPECT_EQ(ExtractFileExt("a.b\\name"), "");
    EXPECT_EQ(ChangeFileExt("/opt/prog", ".INI"), "/opt/prog.INI");
    EXPECT_EQ(ChangeFileExt("C:\\x.y\\prog.exe", ".INI"), "C:/x.y/prog.INI");
    EXPECT_EQ(ChangeFileExt("prog.exe", ""), "prog");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a\\b"), "a/b/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a/b/"), "a/b/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("a\\b\\"), "a/b");
}

TEST(Files, ExpandFileNameFoldsDotsAgainstTheCurrentFolder) {
    EXPECT_EQ(ExpandFileName("/a/b/../c/./d.txt"), "/a/c/d.txt");
    EXPECT_EQ(ExpandFileName("/a/b/"), "/a/b/");
    EXPECT_EQ(ExpandFileName("x\\y.txt"),
              IncludeTrailingPathDelimiter(GetCurrentDir()) + "x/y.txt");
}

TEST(Files, ExeDirHoldsTheRunningProgramUnlessAnotherFolderIsSet) {
    const std::string testFolder = ExeDir(); // the tests' main sets one for each process
    SetExeDir("");
    const std::string dir = ExeDir();
    EXPECT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(FileExists(ExeFileName()));
    EXPECT_EQ(ExtractFilePath(ExeFileName()), dir);
    SetExeDir("/opt\\game");
    EXPECT_EQ(ExeDir(), "/opt/game/");
    SetExeDir(testFolder);
    EXPECT_EQ(ExeDir(), testFolder);
}

TEST(Files, NamesAreFoundWithoutRegardToCase) {
    testing_support::TempDir tmp;
    const std::string root = Utf8ToCp1251(tmp.path().string()) + "/";
    std::filesystem::create_directories(tmp.path() / "Save" / "Данные");
    std::ofstream(tmp.path() / "Save" / "Данные" / "Карта.DAT") << "map";

    const std::string asWritten = root + "Save/" + "Данные/Карта.DAT"_cp;
    EXPECT_EQ(ResolveFileName(asWritten), asWritten);
    const std::string typed = root + "save\\" + "ДАННЫЕ\\карта.dat"_cp;
    EXPECT_EQ(ResolveFileName(typed), asWritten);
    EXPECT_TRUE(FileExists(typed));
    EXPECT_TRUE(DirectoryExists(root + "SAVE"));
    EXPECT_FALSE(FileExists(root + "SAVE"));
    EXPECT_FALSE(DirectoryExists(typed));

    TMemoryStream m;
    m.LoadFromFile(typed);
    EXPECT_EQ(m.Size(), 3);

    // A new file in an existing folder goes into that folder under the name as written.
    const std::string created = root + "SAVE/new.tav";
    EXPECT_EQ(ResolveFileName(created), root + "Save/new.tav");
    { TFileStream f(created, fmCreate); }
    EXPECT_TRUE(std::filesystem::exists(tmp.path() / "Save" / "new.tav"));

    EXPECT_FALSE(FileExists(root + "nothing/here.txt"));
    EXPECT_EQ(ResolveFileName(root + "nothing\\here.txt"), root + "nothing/here.txt");
}

TEST(Files, CreateRenameAndDelete) {
    testing_support::TempDir tmp;
    const std::string root = Utf8ToCp1251(tmp.path().string()) + "/";
    EXPECT_TRUE(ForceDirectories(root + "export\\deep\\"));
    EXPECT_TRUE(DirectoryExists(root + "export/deep"));
    EXPECT_TRUE(ForceDirectories(root + "export"));
    EXPECT_FALSE(ForceDirectories(""));

    {
        TFileStream f(root + "export/a.tmp", fmCreate);
        f.WriteBuffer("new", 3);
    }
    {
        TFileStream f(root + "export/a.xml", fmCreate);
        f.WriteBuffer("old!", 4);
    }
    EXPECT_TRUE(RenameFile(root + "export/a.tmp", root + "export/a.xml"));
    EXPECT_FALSE(FileExists(root + "export/a.tmp"));
    EXPECT_EQ(std::filesystem::file_size(tmp.path() / "export" / "a.xml"), 3u);
    EXPECT_FALSE(RenameFile(root + "export/a.tmp", root + "export/b.xml"));
    EXPECT_TRUE(DeleteFile(root + "EXPORT/A.XML"));
    EXPECT_FALSE(DeleteFile(root + "export/a.xml"));
}
