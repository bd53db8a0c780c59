/*
 * Serialises a ZIP archive front to back with no seeking: a local header and its data for each
 * entry, then the central directory and end records in finish. Content passes through a per-thread
 * compressor, and its size and checksum are known before the header goes out, so nothing needs
 * patching later. The writes in this code go through put, which advances offset_; that running
 * count supplies the entry offsets and the directory's position. start_file only remembers a name,
 * and the next write, write_deflated, add_directory, start_file or finish turns it into an entry.
 * Successful entries collect in written_, from which finish builds the directory.
 */
#include "zip/zip_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/system_error_text.h"
#include "base/utf8.h"
#include "zip/deflater.h"
#include "zip/zip_codecs.h"

namespace zip {
namespace {

// Serves both as the low-half mask in put64 and as the marker in a 32-bit field whose real value
// is in a ZIP64 structure.
constexpr uint32_t kMax32 = 0xFFFFFFFF;
constexpr uint16_t kVersion = 20;       // 2.0: Deflate, directories
constexpr uint16_t kVersion64 = 45;     // 4.5: ZIP64
constexpr uint16_t kFlagUtf8 = 0x0800;
constexpr uint32_t kDosDirectory = 0x10;

// Emits the low byte first whatever the host's byte order, and drops bits above the low 16.
// Through put32, 0x04034b50 comes out as the bytes 50 4B 03 04.
void put16(std::string& out, uint64_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, uint64_t v) {
  put16(out, v & 0xFFFF);
  put16(out, (v >> 16) & 0xFFFF);
}
void put64(std::string& out, uint64_t v) {
  put32(out, v & kMax32);
  put32(out, v >> 32);
}

// The general-purpose flags of an entry named `name`.
uint16_t name_flags(std::string_view name) {
  const bool ascii = std::all_of(name.begin(), name.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // Plain ASCII reads the same either way, so it gets no flag. The bytes C3 A9 are valid UTF-8 and
  // give 0x0800; a lone 82 is not and gives 0.
  return !ascii && base::is_valid_utf8(name) ? kFlagUtf8 : 0;
}

std::string system_error(int err) { return base::system_error_text(err); }

// The thread's Deflater, made on first use; kept between archives with an
// output buffer of at most kKeptOutput bytes.
constexpr size_t kKeptOutput = size_t{16} << 20;
thread_local std::optional<Deflater> thread_deflater;

// Compresses through the thread's Deflater. The view is valid until the
// thread's next call.
base::Result<std::string_view> compress(std::string_view content) {
  std::optional<Deflater>& deflater = thread_deflater;
  if (!deflater) {
    auto made = Deflater::create(kDeflateLevel);
    if (!made.ok()) return base::Error(made.error());
    deflater.emplace(std::move(made).value());
  }
  return deflater->compress(content);
}

}  // namespace

base::Result<ZipWriter> ZipWriter::create(const std::filesystem::path& path, DosTime time) {
  errno = 0;
  File file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return base::Error(system_error(errno));
  return ZipWriter(std::move(file), time);
}

base::Result<ZipWriter> ZipWriter::create_on(int fd, DosTime time) {
  // The duplicate shares its file position with `fd`, so writing here also moves the caller's. It
  // is closed on exec.
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return base::Error(system_error(errno));
  errno = 0;
  File file(::fdopen(copy, "wb"), std::fclose);
  if (!file) {
    // When fdopen fails the duplicate still belongs to this function. errno is saved first because
    // close may overwrite it.
    const int err = errno;
    ::close(copy);
    return base::Error(system_error(err));
  }
  return ZipWriter(std::move(file), time);
}

base::Status ZipWriter::check_name(std::string_view name) const {
  if (!file_) return base::Error("архив уже закрыт");
  // The name length field has 16 bits: 65535 bytes still fit, while 65536 would be stored as 0.
  if (name.size() > 0xFFFF) return base::Error("слишком длинное имя записи");
  return {};
}

base::Status ZipWriter::put(std::string_view bytes) {
  // Output is buffered, so a full disk may show up only at the flush in finish. Empty data, as for
  // a directory, skips the call.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) {
    return base::Error(system_error(errno));
  }
  offset_ += bytes.size();
  return {};
}

base::Status ZipWriter::add_directory(std::string_view name) {
  if (pending_) {
    // Moving the string out leaves the optional engaged, hence the reset. The pending file is
    // written before the new name is checked, which keeps entries in the order they were added.
    std::string started = std::move(*pending_);
    pending_.reset();
    if (auto st = add_entry(started, false, {}); !st.ok()) return st;
  }
  if (auto st = check_name(name); !st.ok()) return st;
  return add_entry(name, true, {});
}

base::Status ZipWriter::start_file(std::string_view name) {
  if (pending_) {
    std::string started = std::move(*pending_);
    pending_.reset();
    if (auto st = add_entry(started, false, {}); !st.ok()) return st;
  }
  if (auto st = check_name(name); !st.ok()) return st;
  pending_ = std::string(name);
  return {};
}

base::Status ZipWriter::write(std::string_view content) {
  if (!pending_) return base::Error("запись не начата");
  std::string name = std::move(*pending_);
  pending_.reset();
  return add_entry(name, false, content);
}

base::Status ZipWriter::write_deflated(std::string_view deflated, uint32_t crc32, uint64_t size) {
  if (!pending_) return base::Error("запись не начата");
  std::string name = std::move(*pending_);
  pending_.reset();
  return put_entry({std::move(name), static_cast<uint16_t>(ZipMethod::kDeflate), crc32, deflated.size(), size,
                    offset_, false},
                   deflated);
}

base::Status ZipWriter::add_entry(std::string_view name, bool directory, std::string_view content) {
  // The offset is taken before any byte of the entry is written, so it points at the local header.
  // A directory keeps method, checksum and sizes at zero.
  Written w{std::string(name), 0, 0, 0, 0, offset_, directory};
  std::string_view data;
  if (!directory) {
    auto packed = compress(content);
    if (!packed.ok()) return base::Error(packed.error());
    // This view points to the compressor's output and must be written out before the thread
    // compresses again; put_entry does so below. An empty file also takes this path and is
    // recorded as Deflate.
    data = *packed;
    w.method = static_cast<uint16_t>(ZipMethod::kDeflate);
    w.crc32 = crc32(content);
    w.compressed_size = data.size();
    w.uncompressed_size = content.size();
  }
  return put_entry(std::move(w), data);
}

base::Status ZipWriter::put_entry(Written w, std::string_view data) {
  // Views the string inside w, so it must not be used once w has been moved into written_.
  const std::string_view name = w.name;
  // A size equal to kMax32 counts as too big, since that value is the marker. If either size is
  // too big, both move to the ZIP64 field.
  const bool sizes64 = w.compressed_size >= kMax32 || w.uncompressed_size >= kMax32;
  std::string& header = header_;
  header.clear();
  put32(header, 0x04034b50);
  put16(header, sizes64 ? kVersion64 : kVersion);
  put16(header, name_flags(name));
  put16(header, w.method);
  put16(header, time_.time);
  put16(header, time_.date);
  put32(header, w.crc32);
  put32(header, sizes64 ? kMax32 : w.compressed_size);
  put32(header, sizes64 ? kMax32 : w.uncompressed_size);
  put16(header, name.size());
  // 20 is a 2-byte id, a 2-byte length and two 8-byte sizes. The uncompressed size comes first
  // there, the reverse of the fixed fields above.
  put16(header, sizes64 ? 20 : 0);
  header += name;
  if (sizes64) {
    put16(header, 0x0001);
    put16(header, 16);
    put64(header, w.uncompressed_size);
    put64(header, w.compressed_size);
  }
  if (auto st = put(header); !st.ok()) return st;
  if (auto st = put(data); !st.ok()) return st;
  // Recorded only after header and data were both accepted, so the directory lists no entry whose
  // write failed.
  written_.push_back(std::move(w));
  return {};
}

base::Status ZipWriter::finish() {
  if (pending_) {
    std::string started = std::move(*pending_);
    pending_.reset();
    if (auto st = add_entry(started, false, {}); !st.ok()) return st;
  }
  if (!file_) return base::Error("архив уже закрыт");
  const uint64_t dir_offset = offset_;
  for (const Written& w : written_) {
    // Unlike the local header, the directory moves only the values that overflow, in this fixed
    // order. A small entry at offset 5 GiB has just the offset in `extra`: 8 bytes, giving a field
    // length of 12 with id and length.
    const bool big_usize = w.uncompressed_size >= kMax32;
    const bool big_csize = w.compressed_size >= kMax32;
    const bool big_offset = w.offset >= kMax32;
    std::string extra;
    if (big_usize) put64(extra, w.uncompressed_size);
    if (big_csize) put64(extra, w.compressed_size);
    if (big_offset) put64(extra, w.offset);
    std::string rec;
    put32(rec, 0x02014b50);
    put16(rec, extra.empty() ? kVersion : kVersion64);  // made by MS-DOS
    put16(rec, extra.empty() ? kVersion : kVersion64);
    put16(rec, name_flags(w.name));
    put16(rec, w.method);
    put16(rec, time_.time);
    put16(rec, time_.date);
    put32(rec, w.crc32);
    put32(rec, big_csize ? kMax32 : w.compressed_size);
    put32(rec, big_usize ? kMax32 : w.uncompressed_size);
    put16(rec, w.name.size());
    put16(rec, extra.empty() ? 0 : extra.size() + 4);
    put16(rec, 0);  // comment
    put16(rec, 0);  // disk
    put16(rec, 0);  // internal attributes
    // The directory attribute follows the flag given by add_directory, not the spelling of the
    // name.
    put32(rec, w.directory ? kDosDirectory : 0);
    put32(rec, big_offset ? kMax32 : w.offset);
    rec += w.name;
    if (!extra.empty()) {
      put16(rec, 0x0001);
      put16(rec, extra.size());
      rec += extra;
    }
    if (auto st = put(rec); !st.ok()) return st;
  }
  const uint64_t dir_size = offset_ - dir_offset;
  const uint64_t count = written_.size();
  // The limits themselves count as overflow because they are the markers: 65534 entries stay
  // classic, 65535 do not. One overflow sets all four count, size and offset fields of the classic
  // end record to markers.
  const bool zip64 = count >= 0xFFFF || dir_size >= kMax32 || dir_offset >= kMax32;
  std::string tail;
  if (zip64) {
    const uint64_t end64_offset = offset_;
    put32(tail, 0x06064b50);
    // The ZIP64 end record is 56 bytes; its signature and this length field, 12 bytes together,
    // are not counted.
    put64(tail, 44);  // size of the rest of this record
    put16(tail, kVersion64);
    put16(tail, kVersion64);
    put32(tail, 0);
    put32(tail, 0);
    put64(tail, count);
    put64(tail, count);
    put64(tail, dir_size);
    put64(tail, dir_offset);
    put32(tail, 0x07064b50);
    put32(tail, 0);
    put64(tail, end64_offset);
    put32(tail, 1);
  }
  put32(tail, 0x06054b50);
  put16(tail, 0);
  put16(tail, 0);
  put16(tail, zip64 ? 0xFFFF : count);
  put16(tail, zip64 ? 0xFFFF : count);
  put32(tail, zip64 ? kMax32 : dir_size);
  put32(tail, zip64 ? kMax32 : dir_offset);
  put16(tail, 0);  // comment
  if (auto st = put(tail); !st.ok()) return st;
  if (thread_deflater) thread_deflater->trim(kKeptOutput);
  // Ownership leaves file_ before closing, so the destructor cannot close the stream twice, and
  // later calls find file_ null and report the archive as closed.
  std::FILE* f = file_.release();
  errno = 0;
  const bool flushed = std::fflush(f) == 0;
  // Saved because fclose may change errno. The stream is closed even when the flush failed, and
  // the flush error is then the one reported.
  const int flush_errno = errno;
  const bool closed = std::fclose(f) == 0;
  if (!flushed) return base::Error(system_error(flush_errno));
  if (!closed) return base::Error(system_error(errno));
  return {};
}

}  // namespace zip
