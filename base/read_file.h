// Reading a whole file into memory, with an upper bound on its size.
//
// Only a regular file is read. It is opened without waiting, so a named pipe,
// a socket or a device is answered at once instead of blocking the caller:
// a folder gives EISDIR, any other file that is not a regular one gives
// std::errc::not_supported (see kNotRegularFile). Errors are otherwise the
// system's error codes; a file larger than `max_size` (also one that grows
// past it while being read) gives std::errc::file_too_large.
// Thread-safe: no shared state.
#ifndef BLANKO_BASE_READ_FILE_H_
#define BLANKO_BASE_READ_FILE_H_

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

#include "base/result.h"

namespace base {

// The error of a path that names neither a regular file nor a folder.
inline const std::error_code kNotRegularFile = std::make_error_code(std::errc::not_supported);

Result<std::string, std::error_code> read_file(
    const std::filesystem::path& path,
    uint64_t max_size = std::numeric_limits<uint64_t>::max());

}  // namespace base

#endif  // BLANKO_BASE_READ_FILE_H_
