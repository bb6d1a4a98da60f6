#pragma once
// The one process-wide random generator. Each draw advances the 32-bit state as
// state * 134775813 + 1 (mod 2^32); a seed replays every draw exactly.

#include <cstdint>

extern uint32_t RandSeed;

// Advances the state and returns it.
inline uint32_t RandomStep() {
    RandSeed = RandSeed * 134775813u + 1u;
    return RandSeed;
}

// Seeds the state from the high-resolution clock.
void Randomize();

// An integer in [0, range): the high 32 bits of range * state after the step.
// A range of 0 or below gives 0 and still advances the state. Inline: the map's growth
// draws one for every square it passes.
inline int32_t Random(int32_t range) {
    const uint64_t state = RandomStep();
    if (range <= 0) return 0;
    return static_cast<int32_t>((static_cast<uint64_t>(static_cast<uint32_t>(range)) * state) >>
                                32);
}

// A real in [0, 1): state * 2^-32 after the step.
double Random();
