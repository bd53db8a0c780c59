// Writing ZIP archives the way Blanko writes every package.
//
// Entries are written in the order they are added: directory entries with no
// data, file entries compressed with Deflate at level 6. All entries carry the
// one modification time given at creation; there are no extra fields (except
// the ZIP64 field an archive beyond the classic limits needs), no permissions,
// no encryption, no alignment and no archive comment. Names are written as
// given; the UTF-8 flag is set on names that are valid UTF-8 beyond plain
// ASCII, never on names in another encoding copied from an older archive.
//
// One compressor state per thread, kept from archive to archive, and one
// header buffer per archive serve every entry, so the entries cost no
// allocation beyond their record in the central directory, and a new archive
// does not make the compressor's memory anew (which, at the sizes involved,
// would come fresh from the system each time and fault in page by page).
//
// A ZipWriter owns its output file; it is movable, not copyable, and not
// thread-safe. A file entry is started with start_file and given its whole
// content with write. After any failure the writer must not be used further
// except to be destroyed, which closes the file without finishing it.
// Errors: the system's or the compressor's text, without a lead-in.
#ifndef BLANKO_ZIP_ZIP_WRITER_H_
#define BLANKO_ZIP_ZIP_WRITER_H_

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "zip/dos_time.h"

namespace zip {

inline constexpr int kDeflateLevel = 6;

class ZipWriter {
 public:
  // Creates `path`, truncating an existing file. Error: the system's text.
  static base::Result<ZipWriter> create(const std::filesystem::path& path, DosTime time);
  // Writes to the open file `fd` from its current offset, through a
  // duplicate of it: finish closes the duplicate, the caller keeps `fd`.
  static base::Result<ZipWriter> create_on(int fd, DosTime time);

  // Adds a directory entry (no data) named `name`.
  base::Status add_directory(std::string_view name);

  // Starts a file entry named `name`; its content follows with write().
  base::Status start_file(std::string_view name);

  // Writes the whole content of the file entry just started.
  // REQUIRES: start_file succeeded and write was not yet called for it.
  base::Status write(std::string_view content);

  // As write, for content already compressed with raw Deflate (an entry
  // copied from another archive as it stood there): `crc32` and `size` are
  // those of the uncompressed content. REQUIRES: as for write.
  base::Status write_deflated(std::string_view deflated, uint32_t crc32, uint64_t size);

  // Writes the central directory and closes the file. An entry started but
  // never written is written empty first.
  base::Status finish();

 private:
  struct Written {
    std::string name;
    uint16_t method;
    uint32_t crc32;
    uint64_t compressed_size;
    uint64_t uncompressed_size;
    uint64_t offset;
    bool directory;
  };
  using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

  ZipWriter(File file, DosTime time) : file_(std::move(file)), time_(time) {}

  base::Status check_name(std::string_view name) const;
  base::Status put(std::string_view bytes);
  base::Status add_entry(std::string_view name, bool directory, std::string_view content);
  base::Status put_entry(Written w, std::string_view data);

  File file_;
  DosTime time_;
  std::string header_;  // the local header being written, reused
  uint64_t offset_ = 0;
  std::optional<std::string> pending_;  // started file entry awaiting its content
  std::vector<Written> written_;
};

}  // namespace zip

#endif  // BLANKO_ZIP_ZIP_WRITER_H_
