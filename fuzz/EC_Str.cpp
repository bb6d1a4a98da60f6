// Splits arbitrary text into fields (the league's replies are read this way) and checks that
// every counted field can be taken and the next one cannot.
#include "support/EC_Str.h"
#include "platform/rtl/Exceptions.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte says how many of the following bytes form the separator set.
    const std::size_t sepCount = data[0] % 4;
    if (size - 1 < sepCount) return 0;
    const std::string_view seps(reinterpret_cast<const char*>(data + 1), sepCount);
    const std::string_view text(reinterpret_cast<const char*>(data + 1 + sepCount),
                                size - 1 - sepCount);

    const int32_t count = GetCountParEC(text, seps);
    std::size_t total = 0;
    for (int32_t n = 0; n < count; ++n)
        total += GetParEC(text, n, seps).size();
    if (count > 0 && total + std::size_t(count - 1) != text.size()) std::abort();
    if (count > 0) {
        try {
            GetParEC(text, count, seps);
            std::abort();
        } catch (const Exception&) {
        }
    }
    StrToIntEC(text);
    StrToFloatEC(text);
    if (TrimEC(text).size() > text.size()) std::abort();
    return 0;
}
