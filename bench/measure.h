// Timing and memory figures for the benchmark programs.
//
// Peak memory is the process's resident high-water mark (VmHWM), which
// reset_peak_memory sets back to the current size where the kernel allows it.
// Not thread-safe: one benchmark at a time.
#ifndef BLANKO_BENCH_MEASURE_H_
#define BLANKO_BENCH_MEASURE_H_

#include <cstdint>
#include <vector>

namespace bench {

double median(std::vector<double> values);

void reset_peak_memory();

// The peak resident size in KiB since the last reset (0 when unknown).
uint64_t peak_memory_kib();

// The current resident size in KiB (0 when unknown).
uint64_t current_memory_kib();

}  // namespace bench

#endif  // BLANKO_BENCH_MEASURE_H_
