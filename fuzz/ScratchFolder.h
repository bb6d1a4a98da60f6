#pragma once
// A folder of this process's own for the targets that read their input from a file. It is
// made on first use and removed with everything in it when the process exits, so that the
// many processes of a long run leave nothing behind in the temporary folder.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// The file Name in the scratch folder, holding exactly the bytes given; its path.
inline std::string ScratchFile(const std::string& Name, const uint8_t* data, size_t size) {
    std::string path = ScratchFolder() + "/" + Name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path;
}
