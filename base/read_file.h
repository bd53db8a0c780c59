// Reading a whole file into memory, with an upper bound on its size.
//
// Errors are the system's error codes: a folder gives EISDIR, a file larger
// than `max_size` (also one that grows past it while being read) gives
// std::errc::file_too_large. Thread-safe: no shared state.
#ifndef BLANKO_BASE_READ_FILE_H_
#define BLANKO_BASE_READ_FILE_H_

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

#include "base/result.h"

namespace base {

Result<std::string, std::error_code> read_file(
    const std::filesystem::path& path,
    uint64_t max_size = std::numeric_limits<uint64_t>::max());

}  // namespace base

#endif  // BLANKO_BASE_READ_FILE_H_
