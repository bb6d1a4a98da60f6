// GUID texts arrive from the league server.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Guid.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// The parsed GUID must survive round trips through its string form and through its bytes; text
// that fails to parse throws EConvertError, which is caught and ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const TGUID g = StringToGUID(text);
        if (StringToGUID(GUIDToString(g)) != g) std::abort();
        if (GUIDFromBytes(GUIDToBytes(g)) != g) std::abort();
    } catch (const EConvertError&) {
    }
    return 0;
}
