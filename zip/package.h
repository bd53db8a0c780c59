// A ZIP package held in memory while it is rewritten: the source archive's
// bytes, its entries in order, and the new content of the entries that were
// changed or added.
//
// An entry that nobody changes stays compressed in the source until it is
// written. read() decodes it and keeps what it decoded for the next reader
// while all such copies together stay within kDecodedCacheSize; beyond that
// it decodes into the caller's buffer and keeps nothing. So several steps
// that read the same small parts decode them once, and a package costs its
// archive's bytes, the content of the entries actually changed and at most
// kDecodedCacheSize more. Decoding writes each byte once, into a buffer of
// the declared size that is never cleared first. write_to() copies an
// unchanged Deflate entry as its compressed bytes; every other file entry
// is compressed anew. Every
// source entry is decoded and checked (CRC-32 and size, against both of its
// headers) before it is written, once: an entry that a step read is not
// decoded again, so a package whose entries are damaged is never written as
// if it were sound.
//
// Part names are compared as OPC compares them, ignoring ASCII case: a
// package with two file entries of one name is damaged (duplicate_name), and
// write_to refuses it. Replacing an entry keeps its place, a new one goes to
// the end, removing one keeps the order of the rest. Directory entries are
// kept as directory entries.
//
// A Package is movable, not copyable, and not thread-safe. Errors: the ZIP
// layer's texts, without a lead-in; write_to tells which step failed.
#ifndef BLANKO_ZIP_PACKAGE_H_
#define BLANKO_ZIP_PACKAGE_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/result.h"
#include "zip/byte_buffer.h"
#include "zip/zip_reader.h"
#include "zip/zip_writer.h"

namespace zip {

class Package {
 public:
  // As much as the callers let the parts they read several times hold
  // together, so that each of those is decoded once.
  static constexpr size_t kDecodedCacheSize = size_t{64} << 20;

  // An empty package, to be filled with put.
  Package();
  // Takes the archive's bytes and reads its directory (ZipReader::open).
  static base::Result<Package> open(ByteBuffer archive);
  // As above, for bytes held in a string (they are copied).
  static base::Result<Package> open(std::string_view archive);

  Package(Package&&) noexcept;
  Package& operator=(Package&&) noexcept;
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;
  ~Package();

  size_t size() const { return entries_.size(); }
  const std::string& name(size_t index) const { return entries_[index].name; }
  bool is_directory(size_t index) const { return entries_[index].directory; }
  // True when the entry was put (changed or added) since the package was read.
  bool changed(size_t index) const { return entries_[index].content.has_value(); }
  // The size of the entry's content: what was put, else what the source's
  // directory declares (bounded by the reader, not yet checked).
  uint64_t content_size(size_t index) const;
  std::optional<size_t> find(std::string_view name) const;

  // The name of the second of two file entries whose names differ only in
  // ASCII case (or not at all), when the source has such a pair.
  const std::optional<std::string>& duplicate_name() const { return duplicate_; }
  // duplicate_name() as an error text: "две записи с именем «…»".
  base::Status check_names() const;
  bool contains(std::string_view name) const { return find(name).has_value(); }

  // Checks that a source entry can be decoded (ZipReader::open_entry);
  // always succeeds for an entry that was put. REQUIRES: index < size().
  base::Status check(size_t index) const;

  // The entry's content: what was put, else the source entry decoded (kept,
  // or into `buffer`). The view is valid until the next put or remove, or
  // the next use of `buffer`. REQUIRES: index < size().
  base::Result<std::string_view> read(size_t index, std::string& buffer) const;

  // An entry's content, whether it holds a "{", and, when it does, whether
  // it is valid UTF-8 (`utf8` is false for content without one).
  struct Text {
    std::string_view bytes;
    bool brace;
    bool utf8;
  };
  // As read, also telling the above. A source entry is checked in the pass
  // that checks its CRC-32, so decoding it and telling both read it once
  // (ZipReader::Utf8Check::kWithBrace); content that was put, or that an
  // earlier read kept, is checked here.
  base::Result<Text> read_text(size_t index, std::string& buffer) const;

  // Gives the entry named `name` this content (a file entry), in its place
  // or at the end.
  void put(std::string name, std::string content);
  void remove(std::string_view name);

  // Why writing stopped: reading a source entry (damaged data, headers that
  // disagree, two entries of one name), starting an entry (a directory entry
  // or a file entry), writing its content, or finishing the archive.
  enum class WriteStep { kRead, kStart, kWrite, kFinish };
  struct WriteError {
    WriteStep step;
    std::string text;
  };
  // Writes every entry, in order, to `writer` and finishes it.
  base::Result<void, WriteError> write_to(ZipWriter& writer) const;

 private:
  struct Entry {
    std::string name;
    bool directory = false;
    std::optional<size_t> source;        // index in the source archive
    std::optional<std::string> content;  // what was put
    mutable std::optional<ByteBuffer> decoded = std::nullopt;  // the source entry, kept
    mutable bool verified = false;  // the source entry was decoded and checked
    mutable ZipReader::Utf8 utf8 = ZipReader::Utf8::kUnchecked;  // of the source entry, once decoded
  };
  Package(ByteBuffer archive, ZipReader reader);
  void reindex();
  // Decodes and checks a source entry, kept or into `buffer`, as read does,
  // checking it to be UTF-8 as `check` asks.
  base::Result<std::string_view> decode(const Entry& e, std::string& buffer, ZipReader::Utf8Check check) const;

  ByteBuffer archive_;  // its bytes stay in place when it moves: the reader views them
  std::optional<ZipReader> reader_;  // none for a package built from nothing
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> index_;
  mutable size_t decoded_size_ = 0;  // bytes kept in `decoded` copies
  std::optional<std::string> duplicate_;
};

}  // namespace zip

#endif  // BLANKO_ZIP_PACKAGE_H_
