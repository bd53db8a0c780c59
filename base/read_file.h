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
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <system_error>

#include "base/result.h"

namespace base {

// The error of a path that names neither a regular file nor a folder.
inline const std::error_code kNotRegularFile = std::make_error_code(std::errc::not_supported);

Result<std::string, std::error_code> read_file(
    const std::filesystem::path& path,
    uint64_t max_size = std::numeric_limits<uint64_t>::max());

// Where read_file_into puts the bytes: storage(size, kept) returns storage
// of `size` bytes whose first `kept` bytes are the ones it held, the rest of
// any value (the reads write them; nothing need clear them first).
using ReadStorage = std::function<std::span<char>(size_t size, size_t kept)>;

// As read_file, into the caller's storage; returns the file's size, the
// number of its bytes at the start of the storage.
Result<size_t, std::error_code> read_file_into(const std::filesystem::path& path, uint64_t max_size,
                                               const ReadStorage& storage);

}  // namespace base

#endif  // BLANKO_BASE_READ_FILE_H_
