// The floor of filling a package: what any rewrite of it costs at the least.
// Reads the file, walks its entries, inflates each one with plain zlib,
// checks its CRC-32 and Deflates it again at level 6 with plain zlib;
// nothing is filled and nothing is written. The streams and buffers live as
// long as the FillFloor, so repeated runs measure the work alone, not the
// memory it takes. The filling benchmark prints its time beside the fill's.
//
// Not thread-safe. Errors: a text for the command line.
#ifndef BLANKO_BENCH_FILL_FLOOR_H_
#define BLANKO_BENCH_FILL_FLOOR_H_

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/result.h"

namespace bench {

class FillFloor {
 public:
  FillFloor();
  ~FillFloor();
  FillFloor(const FillFloor&) = delete;
  FillFloor& operator=(const FillFloor&) = delete;

  // Returns the sum of the entries' uncompressed sizes.
  base::Result<uint64_t> run(const std::filesystem::path& template_path);

 private:
  bool ready_ = false;
  z_stream in_{};
  z_stream out_{};
  std::string content_;
  std::string packed_;
};

}  // namespace bench

#endif  // BLANKO_BENCH_FILL_FLOOR_H_
