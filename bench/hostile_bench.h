// Hostile templates against the generation road: packages that inflate far
// beyond their size (declared honestly, within the bounds, or understated),
// content controls and paragraphs nested 100,000 and 200,000 deep, and a
// template path that names a pipe. Each case reports how long
// generate_document, scan_template and image_keys take to answer, what they
// answer, and the peak memory of the process, next to a baseline measured
// in the same run (the same calls on a small ordinary template).
//
// The packages are made here at run time, the large ones without holding
// their content in memory. Points APPDATA at a scratch folder while it runs.
// Not thread-safe. Errors: a text for the command line.
#ifndef BLANKO_BENCH_HOSTILE_BENCH_H_
#define BLANKO_BENCH_HOSTILE_BENCH_H_

#include <string>

#include "base/result.h"

namespace bench {

// Runs the cases whose label holds `only` (every case when it is empty).
base::Status hostile_cases(bool quick, const std::string& only = "");

}  // namespace bench

#endif  // BLANKO_BENCH_HOSTILE_BENCH_H_
