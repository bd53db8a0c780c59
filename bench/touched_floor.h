// The floor of filling a package the way the filler must: the file read,
// only the entries that the fill changes inflated (libdeflate) and deflated
// again at level 6, every other entry copied as its compressed bytes, and
// the package written through the package writer to a file that is flushed
// to disk and then given its name (base/unnamed_file.h), as every document
// the program fills is. Nothing is
// searched, filled or checked: whatever a fill costs beyond this is its own
// work. The decompressor and the buffer live as long as the TouchedFloor,
// so repeated runs measure the work alone.
//
// Not thread-safe. Errors: a text for the command line.
#ifndef BLANKO_BENCH_TOUCHED_FLOOR_H_
#define BLANKO_BENCH_TOUCHED_FLOOR_H_

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "base/result.h"

struct libdeflate_decompressor;

namespace bench {

class TouchedFloor {
 public:
  // `touched`: the names of the entries that the fill changes.
  explicit TouchedFloor(std::set<std::string> touched);

  // Reads `template_path` and writes the package to `output`.
  base::Status run(const std::filesystem::path& template_path, const std::filesystem::path& output);

 private:
  struct Free {
    void operator()(libdeflate_decompressor* d) const;
  };
  std::set<std::string> touched_;
  std::unique_ptr<libdeflate_decompressor, Free> decompressor_;
  std::string content_;
};

}  // namespace bench

#endif  // BLANKO_BENCH_TOUCHED_FLOOR_H_
