// The morphology benchmark: building the analyser from the built-in
// dictionary (time and peak memory, with the size of the built-in data),
// declining full names into the genitive (names per second with an empty
// cache for every word, and with a warm cache), and hostile values through
// the three name transforms (a 1 MB word and 1 MB of short words, each
// beside lower-casing the same value, and the resident memory that 100
// distinct such values add), each beside a baseline measured in the same
// run.
//
// Not thread-safe. Errors: a text for the command line.
#ifndef BLANKO_BENCH_MORPH_BENCH_H_
#define BLANKO_BENCH_MORPH_BENCH_H_

#include "base/result.h"

namespace bench {

base::Status morph_cases(bool quick);

}  // namespace bench

#endif  // BLANKO_BENCH_MORPH_BENCH_H_
