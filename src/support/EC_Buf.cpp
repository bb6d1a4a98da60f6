#include "support/EC_Buf.h"

#include "platform/rtl/Bytes.h"
#include "platform/rtl/Exceptions.h"
#include "support/EC_Mem.h"

#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr int64_t kSpare = 256;

} // namespace

// Sizes are checked in 64 bits, so no request can wrap the 32-bit counts around.
void TBufEC::Reserve(int64_t n) {
    const int64_t need = int64_t(Len) + n;
    if (n < 1 || need + kSpare > std::numeric_limits<int32_t>::max())
        throw Exception("TBufEC.TestAddLenBuf. addlen=" + std::to_string(n));
    // The block grows before the largest size is raised, so a failed resize leaves the
    // buffer as it was instead of believing it has room it lacks.
    if (need > Capacity) {
        const auto capacity = static_cast<int32_t>(need + kSpare);
        Data = static_cast<uint8_t*>(ReAllocREC(Data, capacity));
        Capacity = capacity;
    }
    if (need > MaxLen) MaxLen = static_cast<int32_t>(need);
}

void TBufEC::Clear() {
    FreeEC(Data);
    Data = nullptr;
    MaxLen = Capacity = Len = 0;
}

void TBufEC::TestAddLenBuf(int32_t n) {
    Reserve(n);
}

void TBufEC::AddStr(const char* P) {
    const std::size_t length = P ? std::strlen(P) : 0;
    Reserve(int64_t(length) + 1);
    if (length) std::memcpy(Data + Len, P, length);
    Data[Len + length] = 0;
    Len += static_cast<int32_t>(length + 1);
}

void TBufEC::AddDword(uint32_t v) {
    TestAddLenBuf(4);
    PutU32(std::span<uint8_t>(Data, std::size_t(Capacity)), std::size_t(Len), v);
    Len += 4;
}
