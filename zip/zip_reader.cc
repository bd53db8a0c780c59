/*
 * Parses the central directory of a ZIP archive held in memory and hands out checked entry
 * contents. ZipReader::open finds the end record, follows it to the directory and builds the entry
 * list, refusing bad names and excessive sizes before anything is decompressed. For one entry,
 * open_entry comes first and yields the compressed bytes as a view into the archive. That view
 * goes to read, read_into or read_to, which compare the local header with the directory,
 * decompress, and verify the CRC-32.
 */
#include "zip/zip_reader.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "base/utf8.h"

#include "zip/zip_codecs.h"

namespace zip {
namespace {

// Signatures are compared as little-endian numbers: 0x04034b50 is the byte sequence 50 4B 03 04 in
// the file.
constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kZip64Locator = 0x07064b50;
constexpr uint32_t kZip64EndOfDirectory = 0x06064b50;
constexpr uint16_t kZip64ExtraId = 0x0001;
// Sizes of the fixed parts only; names, extra fields and comments come on top.
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
constexpr size_t kLocatorSize = 20;
constexpr size_t kZip64EndSize = 56;

constexpr uint32_t kDataDescriptor = 0x08074b50;

constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagDescriptor = 0x0008;
constexpr uint16_t kFlagStrongEncryption = 0x0040;

// Little-endian fields of a byte range; reading past its end is refused.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
  bool has(size_t n) const { return bytes_.size() - pos_ >= n; }
  // Does no bounds check of its own, so the caller must first make sure that n bytes remain,
  // through has() or an earlier size check. The bytes 50 4B 01 02 give 0x02014b50.
  uint64_t le(size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) {
      v |= uint64_t{static_cast<uint8_t>(bytes_[pos_ + i])} << (8 * i);
    }
    pos_ += n;
    return v;
  }
  uint16_t u16() { return static_cast<uint16_t>(le(2)); }
  uint32_t u32() { return static_cast<uint32_t>(le(4)); }
  uint64_t u64() { return le(8); }
  // Returns a view, not a copy. pos_ moves by n even where substr would cut the result short, so
  // has(n) must hold first.
  std::string_view take(size_t n) {
    std::string_view s = bytes_.substr(pos_, n);
    pos_ += n;
    return s;
  }
  void skip(size_t n) { pos_ += n; }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

uint32_t u32_at(std::string_view bytes, size_t pos) {
  Cursor c(bytes.substr(pos));
  return c.u32();
}

struct Directory {
  uint64_t count;
  uint64_t size;
  uint64_t offset;
};

base::Result<Directory> find_directory(std::string_view a) {
  if (a.size() < kEndSize) return base::Error("файл не является ZIP-архивом");
  // The end record sits in the last 22 bytes plus an archive comment of up to 65,535.
  const size_t lowest = a.size() > kEndSize + 0xFFFF ? a.size() - kEndSize - 0xFFFF : 0;
  std::optional<size_t> end;
  // Scans backwards from the last position where a whole end record fits. The test precedes the
  // decrement, so position 0 is still tried without wrapping: for a 22-byte file pos starts at 1
  // and the body sees 0.
  for (size_t pos = a.size() - kEndSize + 1; pos-- > lowest;) {
    if (u32_at(a, pos) != kEndOfDirectory) continue;
    Cursor c(a.substr(pos + 20));
    // The comment length must lead exactly to the end of the file; this passes over signature
    // bytes that merely occur inside a comment.
    if (pos + kEndSize + c.u16() == a.size()) {
      end = pos;
      break;
    }
  }
  if (!end) return base::Error("файл не является ZIP-архивом (нет конца центрального каталога)");
  Cursor c(a.substr(*end + 4));
  const uint16_t disk = c.u16();
  const uint16_t dir_disk = c.u16();
  const uint16_t disk_count = c.u16();
  Directory dir;
  dir.count = c.u16();
  dir.size = c.u32();
  dir.offset = c.u32();
  if (disk != 0 || dir_disk != 0 || disk_count != dir.count) {
    return base::Error("многотомные архивы не поддерживаются");
  }
  // The ZIP64 locator is looked for directly before the end record, by its signature. When
  // present, the 64-bit count, size and offset replace all three values read above.
  const bool zip64 = *end >= kLocatorSize && u32_at(a, *end - kLocatorSize) == kZip64Locator;
  if (zip64) {
    Cursor loc(a.substr(*end - kLocatorSize + 8));
    const uint64_t offset = loc.u64();
    // Once 56 bytes are known to follow the offset, the reads below need no further checks: they
    // start at 16 and take 4 + 4 + 4 * 8 = 40 bytes.
    if (offset > a.size() || a.size() - offset < kZip64EndSize ||
        u32_at(a, static_cast<size_t>(offset)) != kZip64EndOfDirectory) {
      return base::Error("повреждена запись ZIP64 конца центрального каталога");
    }
    Cursor e(a.substr(static_cast<size_t>(offset) + 16));
    const uint32_t disk64 = e.u32();
    const uint32_t dir_disk64 = e.u32();
    const uint64_t count_here = e.u64();
    dir.count = e.u64();
    dir.size = e.u64();
    dir.offset = e.u64();
    if (disk64 != 0 || dir_disk64 != 0 || count_here != dir.count) {
      return base::Error("многотомные архивы не поддерживаются");
    }
  }
  // Compared by subtraction, because offset + size could wrap around in 64 bits. Later code relies
  // on that sum lying within the archive.
  if (dir.offset > a.size() || dir.size > a.size() - dir.offset) {
    return base::Error("центральный каталог выходит за пределы файла");
  }
  return dir;
}

// Why an entry's name cannot stand in a package, or nothing: a name that an
// unpacking tool would put outside its folder, or read as a Windows path.
std::optional<std::string> bad_name(std::string_view name) {
  if (name.starts_with('/')) return "начинается с корня";
  if (name.size() >= 2 && name[1] == ':' && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'))) {
    return "начинается с буквы диска";
  }
  if (name.find('\\') != std::string_view::npos) return "содержит обратную косую черту";
  // Walks the parts between slashes, including the last one, where find gives npos and min cuts it
  // to the name's end. "a/../b" is refused, while "a..b" is a plain name and passes.
  for (size_t start = 0; start <= name.size();) {
    const size_t end = std::min(name.find('/', start), name.size());
    if (name.substr(start, end - start) == "..") return "содержит переход «..» в папку выше";
    start = end + 1;
  }
  return std::nullopt;
}

// Fills in the sizes and offset that a ZIP64 extra field carries.
base::Status apply_zip64_extra(std::string_view extra, ZipEntry& e) {
  Cursor c(extra);
  while (c.has(4)) {
    const uint16_t id = c.u16();
    const uint16_t size = c.u16();
    if (!c.has(size)) return base::Error("повреждено дополнительное поле записи");
    // Taken before the id is looked at, so that c moves past foreign blocks too, and f cannot read
    // beyond its own block.
    Cursor f(c.take(size));
    if (id != kZip64ExtraId) continue;
    // A value is present in the block only if its 32-bit field holds the marker, and the values
    // come in the order of the calls below. If only the offset is 0xFFFFFFFF, the block's first 8
    // bytes are the offset; reordering the calls would assign values to the wrong fields.
    auto field = [&f](uint64_t& v, uint64_t marker, size_t width) -> bool {
      if (v != marker) return true;
      if (!f.has(width)) return false;
      v = f.le(width);
      return true;
    };
    if (!field(e.uncompressed_size, 0xFFFFFFFF, 8) || !field(e.compressed_size, 0xFFFFFFFF, 8) ||
        !field(e.local_header_offset, 0xFFFFFFFF, 8)) {
      return base::Error("повреждено поле ZIP64 записи");
    }
  }
  return {};
}

// The entry's name for an error text; built only when one is needed.
std::string quoted(const ZipEntry& e) { return "«" + e.name + "»"; }

// A size for an error text, in whole megabytes (MiB), rounded up.
std::string megabytes(uint64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " МБ"; }

std::string headers_differ(const ZipEntry& e) {
  return "запись " + quoted(e) + ": локальный заголовок не совпадает с центральным каталогом";
}

}  // namespace

bool ZipEntry::is_directory() const {
  return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

base::Result<ZipReader> ZipReader::open(std::string_view a) {
  auto dir = find_directory(a);
  if (!dir.ok()) return base::Error(dir.error());
  // The directory is read whole, by its size: the count the end record
  // gives is only checked against it, so no entry is passed over.
  Cursor c(a.substr(static_cast<size_t>(dir->offset), static_cast<size_t>(dir->size)));
  std::vector<ZipEntry> entries;
  // The declared count is capped by how many headers fit: a count of 1,000,000 in a directory of
  // 4,600 bytes reserves room for 100 entries.
  entries.reserve(static_cast<size_t>(std::min(dir->count, dir->size / kCentralSize)));
  uint64_t total = 0;
  // Runs while even one byte is left, so a partial header at the end is an error instead of being
  // ignored.
  for (uint64_t i = 0; c.has(1); ++i) {
    if (!c.has(kCentralSize) || c.u32() != kCentralHeader) {
      return base::Error("повреждён центральный каталог (запись " + std::to_string(i + 1) + ")");
    }
    ZipEntry e;
    c.skip(4);  // versions made by and needed
    e.flags = c.u16();
    e.method = c.u16();
    c.skip(4);  // time and date
    e.crc32 = c.u32();
    e.compressed_size = c.u32();
    e.uncompressed_size = c.u32();
    const uint16_t name_len = c.u16();
    const uint16_t extra_len = c.u16();
    const uint16_t comment_len = c.u16();
    c.skip(8);  // disk, attributes
    e.local_header_offset = c.u32();
    if (!c.has(size_t{name_len} + extra_len + comment_len)) {
      return base::Error("повреждён центральный каталог (запись " + std::to_string(i + 1) + ")");
    }
    e.name = std::string(c.take(name_len));
    if (auto why = bad_name(e.name)) return base::Error("имя записи " + quoted(e) + " " + *why);
    // Must precede the size limits below, which would otherwise judge the 0xFFFFFFFF marker and
    // not the real size.
    if (auto st = apply_zip64_extra(c.take(extra_len), e); !st.ok()) {
      return base::Error(st.error() + " «" + e.name + "»");
    }
    c.skip(comment_len);
    // Each size is checked alone first, so the sum cannot wrap around.
    if (e.uncompressed_size > kMaxEntrySize) {
      return base::Error("запись " + quoted(e) + " слишком велика: в распакованном виде " +
                         megabytes(e.uncompressed_size) + ", допустимо не более " +
                         megabytes(kMaxEntrySize));
    }
    if (total + e.uncompressed_size > kMaxArchiveSize) {
      return base::Error("архив слишком велик в распакованном виде: более " +
                         megabytes(kMaxArchiveSize) + " в сумме");
    }
    total += e.uncompressed_size;
    entries.push_back(std::move(e));
  }
  // A record right after the directory as declared means the end record
  // cuts the directory short.
  const uint64_t after = dir->offset + dir->size;
  // The second test catches an end record whose count and size agree with each other but stop
  // early, say at two entries when a third header follows. The subtraction cannot wrap, as
  // find_directory has bounded the directory.
  if (entries.size() != dir->count ||
      (a.size() - after >= 4 && u32_at(a, static_cast<size_t>(after)) == kCentralHeader)) {
    return base::Error("число записей в конце центрального каталога (" + std::to_string(dir->count) + ") " +
                       (entries.size() != dir->count
                            ? "не совпадает с числом записей в каталоге (" + std::to_string(entries.size()) + ")"
                            : std::string("меньше, чем записей в каталоге")));
  }
  return ZipReader(a, std::move(entries));
}

// The index must be below the number of entries. Refusing unknown methods here also meets the
// precondition of decompress.
base::Result<std::string_view> ZipReader::open_entry(size_t index) const {
  const ZipEntry& e = entries_[index];
  if (e.flags & (kFlagEncrypted | kFlagStrongEncryption)) {
    return base::Error("запись " + quoted(e) + " зашифрована");
  }
  if (!is_supported_method(e.method)) {
    return base::Error("неподдерживаемый метод сжатия " + std::to_string(e.method) +
                       " у записи " + quoted(e));
  }
  const std::string_view a = archive_;
  if (e.local_header_offset > a.size() || a.size() - e.local_header_offset < kLocalSize ||
      u32_at(a, static_cast<size_t>(e.local_header_offset)) != kLocalHeader) {
    return base::Error("не найден локальный заголовок записи " + quoted(e));
  }
  Cursor c(a.substr(static_cast<size_t>(e.local_header_offset) + 26));
  // The lengths come from the local header, whose extra field may differ in length from the
  // directory's. With the header at 100, a name of 8 and an extra field of 4, the data starts at
  // 142.
  const uint64_t data_start = e.local_header_offset + kLocalSize + c.u16() + c.u16();
  if (data_start > a.size() || e.compressed_size > a.size() - data_start) {
    return base::Error("данные записи " + quoted(e) + " выходят за пределы файла");
  }
  return a.substr(static_cast<size_t>(data_start), static_cast<size_t>(e.compressed_size));
}

base::Result<std::string> ZipReader::read(size_t index, std::string_view data) const {
  std::string content;
  if (auto st = read_into(index, data, content); !st.ok()) return base::Error(st.error());
  return content;
}

// `data` must be the view open_entry returned for the same index, since its address is used to
// find what follows it in the archive.
base::Status ZipReader::check_local_header(size_t index, std::string_view data) const {
  const ZipEntry& e = entries_[index];
  // open_entry found the local header and the data within the archive.
  const std::string_view a = archive_;
  Cursor c(a.substr(static_cast<size_t>(e.local_header_offset) + 6));
  const uint16_t flags = c.u16();
  const uint16_t method = c.u16();
  c.skip(4);  // time and date
  ZipEntry local;
  local.crc32 = c.u32();
  local.compressed_size = c.u32();
  local.uncompressed_size = c.u32();
  const uint16_t name_len = c.u16();
  const uint16_t extra_len = c.u16();
  c.skip(name_len);
  if (method != e.method) return base::Error(headers_differ(e));
  // Resolves the markers first, so that real sizes are compared on both sides.
  if (auto st = apply_zip64_extra(c.take(extra_len), local); !st.ok()) return base::Error(headers_differ(e));
  if (!(flags & kFlagDescriptor)) {
    const bool same = local.crc32 == e.crc32 && local.compressed_size == e.compressed_size &&
                      local.uncompressed_size == e.uncompressed_size;
    return same ? base::Status() : base::Error(headers_differ(e));
  }
  // With a data descriptor the local header may leave the CRC and the sizes
  // at zero; the descriptor after the data, with or without its signature,
  // then carries the CRC.
  const bool zero_or_same = (local.crc32 == 0 || local.crc32 == e.crc32) &&
                            (local.compressed_size == 0 || local.compressed_size == e.compressed_size) &&
                            (local.uncompressed_size == 0 || local.uncompressed_size == e.uncompressed_size);
  if (!zero_or_same) return base::Error(headers_differ(e));
  // The distance between the two pointers is the data's offset in the archive; adding its length
  // gives the start of the descriptor.
  const size_t end = static_cast<size_t>(data.data() - a.data()) + data.size();
  Cursor d(a.substr(end));
  if (!d.has(4)) return base::Error(headers_differ(e));
  const uint32_t first = d.u32();
  // Testing for the bare CRC first also accepts a CRC that happens to equal the descriptor
  // signature.
  if (first == e.crc32) return {};
  if (first == kDataDescriptor && d.has(4) && d.u32() == e.crc32) return {};
  return base::Error(headers_differ(e));
}

// The headers are compared before decoding, so a contradictory entry costs no decompression. The
// CRC is taken over the decompressed bytes.
base::Status ZipReader::read_into(size_t index, std::string_view data, std::string& out) const {
  const ZipEntry& e = entries_[index];
  if (auto st = check_local_header(index, data); !st.ok()) return st;
  if (auto st = decompress_into(e.method, data, e.uncompressed_size, out); !st.ok()) {
    return base::Error("запись " + quoted(e) + ": " + st.error());
  }
  if (crc32(out) != e.crc32) return base::Error("запись " + quoted(e) + ": неверная контрольная сумма CRC-32");
  return {};
}

// The size of `out` serves as the expected size, so the caller must make it the entry's
// uncompressed size. The CRC and the optional UTF-8 check then share one pass over the result.
base::Result<ZipReader::Utf8> ZipReader::read_to(size_t index, std::string_view data, std::span<char> out,
                                                 Utf8Check check) const {
  const ZipEntry& e = entries_[index];
  if (auto st = check_local_header(index, data); !st.ok()) return base::Error(st.error());
  if (auto st = decompress_to(e.method, data, out); !st.ok()) {
    return base::Error("запись " + quoted(e) + ": " + st.error());
  }
  // Steps small enough to stay in the first-level cache between the two.
  constexpr size_t kStep = size_t{16} << 10;
  const std::string_view text(out.data(), out.size());
  uint32_t crc = 0;
  bool checking = false;  // a "{" was found: the content is checked from its start
  size_t utf8_at = 0;     // where the check goes on; npos once it failed
  for (size_t at = 0; at < text.size();) {
    const size_t until = std::min(text.size(), at + kStep);
    crc = libdeflate_crc32(crc, text.data() + at, until - at);
    if (!checking && check == Utf8Check::kWithBrace) {
      checking = std::memchr(text.data() + at, '{', until - at) != nullptr;
    }
    // The first check after a brace is found starts at 0, not at this step: with the first "{" at
    // byte 40,000, the third step checks from 0 up to its own end. After a failure utf8_at is
    // npos, the largest size_t, so the comparison stops further checks.
    if (checking && utf8_at < until) utf8_at = base::check_utf8(text, utf8_at, until);
    at = until;
  }
  // A wrong CRC is reported ahead of the UTF-8 result, which would describe damaged bytes.
  if (crc != e.crc32) return base::Error("запись " + quoted(e) + ": неверная контрольная сумма CRC-32");
  if (!checking) return Utf8::kUnchecked;
  return utf8_at == std::string_view::npos ? Utf8::kInvalid : Utf8::kValid;
}

}  // namespace zip
