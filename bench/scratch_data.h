// A scratch data folder for a benchmark's catalogue: made empty under the
// system's temporary folder, named after `name` and the process, and handed
// to the application through APPDATA. The destructor puts APPDATA back and
// removes the folder.
//
// Not thread-safe: it changes the process's environment.
#ifndef BLANKO_BENCH_SCRATCH_DATA_H_
#define BLANKO_BENCH_SCRATCH_DATA_H_

#include <filesystem>
#include <optional>
#include <string>

namespace bench {

class ScratchData {
 public:
  explicit ScratchData(const std::string& name);
  ~ScratchData();
  ScratchData(const ScratchData&) = delete;
  ScratchData& operator=(const ScratchData&) = delete;

  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::optional<std::string> saved_;
};

}  // namespace bench

#endif  // BLANKO_BENCH_SCRATCH_DATA_H_
