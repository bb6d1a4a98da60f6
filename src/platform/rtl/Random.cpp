#include "platform/rtl/Random.h"

#include <chrono>

uint32_t RandSeed = 0;

namespace {
uint32_t Step() {
    RandSeed = RandSeed * 134775813u + 1u;
    return RandSeed;
}
} // namespace

void Randomize() {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    RandSeed = static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(static_cast<uint64_t>(ticks) >> 32);
}

int32_t Random(int32_t range) {
    const uint64_t state = Step();
    if (range <= 0) return 0;
    return static_cast<int32_t>((static_cast<uint64_t>(static_cast<uint32_t>(range)) * state) >> 32);
}

double Random() { return static_cast<double>(Step()) * (1.0 / 4294967296.0); }
