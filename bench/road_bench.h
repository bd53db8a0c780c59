// The whole generation road benchmark: `generate_document` called through
// the command dispatcher on a temporary catalogue (one class over the sample
// template, its seventeen fields, three of them computed; one over the
// Word-like document with a text field per placeholder), reporting documents
// per second, the peak memory and the ratio of its time to the bare filling
// of the same template with the same values, measured in the same run.
//
// Points APPDATA at a scratch folder while it runs. Not thread-safe.
// Errors: a text for the command line.
#ifndef BLANKO_BENCH_ROAD_BENCH_H_
#define BLANKO_BENCH_ROAD_BENCH_H_

#include "base/result.h"

namespace bench {

base::Status road_case(bool quick);

}  // namespace bench

#endif  // BLANKO_BENCH_ROAD_BENCH_H_
