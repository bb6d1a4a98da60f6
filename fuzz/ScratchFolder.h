#pragma once
// A folder of this process's own for the targets that read their input from a file. It is
// made on first use and removed with everything in it when the process exits, so that the
// many processes of a long run leave nothing behind in the temporary folder.

#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::string& ScratchFolder() {
    struct TFolder {
        std::string Path;
        TFolder() {
            std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) std::abort();
            Path = pattern;
        }
        ~TFolder() {
            std::error_code ignored;
            std::filesystem::remove_all(Path, ignored);
        }
    };
    static const TFolder folder;
    return folder.Path;
}
