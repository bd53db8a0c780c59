// Reading ZIP archives held in memory.
//
// ZipReader parses the central directory of an archive (ZIP64 included) and
// decodes entries one at a time, in index order or by index. The directory
// is read whole, by the size and offset its end record gives; an end record
// whose entry count disagrees with the directory is refused, so no entry is
// ever passed over. An entry name that is absolute ("/x", "C:x"), holds a
// ".." part or a backslash is refused: such a name would lead an unpacking
// tool outside its folder. Entries may be
// stored or compressed with Deflate, BZIP2, XZ or Zstandard; encrypted
// entries and other methods are refused when opened. The sizes the directory
// declares are bounded, each entry's by kMaxEntrySize and their sum by
// kMaxArchiveSize, so an archive that would inflate beyond what any Word
// document holds is refused before anything is inflated; the decoders then
// stop at the declared size, and each entry's data is checked against its
// CRC-32 and its size, as the central directory and the entry's local header
// (or its data descriptor) declare them, so a hostile archive can neither
// exhaust memory nor pass off damaged data.
//
// The reader does not own the archive's bytes: REQUIRES: they outlive it.
// Const methods may be called from several threads at once.
// Errors: short Russian texts that callers put after their own lead-in.
#ifndef BLANKO_ZIP_ZIP_READER_H_
#define BLANKO_ZIP_ZIP_READER_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace zip {

// Largest uncompressed entry an archive may declare. Word opens no document
// file beyond 512 MB, and its parts are either media, which stay about the
// size they take in the file, or XML, of which Word keeps far less than this.
inline constexpr uint64_t kMaxEntrySize = uint64_t{256} << 20;

// Largest sum of the uncompressed sizes of all entries of an archive: twice
// the largest document file Word opens.
inline constexpr uint64_t kMaxArchiveSize = uint64_t{1} << 30;

struct ZipEntry {
  std::string name;  // as stored, no conversion
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t crc32 = 0;
  uint64_t compressed_size = 0;
  uint64_t uncompressed_size = 0;
  uint64_t local_header_offset = 0;

  // True when the name ends in "/" or "\".
  bool is_directory() const;
};

class ZipReader {
 public:
  // Reads the central directory of `archive`; refuses an archive with an
  // entry that declares more than kMaxEntrySize bytes, or whose entries
  // declare more than kMaxArchiveSize bytes in all, or a count or an entry
  // name as above.
  static base::Result<ZipReader> open(std::string_view archive);

  const std::vector<ZipEntry>& entries() const { return entries_; }

  // Checks that entry `index` can be decoded (not encrypted, a known method,
  // a sane local header) and returns where its data lies in the archive.
  // REQUIRES: index < entries().size().
  base::Result<std::string_view> open_entry(size_t index) const;

  // Decodes the data that open_entry found for entry `index`, after
  // checking that its local header agrees with the central directory; the
  // result has the declared size and CRC-32.
  base::Result<std::string> read(size_t index, std::string_view data) const;

  // As read, into `out`, whose storage is reused from entry to entry. On
  // failure `out` holds unspecified bytes.
  base::Status read_into(size_t index, std::string_view data, std::string& out) const;

  // Whether the content was checked to be UTF-8 text, and what was found.
  enum class Utf8 { kUnchecked, kValid, kInvalid };
  // Which content read_to checks to be UTF-8: none, or only content that
  // holds a "{" (its readers leave any other text as it is, so its encoding
  // never matters).
  enum class Utf8Check { kNone, kWithBrace };

  // As read_into, into `out`, which has exactly the declared size and whose
  // bytes are all written, none cleared first. The pass that computes the
  // CRC-32 also checks, as `check` asks, whether the content is valid
  // UTF-8, step by step while each step's bytes are still in the cache, so
  // a text is read once for both (a "{" found late costs a second read of
  // the steps before it). On failure `out` holds unspecified bytes.
  // REQUIRES: out.size() == entries()[index].uncompressed_size.
  base::Result<Utf8> read_to(size_t index, std::string_view data, std::span<char> out, Utf8Check check) const;

 private:
  // Whether the local header of entry `index` (and its data descriptor,
  // when the header announces one) declares the method, CRC-32 and sizes
  // the central directory does.
  base::Status check_local_header(size_t index, std::string_view data) const;

  ZipReader(std::string_view archive, std::vector<ZipEntry> entries)
      : archive_(archive), entries_(std::move(entries)) {}

  std::string_view archive_;
  std::vector<ZipEntry> entries_;
};

}  // namespace zip

#endif  // BLANKO_ZIP_ZIP_READER_H_
