#include "base/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace base {
namespace {

Err<std::error_code> failure(int err) { return Err<std::error_code>{std::error_code(err, std::generic_category())}; }

Err<std::error_code> too_large() { return Err<std::error_code>{std::make_error_code(std::errc::file_too_large)}; }

}  // namespace

Result<size_t, std::error_code> read_file_into(const std::filesystem::path& path, uint64_t max_size,
                                               const ReadStorage& storage) {
  // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for
  // one; for a regular file it changes nothing.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return failure(errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return failure(errno);
  if (S_ISDIR(st.st_mode)) return failure(EISDIR);
  if (!S_ISREG(st.st_mode)) return Err<std::error_code>{kNotRegularFile};
  if (static_cast<uint64_t>(st.st_size) > max_size) return too_large();

  std::span<char> bytes = storage(static_cast<size_t>(st.st_size), 0);
  size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      // The storage is full. A read of one byte tells whether the file
      // grew since fstat (or reports no size, as /proc files do); only then
      // does the storage grow, one byte past the bound at most.
      char next;
      const ssize_t n = ::read(fd, &next, 1);
      if (n < 0) {
        if (errno == EINTR) continue;
        return failure(errno);
      }
      if (n == 0) break;
      const uint64_t limit = max_size == std::numeric_limits<uint64_t>::max() ? max_size : max_size + 1;
      if (bytes.size() >= limit) return too_large();
      bytes = storage(static_cast<size_t>(std::min<uint64_t>(bytes.size() * 2 + 4096, limit)), got);
      bytes[got++] = next;
      continue;
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(errno);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > max_size) return too_large();
  return got;
}

Result<std::string, std::error_code> read_file(const std::filesystem::path& path, uint64_t max_size) {
  std::string bytes;
  auto size = read_file_into(path, max_size, [&bytes](size_t size, size_t) -> std::span<char> {
    bytes.resize(size);
    return bytes;
  });
  if (!size.ok()) return Err<std::error_code>{size.error()};
  bytes.resize(*size);
  return bytes;
}

}  // namespace base
