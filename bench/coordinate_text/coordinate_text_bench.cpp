// FormatCoordinate over the values a vertex table holds (whole numbers) and over arbitrary
// doubles, as ns per text and as a ratio to snprintf("%.1e") of the same values, measured in
// this run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "app/coordinate_text.h"

namespace {

constexpr std::size_t kValues = 1 << 16;

using Clock = std::chrono::steady_clock;

// The fixed seed gives the same values on each run with the same standard library.
std::vector<double> WholeNumbers() {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> small(-1000, 1000);
    std::vector<double> values(kValues);
    for (std::size_t i = 0; i < kValues; ++i) {
        // Mostly screen-sized coordinates, now and then one from the reader's whole range.
        values[i] = i % 16 == 0 ? static_cast<double>(static_cast<std::int64_t>(random()))
                                : static_cast<double>(small(random));
    }
    return values;
}

std::vector<double> AnyDoubles() {
    std::mt19937_64 random(8);
    std::vector<double> values;
    // Random bits with all exponent bits set are infinities or NaNs, about 1 in 2048; they are
    // dropped and redrawn, so the vector still ends with kValues entries.
    while (values.size() < kValues) {
        const double v = std::bit_cast<double>(random());
        if (std::isfinite(v)) {
            values.push_back(v);
        }
    }
    return values;
}

void Ours(double v, char* text) { FormatCoordinate(v, text); }
void Printf(double v, char* text) { std::snprintf(text, 100, "%.1e", v); }

// Ours and Printf share one signature, so both are timed through the same instantiation, with the
// same call and barrier overhead.
template <typename Format>
double SecondsForAll(const std::vector<double>& values, Format format) {
    char text[100];
    const Clock::time_point start = Clock::now();
    for (double v : values) {
        format(v, text);
        // Nothing reads text, so these two barriers keep the compiler from dropping the
        // formatting.
        benchmark::DoNotOptimize(text);
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The reference is the fastest of five snprintf passes, while our figure is the mean over the
// iterations; a ratio below 1 means FormatCoordinate took less time.
void Run(benchmark::State& state, const std::vector<double>& values) {
    double reference = 1e9;
    for (int r = 0; r < 5; ++r) {
        reference = std::min(reference, SecondsForAll(values, Printf));
    }
    double total = 0.0;
    for (auto _ : state) {
        const double seconds = SecondsForAll(values, Ours);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double perPass = total / static_cast<double>(state.iterations());
    state.counters["ns_per_text"] = perPass * 1e9 / kValues;
    state.counters["snprintf_ns_per_text"] = reference * 1e9 / kValues;
    state.counters["ratio_to_snprintf"] = perPass / reference;
}

void BM_WholeNumbers(benchmark::State& state) {
    // Static, because the library may call this function several times while settling the
    // iteration count.
    static const std::vector<double> values = WholeNumbers();
    Run(state, values);
}

void BM_AnyDoubles(benchmark::State& state) {
    static const std::vector<double> values = AnyDoubles();
    Run(state, values);
}

}  // namespace

// UseManualTime makes the library use the seconds Run passes to SetIterationTime.
BENCHMARK(BM_WholeNumbers)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnyDoubles)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
