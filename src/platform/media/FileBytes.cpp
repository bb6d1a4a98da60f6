#include "platform/media/FileBytes.h"

#include "platform/rtl/Files.h"

#include <fstream>
#include <iterator>

bool ReadFileBytes(const std::string& FileName, std::size_t MaxSize, std::string& Bytes) {
    if (!FileExists(FileName)) return false;
    std::ifstream in(OsFileName(FileName), std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0 || std::size_t(size) > MaxSize) return false;
    Bytes.assign(std::size_t(size), '\0');
    in.seekg(0);
    return bool(in.read(Bytes.data(), size));
}
