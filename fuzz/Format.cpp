// Language texts are patterns read from a file: any bytes, against any argument list.
#include "platform/rtl/Format.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Numbers.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte picks the arguments: two bits per argument, up to four of them.
    const uint8_t shape = data[0];
    const std::string pattern(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<TVarRec> args;
    for (int k = 0; k < 4 && k < (shape >> 6) + 1; ++k) {
        switch ((shape >> (2 * k)) & 3) {
        case 0:
            args.emplace_back(static_cast<int32_t>(size) - 40);
            break;
        case 1:
            args.emplace_back(static_cast<long double>(size) * -1.37e5L);
            break;
        case 2:
            args.emplace_back(pattern.substr(0, 7));
            break;
        default:
            args.emplace_back(static_cast<const void*>(data));
            break;
        }
    }
    try {
        Format(pattern, args);
    } catch (const EConvertError&) {
    }
    FormatSafe(pattern, "%s %d", args);
    StrToIntDef(pattern, 0);
    StrToInt64Def(pattern, 0);
    return 0;
}
