/*
 * Keeps for each entry its place in the source archive and, once it is put, its new content, which
 * takes precedence wherever the entry is sized, read or written. read and read_text hand source
 * entries to decode, which checks them and records the outcome in the entry's mutable fields;
 * write_to consults those to avoid decoding twice. index_ maps names to positions in entries_, so
 * put and remove have to keep the two in step, and decoded_size_ has to follow every copy that is
 * kept or dropped.
 */
#include "zip/package.h"

#include <algorithm>
#include <unordered_set>

#include "base/utf8.h"

#include "zip/zip_codecs.h"

namespace zip {
namespace {

// Bytes outside A to Z pass through unchanged, so multi-byte UTF-8 names stay intact.
std::string ascii_lower(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

Package::Package(ByteBuffer archive, ZipReader reader)
    : archive_(std::move(archive)), reader_(std::move(reader)) {
  entries_.reserve(reader_->entries().size());
  for (size_t i = 0; i < reader_->entries().size(); ++i) {
    const ZipEntry& e = reader_->entries()[i];
    entries_.push_back({e.name, e.is_directory(), i, std::nullopt});
  }
  reindex();
  // Finds the first clash among file entries: "A.xml" followed by "a.xml" sets duplicate_ to
  // "a.xml". Opening still succeeds; the clash is reported by check_names.
  std::unordered_set<std::string> seen;
  for (const Entry& e : entries_) {
    if (e.directory) continue;
    if (!seen.insert(ascii_lower(e.name)).second) {
      duplicate_ = e.name;
      break;
    }
  }
}

Package::Package() = default;
Package::Package(Package&&) noexcept = default;
Package& Package::operator=(Package&&) noexcept = default;
Package::~Package() = default;

base::Result<Package> Package::open(ByteBuffer archive) {
  auto reader = ZipReader::open(archive.view());
  if (!reader.ok()) return base::Error(reader.error());
  return Package(std::move(archive), std::move(reader).value());
}

base::Result<Package> Package::open(std::string_view archive) {
  ByteBuffer bytes;
  const std::span<char> out = bytes.resize_for_overwrite(archive.size());
  std::copy(archive.begin(), archive.end(), out.begin());
  return open(std::move(bytes));
}

// Rebuilds the whole map, since erasing an entry shifts the position of each one after it.
void Package::reindex() {
  index_.clear();
  // With two entries of one name, the first is the one found.
  for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].name, i);
}

std::optional<size_t> Package::find(std::string_view name) const {
  const auto it = index_.find(std::string(name));
  if (it == index_.end()) return std::nullopt;
  return it->second;
}

// A directory entry counts as 0 bytes whatever the source declares for it.
uint64_t Package::content_size(size_t index) const {
  const Entry& e = entries_[index];
  if (e.content) return e.content->size();
  if (!e.source || e.directory) return 0;
  return reader_->entries()[*e.source].uncompressed_size;
}

base::Status Package::check_names() const {
  if (!duplicate_) return {};
  return base::Error("две записи с именем «" + *duplicate_ + "»");
}

base::Status Package::check(size_t index) const {
  const Entry& e = entries_[index];
  // Only source entries can fail here; the data is located but not decoded, so success says
  // nothing about its CRC-32.
  if (e.content || !e.source) return {};
  auto data = reader_->open_entry(*e.source);
  if (!data.ok()) return base::Error(data.error());
  return {};
}

base::Result<std::string_view> Package::read(size_t index, std::string& buffer) const {
  const Entry& e = entries_[index];
  if (e.content) return std::string_view(*e.content);
  // A kept copy passed its checks when it was decoded, so it is returned without touching the
  // source or `buffer`.
  if (e.decoded) return e.decoded->view();
  if (!e.source || e.directory) return std::string_view();
  return decode(e, buffer, ZipReader::Utf8Check::kNone);
}

// Each path settles `brace` first, because UTF-8 validity is worked out only for content that
// holds one.
base::Result<Package::Text> Package::read_text(size_t index, std::string& buffer) const {
  auto holds_brace = [](std::string_view bytes) { return bytes.find('{') != std::string_view::npos; };
  const Entry& e = entries_[index];
  if (e.content) {
    const bool brace = holds_brace(*e.content);
    return Text{*e.content, brace, brace && base::is_valid_utf8(*e.content)};
  }
  if (!e.source || e.directory) return Text{std::string_view(), false, false};
  std::string_view bytes;
  bool brace;
  if (e.decoded) {
    bytes = e.decoded->view();
    brace = holds_brace(bytes);
  } else {
    auto decoded = decode(e, buffer, ZipReader::Utf8Check::kWithBrace);
    if (!decoded.ok()) return base::Error(decoded.error());
    bytes = *decoded;
    brace = e.utf8 != ZipReader::Utf8::kUnchecked;  // decoding checked exactly the content with a "{"
  }
  // Reached when plain read() kept the copy, since that decodes without a UTF-8 check. The answer
  // is stored in the entry, so later calls skip the validation.
  if (brace && e.utf8 == ZipReader::Utf8::kUnchecked) {
    e.utf8 = base::is_valid_utf8(bytes) ? ZipReader::Utf8::kValid : ZipReader::Utf8::kInvalid;
  }
  return Text{bytes, brace, brace && e.utf8 == ZipReader::Utf8::kValid};
}

// On failure it returns before changing the entry or decoded_size_, so a damaged entry is never
// marked verified and the next read tries again. REQUIRES: e.source is set.
base::Result<std::string_view> Package::decode(const Entry& e, std::string& buffer,
                                               ZipReader::Utf8Check check) const {
  auto data = reader_->open_entry(*e.source);
  if (!data.ok()) return base::Error(data.error());
  const ZipEntry& source = reader_->entries()[*e.source];
  // Comparing with the room left, not adding to decoded_size_, means a huge declared size cannot
  // overflow the sum. With 60 MiB already kept, a 4 MiB entry is still kept and a 5 MiB one goes
  // to `buffer`. The subtraction cannot wrap, because copies are kept only while they fit.
  const bool keep = source.uncompressed_size <= kDecodedCacheSize - decoded_size_;
  if (!sized_up_front(source.method, *data, source.uncompressed_size)) {
    // Another method or an unlikely size: decoded through a buffer that
    // grows as data comes out, then kept as it is.
    if (auto st = reader_->read_into(*e.source, *data, buffer); !st.ok()) return base::Error(st.error());
    e.verified = true;
    // This path's reader call reports no UTF-8 result, so the same check is made here afterwards;
    // kUnchecked then means no "{" was found or no check was asked for.
    e.utf8 = ZipReader::Utf8::kUnchecked;
    if (check == ZipReader::Utf8Check::kWithBrace && buffer.find('{') != std::string::npos) {
      e.utf8 = base::is_valid_utf8(buffer) ? ZipReader::Utf8::kValid : ZipReader::Utf8::kInvalid;
    }
    if (!keep) return std::string_view(buffer);
    ByteBuffer kept;
    const std::span<char> out = kept.resize_for_overwrite(buffer.size());
    std::copy(buffer.begin(), buffer.end(), out.begin());
    decoded_size_ += kept.size();
    e.decoded = std::move(kept);
    return e.decoded->view();
  }
  // `out` points into either `kept` or the caller's buffer, so the one read_to call below serves
  // both cases.
  std::span<char> out;
  ByteBuffer kept;
  if (keep) {
    out = kept.resize_for_overwrite(static_cast<size_t>(source.uncompressed_size));
  } else {
    buffer.resize(static_cast<size_t>(source.uncompressed_size));
    out = buffer;
  }
  auto utf8 = reader_->read_to(*e.source, *data, out, check);
  if (!utf8.ok()) return base::Error(utf8.error());
  e.verified = true;
  e.utf8 = *utf8;
  if (!keep) return std::string_view(buffer);
  // The copy is charged to the cache total here; put and remove subtract the same size when they
  // drop it.
  decoded_size_ += kept.size();
  e.decoded = std::move(kept);
  return e.decoded->view();
}

void Package::put(std::string name, std::string content) {
  if (const auto it = index_.find(name); it != index_.end()) {
    Entry& e = entries_[it->second];
    // Putting content under a directory entry's name turns it into a file entry. `source` stays
    // set but is no longer consulted, as `content` is tested first.
    e.directory = false;
    e.content = std::move(content);
    // The decoded source bytes can no longer be read, so their share of the cache is released for
    // other entries.
    if (e.decoded) {
      decoded_size_ -= e.decoded->size();
      e.decoded.reset();
    }
    return;
  }
  // The map entry is made first: `name` is moved from on the next line, and the current size is
  // the position the new entry will take.
  index_.emplace(name, entries_.size());
  entries_.push_back({std::move(name), false, std::nullopt, std::move(content)});
}

// An unknown name is ignored. Otherwise later entries move down by one, so indices a caller holds
// from before the call are stale.
void Package::remove(std::string_view name) {
  const auto it = index_.find(std::string(name));
  if (it == index_.end()) return;
  const Entry& e = entries_[it->second];
  // Has to come before the erase, which destroys the copy and its size.
  if (e.decoded) decoded_size_ -= e.decoded->size();
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
  reindex();
}

base::Result<void, Package::WriteError> Package::write_to(ZipWriter& writer) const {
  auto fail = [](WriteStep step, std::string text) { return base::Err<WriteError>{{step, std::move(text)}}; };
  // Checked before the writer is touched, so a package with clashing names produces no output at
  // all. Any later failure returns without finish(), leaving the archive incomplete.
  if (auto st = check_names(); !st.ok()) return fail(WriteStep::kRead, st.error());
  std::string buffer;   // one for every entry decoded, grown to the largest
  ByteBuffer checked;   // the same for the entries copied as they stand
  for (const Entry& e : entries_) {
    if (e.directory && !e.content) {
      if (auto st = writer.add_directory(e.name); !st.ok()) return fail(WriteStep::kStart, st.error());
      continue;
    }
    if (auto st = writer.start_file(e.name); !st.ok()) return fail(WriteStep::kStart, st.error());
    if (!e.content && e.source) {
      const ZipEntry& source = reader_->entries()[*e.source];
      auto data = reader_->open_entry(*e.source);
      if (!data.ok()) return fail(WriteStep::kRead, data.error());
      // Only Deflate data can be passed through as compressed bytes; an entry of another method
      // falls to the read() below and is compressed again.
      if (source.method == static_cast<uint16_t>(ZipMethod::kDeflate)) {
        // Copied as it stands, so checked here unless a step read it.
        if (!e.verified) {
          base::Status st;
          if (sized_up_front(source.method, *data, source.uncompressed_size)) {
            const std::span<char> out = checked.resize_for_overwrite(static_cast<size_t>(source.uncompressed_size));
            if (auto read = reader_->read_to(*e.source, *data, out, ZipReader::Utf8Check::kNone); !read.ok()) {
              st = base::Error(read.error());
            }
          } else {
            // The decoded bytes are discarded; only the status of the check matters here.
            st = reader_->read_into(*e.source, *data, buffer);
          }
          if (!st.ok()) return fail(WriteStep::kRead, st.error());
          e.verified = true;
        }
        // The CRC-32 and size come from the source's directory, and the check above, or an earlier
        // decode, has confirmed that the content matches them.
        if (auto st = writer.write_deflated(*data, source.crc32, source.uncompressed_size); !st.ok()) {
          return fail(WriteStep::kWrite, st.error());
        }
        continue;
      }
      // entries_ is contiguous, so the pointer difference is the entry's index. read() may return
      // a kept copy or fill `buffer`, which is used up before the next entry overwrites it.
      auto content = read(static_cast<size_t>(&e - entries_.data()), buffer);
      if (!content.ok()) return fail(WriteStep::kRead, content.error());
      if (auto st = writer.write(*content); !st.ok()) return fail(WriteStep::kWrite, st.error());
      continue;
    }
    const std::string_view content = e.content ? std::string_view(*e.content) : std::string_view();
    if (auto st = writer.write(content); !st.ok()) {
      return fail(WriteStep::kWrite, st.error());
    }
  }
  if (auto st = writer.finish(); !st.ok()) return fail(WriteStep::kFinish, st.error());
  return {};
}

}  // namespace zip
