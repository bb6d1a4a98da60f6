/*
 * Seeds the shared generator and turns its steps into reals.
 */
#include "platform/rtl/Random.h"

#include <chrono>

uint32_t RandSeed = 0;

void Randomize() {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // XOR folds the clock's upper 32 bits into the seed.
    RandSeed =
        static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(static_cast<uint64_t>(ticks) >> 32);
}

double Random() {
    return static_cast<double>(RandomStep()) * (1.0 / 4294967296.0);
}
