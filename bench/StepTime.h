#pragma once
// Benchmarks that print a ratio to a peer or a goal time each step of their loop by hand
// (UseManualTime), so that the ratio comes from the very times the table shows and a peer
// timed in the same loop meets the same load of the machine.

#include <chrono>

// Seconds taken by step().
template <typename F>
double StepTime(F&& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
