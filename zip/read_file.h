// Reading a whole file into memory.
//
// A thin layer over base::read_file: only regular files are read, without
// ever blocking on a pipe or a device, and files larger than kMaxPackageSize
// are refused, so an outsize file never exhausts memory. Thread-safe.
// Errors: the system's text (or a Russian text for a file that is too large
// or not a regular file), without a lead-in.
#ifndef BLANKO_ZIP_READ_FILE_H_
#define BLANKO_ZIP_READ_FILE_H_

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/result.h"
#include "zip/byte_buffer.h"

namespace zip {

inline constexpr uint64_t kMaxPackageSize = uint64_t{1} << 30;

base::Result<std::string> read_file(const std::filesystem::path& path);

// As read_file, for a package about to be opened: the bytes are written
// once, by the reads, into storage that is never cleared first.
base::Result<ByteBuffer> read_archive(const std::filesystem::path& path);

}  // namespace zip

#endif  // BLANKO_ZIP_READ_FILE_H_
