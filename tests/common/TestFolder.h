#pragma once
// Where tests may write, and what every new test must follow.
//
// ctest runs every test in a process of its own, many at once (CI: `ctest -j$(nproc)` of the
// sanitizer build, on a machine busy with other work), so nothing a test writes or binds may
// be shared with another process:
// - The tests' main (TestMain.cpp) gives each process a fresh folder of its own holding a copy
//   of the shipped data (data/) and of the INI file under the test program's name, and makes
//   it both the current folder and the program's folder (ExeDir()). The INI file, save/,
//   export/, dim.rec, the chat log and anything else the code writes beside the executable or
//   in the current folder land there and vanish with the process. Name the files there as
//   the program does ("tavrion.INI", SaveFolder()).
// - Never write to the build's bin folder or to the repository; read the repository's files
//   through kRepo (RepoFiles.h). A test that wants a clean folder inside its process takes a
//   TempDir (TempDir.h).
// - A program that a test starts (a peer in tests/net/peer) calls SetExeDir(GetCurrentDir())
//   first: it inherits the test's folder as its current folder and works there too, or works
//   in a folder that the test filled for it alone (FillDataFolder) when it writes its INI file.
// - What is kept for people to look at, such as a window's image, goes to ImageFile(name):
//   beside the test programs, under a name that no other test uses (the network game tests
//   keep their peers' logs the same way, in a folder named after the test).
// - Ports come from FreePort() or FreePorts(n) (TestPorts.h), never a fixed number; traffic
//   stays on 127.0.0.1 (searches: 127.255.255.255).
// - Waits poll for their condition with a bound of seconds that holds on a loaded machine; no
//   fixed sleep stands in for "the other side is done", and no bound on elapsed time is
//   tighter than the test's point needs.

#include "common/RepoFiles.h"
#include "common/TempDir.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Text1251.h"

#include <filesystem>
#include <string>

namespace testing_support {

// Puts a copy of the shipped data into the folder, with the INI file also under the name that
// the program Program opens (its file name with the extension ".INI").
inline void FillDataFolder(const std::filesystem::path& Folder, const std::string& Program) {
    std::filesystem::copy(kRepo / "data", Folder, std::filesystem::copy_options::recursive);
    const std::string ini = ChangeFileExt(ExtractFileName(Program), ".INI");
    std::filesystem::copy_file(Folder / "tavrion.INI", Folder / Cp1251ToUtf8(ini));
}

// The test process's own folder, the current folder and ExeDir() while the object lives.
class ProcessFolder {
  public:
    ProcessFolder() {
        // The game opens the INI file named after the running program.
        FillDataFolder(dir_.path(), ExeFileName());
        std::filesystem::current_path(dir_.path());
        SetExeDir(Utf8ToCp1251(dir_.path().string()));
    }
    ~ProcessFolder() {
        SetExeDir("");
        std::error_code ec;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
    }
    ProcessFolder(const ProcessFolder&) = delete;
    ProcessFolder& operator=(const ProcessFolder&) = delete;

  private:
    TempDir dir_;
};

// A file beside the test programs, for the images of windows that people look at.
inline std::string ImageFile(const std::string& name) {
    return ExtractFilePath(ExeFileName()) + name;
}

} // namespace testing_support
