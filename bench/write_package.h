// Writing a benchmark's template package from its entries.
//
// Thread-safe: calls on different paths are independent. Errors: the ZIP
// writer's text.
#ifndef BLANKO_BENCH_WRITE_PACKAGE_H_
#define BLANKO_BENCH_WRITE_PACKAGE_H_

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"

namespace bench {

// Entry name and content, in the package's order.
using PackageEntries = std::vector<std::pair<std::string, std::string>>;

base::Status write_package(const std::filesystem::path& path, const PackageEntries& entries);

}  // namespace bench

#endif  // BLANKO_BENCH_WRITE_PACKAGE_H_
