// The chat log's time stamp pattern comes from the INI file: any bytes as a pattern.
#include "platform/rtl/DateTime.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view pattern(reinterpret_cast<const char*>(data), size);
    FormatDateTime(pattern, 38785.588298611);
    FormatDateTime(pattern, -1.75);
    return 0;
}
