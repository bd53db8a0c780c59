/*
 * Loads a whole file into one string, turning away directories and files above kMaxPackageSize
 * before any buffer is sized. The size from fstat only sets the first buffer; the loop runs until
 * read returns 0.
 */
#include "generation/docx/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace docx {

base::Result<std::string> read_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return base::Error(std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return base::Error(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return base::Error(std::strerror(EISDIR));
  if (static_cast<uint64_t>(st.st_size) > kMaxPackageSize) {
    return base::Error("файл слишком велик (более " + std::to_string(kMaxPackageSize >> 20) +
                       " МБ)");
  }
  std::string bytes;
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      // The file may have grown since fstat: keep reading within the bound.
      if (bytes.size() >= kMaxPackageSize) break;
      // The 4096 lets a file with a reported size of 0 grow a buffer at all. A 10,000-byte file
      // grows to 24,096 here, bound permitting, so that one more read can report the end.
      bytes.resize(std::min<size_t>(bytes.size() * 2 + 4096, kMaxPackageSize));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return base::Error(std::strerror(errno));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace docx
