// blanko-registry-bench: the per-user registry store (platform/file_registry)
// at two sizes, 6,250 and 50,000 keys besides the add-in's own.
//
// Each store is a file of keys as other programs leave them (one string value
// each, about 64 bytes a key). Timed: reading the add-in's registration as the
// status does, and setting it as an installation does (the whole file read,
// changed and written back). It prints the median of each at both sizes and
// the ratio of the large store to the small one, which stays near 8 (the
// ratio of their sizes) when both take time linear in the file.
//
//   blanko-registry-bench [--quick]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/replace_file.h"
#include "bench/measure.h"
#include "platform/file_registry.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kKey[] = "Software\\Microsoft\\Office\\16.0\\WEF\\Developer";
constexpr char kValue[] = "7c4f2b9e-6a1d-4e83-9f52-1d8a0c6b3e47";

// A store of `keys` other keys and the add-in's registration.
std::string store_text(int keys) {
  std::string text = "{\"keys\":{";
  for (int i = 0; i < keys; ++i) {
    text += "\"Software\\\\Vendor\\\\App" + std::to_string(i) + "\":{\"v\":{\"type\":\"REG_SZ\",\"data\":\"x\"}},";
  }
  text += "\"Software\\\\Microsoft\\\\Office\\\\16.0\\\\WEF\\\\Developer\":{\"" + std::string(kValue) +
          "\":{\"type\":\"REG_SZ\",\"data\":\"/m.xml\"}}}}";
  return text;
}

struct Figures {
  double read_ms = 0;
  double write_ms = 0;
  size_t bytes = 0;
};

template <typename Step>
double median_ms(int runs, Step step) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto begun = Clock::now();
    step();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
  }
  return bench::median(times);
}

bool measure(const fs::path& folder, int keys, int runs, Figures& out) {
  const fs::path file = folder / ("store-" + std::to_string(keys) + ".json");
  const std::string text = store_text(keys);
  if (!base::replace_file(file, folder / "t", text, 0600).ok()) return false;
  out.bytes = text.size();
  platform::FileRegistry registry(file);
  bool ok = true;
  out.read_ms = median_ms(runs, [&] { ok = ok && registry.read_string(kKey, kValue) == "/m.xml"; });
  int round = 0;
  out.write_ms = median_ms(runs, [&] {
    ok = ok && registry.set_string(kKey, kValue, "/m" + std::to_string(round++) + ".xml").ok();
  });
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int runs = quick ? 3 : 15;
  char folder[] = "/tmp/blanko-registry-bench-XXXXXX";
  if (::mkdtemp(folder) == nullptr) return 1;
  Figures small, large;
  const bool ok = measure(folder, 6250, runs, small) && measure(folder, 50000, runs, large);
  fs::remove_all(folder);
  if (!ok) {
    std::fprintf(stderr, "blanko-registry-bench: the store was not read or written back\n");
    return 1;
  }
  std::printf("registry store, median of %d runs\n", runs);
  for (const auto& [keys, f] : {std::pair{6250, small}, std::pair{50000, large}}) {
    std::printf("%6d keys (%.1f MB): read %.1f ms, change %.1f ms\n", keys, static_cast<double>(f.bytes) / 1e6,
                f.read_ms, f.write_ms);
  }
  std::printf("50,000 / 6,250 keys: read %.1fx, change %.1fx (the file is %.1fx as large)\n",
              large.read_ms / small.read_ms, large.write_ms / small.write_ms,
              static_cast<double>(large.bytes) / static_cast<double>(small.bytes));
  return 0;
}
