// blanko-bench: speed and memory figures of document generation and of
// the morphology engine behind name declension.
//
//   blanko-bench                                  every built-in case (filling, the whole road, pictures, names)
//   blanko-bench --quick                          every case, a few runs each
//   blanko-bench pictures [--quick]               picture fitting alone, up to 100-megapixel photos
//   blanko-bench road                             the whole generation road only
//   blanko-bench hostile [TEXT]                   hostile templates against the road only (those named TEXT)
//   blanko-bench fill                             the built-in filling cases only
//   blanko-bench fill TEMPLATE.docx VALUES.json N fill one template N times
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/keep_freed_memory.h"
#include "bench/fill_bench.h"
#include "bench/hostile_bench.h"
#include "bench/morph_bench.h"
#include "bench/picture_bench.h"
#include "bench/road_bench.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: blanko-bench [--quick]\n"
               "       blanko-bench pictures [--quick]\n"
               "       blanko-bench road\n"
               "       blanko-bench hostile [TEXT]\n"
               "       blanko-bench fill\n"
               "       blanko-bench fill TEMPLATE.docx VALUES.json N\n");
  return 2;
}

int report(const base::Status& status) {
  if (status.ok()) return 0;
  std::fprintf(stderr, "blanko-bench: %s\n", status.error().c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // As the application does, so the figures are those of its generations.
  base::keep_freed_memory();
  const std::string first = argc > 1 ? argv[1] : "";
  if (argc == 1 || (argc == 2 && first == "--quick")) {
    const bool quick = first == "--quick";
    if (int rc = report(bench::fill_cases(quick)); rc != 0) return rc;
    if (int rc = report(bench::road_case(quick)); rc != 0) return rc;
    if (int rc = report(bench::hostile_cases(quick)); rc != 0) return rc;
    if (int rc = report(bench::picture_cases(quick)); rc != 0) return rc;
    return report(bench::morph_cases(quick));
  }
  if (first == "pictures" && (argc == 2 || (argc == 3 && std::string(argv[2]) == "--quick"))) {
    return report(bench::picture_cases(argc == 3));
  }
  if (first == "road" && argc == 2) return report(bench::road_case(false));
  if (first == "hostile" && (argc == 2 || argc == 3)) {
    return report(bench::hostile_cases(false, argc == 3 ? argv[2] : ""));
  }
  if (first == "fill" && argc == 2) return report(bench::fill_cases(false));
  if (first == "fill" && argc == 5) {
    char* end = nullptr;
    const long runs = std::strtol(argv[4], &end, 10);
    if (*end != '\0' || runs < 1 || runs > 1000000) return usage();
    return report(bench::fill_command(argv[2], argv[3], static_cast<int>(runs)));
  }
  return usage();
}
