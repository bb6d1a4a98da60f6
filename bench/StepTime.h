#pragma once
// Benchmarks that print a ratio to a peer or a goal time each step of their loop by hand
// (UseManualTime), so that the ratio comes from the very times the table shows and a peer
// timed in the same loop meets the same load of the machine.

#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>

// Seconds taken by step().
template <typename F>
double StepTime(F&& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times step() as the iteration's time and adds its seconds to Seconds.
template <typename F>
void TimeIteration(benchmark::State& state, double& seconds, F&& step) {
    const double time = StepTime(std::forward<F>(step));
    state.SetIterationTime(time);
    seconds += time;
}

// The mean time of an iteration, Seconds over all of them, over the goal: below 1 meets it.
inline void ShowOfGoal(benchmark::State& state, double seconds, double goalSeconds) {
    state.counters["of_goal"] = seconds / double(state.iterations()) / goalSeconds;
}
