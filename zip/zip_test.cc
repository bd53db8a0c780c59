#include <bzlib.h>
#include <gtest/gtest.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "zip/dos_time.h"
#include "zip/package.h"
#include "zip/read_file.h"
#include "base/test_folder.h"
#include "zip/zip_codecs.h"
#include "zip/zip_reader.h"
#include "zip/zip_writer.h"

namespace zip {
namespace {

namespace fs = std::filesystem;

// --- Hand-built archives: any method, any declared sizes, ZIP64 optional. ---

struct RawEntry {
  std::string name;
  uint16_t method;
  std::string data;  // as stored in the archive
  uint32_t crc;
  uint64_t size;     // declared uncompressed size
  uint16_t flags = 0;
  // What the local header says when it differs from the central directory,
  // and a data descriptor written after the data.
  std::optional<uint32_t> local_crc = std::nullopt;
  std::optional<uint64_t> local_size = std::nullopt;
  std::string descriptor = {};
};

void le(std::string& s, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint32_t crc_of(std::string_view s) {
  return static_cast<uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(s.data()), s.size()));
}

// With `zip64`, sizes and offsets go into ZIP64 extra fields and the end
// records are the ZIP64 ones.
std::string raw_zip(const std::vector<RawEntry>& entries, bool zip64 = false) {
  std::string out, dir;
  const uint64_t m32 = 0xFFFFFFFF;
  for (const RawEntry& e : entries) {
    const uint64_t offset = out.size();
    le(out, 0x04034b50, 4);
    le(out, zip64 ? 45 : 20, 2);
    le(out, e.flags, 2);
    le(out, e.method, 2);
    le(out, 0, 4);
    const uint64_t local_size = e.local_size.value_or(e.size);
    le(out, e.local_crc.value_or(e.crc), 4);
    le(out, zip64 ? m32 : e.data.size(), 4);
    le(out, zip64 ? m32 : local_size, 4);
    le(out, e.name.size(), 2);
    le(out, zip64 ? 20 : 0, 2);
    out += e.name;
    if (zip64) {
      le(out, 1, 2), le(out, 16, 2), le(out, local_size, 8), le(out, e.data.size(), 8);
    }
    out += e.data;
    out += e.descriptor;
    le(dir, 0x02014b50, 4);
    le(dir, 45, 2), le(dir, zip64 ? 45 : 20, 2);
    le(dir, e.flags, 2);
    le(dir, e.method, 2);
    le(dir, 0, 4);
    le(dir, e.crc, 4);
    le(dir, zip64 ? m32 : e.data.size(), 4);
    le(dir, zip64 ? m32 : e.size, 4);
    le(dir, e.name.size(), 2);
    le(dir, zip64 ? 28 : 0, 2);
    le(dir, 0, 2), le(dir, 0, 2), le(dir, 0, 2), le(dir, 0, 4);
    le(dir, zip64 ? m32 : offset, 4);
    dir += e.name;
    if (zip64) {
      le(dir, 1, 2), le(dir, 24, 2);
      le(dir, e.size, 8), le(dir, e.data.size(), 8), le(dir, offset, 8);
    }
  }
  const uint64_t dir_offset = out.size();
  out += dir;
  if (zip64) {
    const uint64_t end64 = out.size();
    le(out, 0x06064b50, 4), le(out, 44, 8), le(out, 45, 2), le(out, 45, 2);
    le(out, 0, 4), le(out, 0, 4);
    le(out, entries.size(), 8), le(out, entries.size(), 8);
    le(out, dir.size(), 8), le(out, dir_offset, 8);
    le(out, 0x07064b50, 4), le(out, 0, 4), le(out, end64, 8), le(out, 1, 4);
  }
  le(out, 0x06054b50, 4);
  le(out, 0, 2), le(out, 0, 2);
  le(out, zip64 ? 0xFFFF : entries.size(), 2);
  le(out, zip64 ? 0xFFFF : entries.size(), 2);
  le(out, zip64 ? m32 : dir.size(), 4);
  le(out, zip64 ? m32 : dir_offset, 4);
  le(out, 0, 2);
  return out;
}

std::string bzip2(std::string_view s) {
  std::string out(s.size() + s.size() / 100 + 700, '\0');
  unsigned len = static_cast<unsigned>(out.size());
  EXPECT_EQ(BZ2_bzBuffToBuffCompress(out.data(), &len, const_cast<char*>(s.data()),
                                     static_cast<unsigned>(s.size()), 9, 0, 0),
            BZ_OK);
  out.resize(len);
  return out;
}

std::string xz(std::string_view s) {
  std::string out(lzma_stream_buffer_bound(s.size()), '\0');
  size_t pos = 0;
  EXPECT_EQ(lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr,
                                    reinterpret_cast<const uint8_t*>(s.data()), s.size(),
                                    reinterpret_cast<uint8_t*>(out.data()), &pos, out.size()),
            LZMA_OK);
  out.resize(pos);
  return out;
}

std::string zstd(std::string_view s) {
  std::string out(ZSTD_compressBound(s.size()), '\0');
  const size_t n = ZSTD_compress(out.data(), out.size(), s.data(), s.size(), 3);
  EXPECT_FALSE(ZSTD_isError(n));
  out.resize(n);
  return out;
}

std::string deflate(std::string_view s) { return deflate_raw(s, 6).value(); }

const std::string kText = [] {
  std::string t;
  for (int i = 0; i < 200; ++i) t += "Строка " + std::to_string(i) + " договора {{ key }}\n";
  return t;
}();

// Compresses so well that every decoder outgrows its first output buffer.
const std::string kLongText = [] {
  std::string t;
  for (int i = 0; i < 64; ++i) t += kText;
  return t;
}();

RawEntry entry(std::string name, uint16_t method, std::string data,
               const std::string& text = kText) {
  return {std::move(name), method, std::move(data), crc_of(text), text.size()};
}

TEST(ZipReader, ReadsEveryMethodAndZip64) {
  std::vector<RawEntry> entries;
  for (const std::string* text : {&kText, &kLongText}) {
    const std::string size = text == &kText ? "" : "long ";
    entries.push_back(entry(size + "stored.xml", 0, *text, *text));
    entries.push_back(entry(size + "deflate.xml", 8, deflate(*text), *text));
    entries.push_back(entry(size + "bzip2.xml", 12, bzip2(*text), *text));
    entries.push_back(entry(size + "xz.xml", 95, xz(*text), *text));
    entries.push_back(entry(size + "zstd.xml", 93, zstd(*text), *text));
  }
  for (bool zip64 : {false, true}) {
    SCOPED_TRACE(zip64 ? "zip64" : "classic");
    const std::string archive = raw_zip(entries, zip64);
    auto reader = ZipReader::open(archive);
    ASSERT_TRUE(reader.ok()) << reader.error();
    ASSERT_EQ(reader->entries().size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      SCOPED_TRACE(entries[i].name);
      EXPECT_EQ(reader->entries()[i].name, entries[i].name);
      auto data = reader->open_entry(i);
      ASSERT_TRUE(data.ok()) << data.error();
      auto content = reader->read(i, *data);
      ASSERT_TRUE(content.ok()) << content.error();
      EXPECT_TRUE(*content == (i < 5 ? kText : kLongText));
    }
  }
}

TEST(ZipReader, RefusesDamagedAndHostileArchives) {
  struct Case {
    const char* what;
    std::string archive;
    const char* error;  // a fragment of the expected text
    bool at_open;       // refused by open_entry rather than read
  };
  RawEntry bomb = entry("bomb.xml", 8, deflate(std::string(1 << 20, 'a')));
  bomb.size = 1000;  // declares far less than the data expands to
  RawEntry bad_crc = entry("crc.xml", 0, kText);
  bad_crc.crc ^= 1;
  RawEntry short_data = entry("short.xml", 8, deflate(kText).substr(0, 40));
  RawEntry encrypted = entry("secret.xml", 8, deflate(kText));
  encrypted.flags = 1;
  RawEntry lzma = entry("lzma.xml", 14, "data");
  RawEntry long_decl = entry("long.xml", 93, zstd(kText));
  long_decl.size = kText.size() + 1;
  RawEntry local_crc = entry("local_crc.xml", 8, deflate(kText));
  local_crc.local_crc = local_crc.crc ^ 1;
  RawEntry local_size = entry("local_size.xml", 0, kText);
  local_size.local_size = 0;
  RawEntry bad_descriptor = entry("descriptor.xml", 8, deflate(kText));
  bad_descriptor.flags = 8;
  bad_descriptor.local_crc = 0;
  bad_descriptor.local_size = 0;
  le(bad_descriptor.descriptor, 0x08074b50, 4);
  le(bad_descriptor.descriptor, bad_descriptor.crc ^ 1, 4);
  const Case cases[] = {
      {"bomb", raw_zip({bomb}), "длиннее заявленного", false},
      {"crc", raw_zip({bad_crc}), "CRC-32", false},
      {"truncated deflate", raw_zip({short_data}), "оборваны", false},
      {"declared too long", raw_zip({long_decl}), "короче заявленного", false},
      {"local CRC", raw_zip({local_crc}), "«local_crc.xml»: локальный заголовок не совпадает", false},
      {"local size", raw_zip({local_size}), "«local_size.xml»: локальный заголовок не совпадает", false},
      {"local size, ZIP64", raw_zip({local_size}, true), "локальный заголовок не совпадает", false},
      {"descriptor CRC", raw_zip({bad_descriptor}), "локальный заголовок не совпадает", false},
      {"encrypted", raw_zip({encrypted}), "зашифрована", true},
      {"unsupported method", raw_zip({lzma}), "метод сжатия 14", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto reader = ZipReader::open(c.archive);
    ASSERT_TRUE(reader.ok()) << reader.error();
    auto data = reader->open_entry(0);
    std::string error;
    if (!data.ok()) {
      error = data.error();
    } else {
      auto content = reader->read(0, *data);
      ASSERT_FALSE(content.ok());
      error = content.error();
    }
    EXPECT_EQ(!data.ok(), c.at_open);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // A package decodes into a buffer of the declared size: refused alike.
    auto package = Package::open(c.archive);
    ASSERT_TRUE(package.ok()) << package.error();
    std::string buffer;
    auto text = package->read_text(0, buffer);
    ASSERT_FALSE(text.ok());
    EXPECT_NE(text.error().find(c.error), std::string::npos) << text.error();
  }
}

// A writer that streams leaves the local CRC and sizes at zero and puts them
// in a data descriptor after the data, with or without its signature.
TEST(ZipReader, ReadsEntriesWithDataDescriptors) {
  for (bool signature : {true, false}) {
    SCOPED_TRACE(signature ? "with signature" : "without signature");
    RawEntry e = entry("streamed.xml", 8, deflate(kText));
    e.flags = 8;
    e.local_crc = 0;
    e.local_size = 0;
    if (signature) le(e.descriptor, 0x08074b50, 4);
    le(e.descriptor, e.crc, 4), le(e.descriptor, e.data.size(), 4), le(e.descriptor, e.size, 4);
    const std::string archive = raw_zip({e});
    auto reader = ZipReader::open(archive);
    ASSERT_TRUE(reader.ok()) << reader.error();
    auto content = reader->read(0, reader->open_entry(0).value());
    ASSERT_TRUE(content.ok()) << content.error();
    EXPECT_EQ(*content, kText);
  }
}

TEST(ZipReader, RefusesFilesThatAreNoArchive) {
  const std::string archive = raw_zip({entry("a.xml", 0, kText)});
  std::string bad_signature = archive;
  bad_signature[30 + 5 + kText.size()] = 'X';  // the central record's signature
  std::string cut = archive;
  cut.erase(10, 40);  // the directory now points past the end
  const std::string inputs[] = {"", "PK", "plain text, not an archive", bad_signature, cut};
  for (const std::string& in : inputs) {
    SCOPED_TRACE(in.size());
    EXPECT_FALSE(ZipReader::open(in).ok());
  }
}

// The directory is read by its size: an end record whose count disagrees
// with it, or that cuts it short, is refused rather than trusted, and so is
// a name that an unpacking tool would put outside its folder.
TEST(ZipReader, ReadsTheWholeDirectoryAndRefusesUnsafeNames) {
  const std::string archive = raw_zip({entry("a.xml", 0, kText), entry("b.xml", 0, kText), entry("c.xml", 0, kText)});
  // Sets the end record's field that starts `from_end` bytes before the end.
  auto set = [](std::string s, size_t from_end, uint64_t v, int n) {
    std::string f;
    le(f, v, n);
    s.replace(s.size() - from_end, static_cast<size_t>(n), f);
    return s;
  };
  auto counting = [&](uint64_t count) { return set(set(archive, 14, count, 2), 12, count, 2); };
  struct Case {
    const char* what;
    std::string archive;
    const char* error;
  };
  const Case cases[] = {
      {"count too small", counting(1),
       "число записей в конце центрального каталога (1) не совпадает с числом записей в каталоге (3)"},
      {"count too large", counting(4), "(4) не совпадает с числом записей в каталоге (3)"},
      {"size and count cut to one record", set(counting(1), 10, 46 + 5, 4),
       "число записей в конце центрального каталога (1) меньше, чем записей в каталоге"},
      {"absolute", raw_zip({entry("/etc/x.xml", 0, kText)}), "имя записи «/etc/x.xml» начинается с корня"},
      {"climbs out", raw_zip({entry("../../../../x", 0, kText)}), "«../../../../x» содержит переход «..»"},
      {"climbs out inside", raw_zip({entry("word/../../x.xml", 0, kText)}), "содержит переход «..»"},
      {"ends climbing", raw_zip({entry("word/..", 0, kText)}), "содержит переход «..»"},
      {"backslash", raw_zip({entry("word\\document.xml", 0, kText)}), "содержит обратную косую черту"},
      {"drive letter", raw_zip({entry("C:/x.xml", 0, kText)}), "«C:/x.xml» начинается с буквы диска"},
      {"drive-relative", raw_zip({entry("d:x.xml", 0, kText)}), "начинается с буквы диска"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto reader = ZipReader::open(c.archive);
    ASSERT_FALSE(reader.ok());
    EXPECT_NE(reader.error().find(c.error), std::string::npos) << reader.error();
  }
  auto whole = ZipReader::open(archive);
  ASSERT_TRUE(whole.ok()) << whole.error();
  EXPECT_EQ(whole->entries().size(), 3u);
  // Dots that are no ".." part are a name like any other.
  EXPECT_TRUE(ZipReader::open(raw_zip({entry("word/a..b/...xml", 0, kText)})).ok());
}

// Many entries may share one small compressed stream, each inflating to the
// entry limit: the declared sizes are bounded one by one and in sum, from
// the directory, before anything is inflated.
TEST(ZipReader, BoundsTheDeclaredSizesFromTheDirectory) {
  RawEntry big = entry("big.bin", 8, deflate("a"));
  big.size = kMaxEntrySize;
  constexpr size_t kFits = kMaxArchiveSize / kMaxEntrySize;
  EXPECT_TRUE(ZipReader::open(raw_zip(std::vector<RawEntry>(kFits, big))).ok());
  RawEntry huge = big;
  huge.size = kMaxEntrySize + 1;
  struct Case {
    const char* what;
    std::string archive;
    const char* error;
  };
  const Case cases[] = {
      {"one entry too large", raw_zip({huge}), "запись «big.bin» слишком велика: в распакованном виде 257 МБ"},
      {"too large together", raw_zip(std::vector<RawEntry>(kFits + 1, big)),
       "архив слишком велик в распакованном виде: более 1024 МБ в сумме"},
      {"too large together, ZIP64", raw_zip(std::vector<RawEntry>(kFits + 1, big), true),
       "архив слишком велик в распакованном виде"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto reader = ZipReader::open(c.archive);
    ASSERT_FALSE(reader.ok());
    EXPECT_NE(reader.error().find(c.error), std::string::npos) << reader.error();
  }
}

TEST(DosTime, ConvertsUtcAndFallsBackOutsideItsRange) {
  using namespace std::chrono;
  struct Case {
    sys_days day;
    seconds time;
    uint16_t date_bits, time_bits;
  };
  const Case cases[] = {
      {2026y / 12 / 17, hours(13) + minutes(45) + seconds(59), (46 << 9) | (12 << 5) | 17,
       (13 << 11) | (45 << 5) | 29},
      {1980y / 1 / 1, seconds(0), (1 << 5) | 1, 0},
      {2107y / 12 / 31, hours(23) + minutes(59) + seconds(58), (127 << 9) | (12 << 5) | 31,
       (23 << 11) | (59 << 5) | 29},
      {1979y / 12 / 31, hours(23), (1 << 5) | 1, 0},
      {2108y / 1 / 1, seconds(0), (1 << 5) | 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date_bits);
    const DosTime t = dos_time(c.day + c.time);
    EXPECT_EQ(t.date, c.date_bits);
    EXPECT_EQ(t.time, c.time_bits);
  }
}

using ZipWriterTest = base::FolderTest;

uint64_t field(std::string_view bytes, size_t pos, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= uint64_t{static_cast<uint8_t>(bytes[pos + i])} << (8 * i);
  return v;
}

TEST_F(ZipWriterTest, WritesEntriesInOrderWithTheConventionsHeaders) {
  const DosTime time{0x6B3D, 0x5B91};
  auto writer = ZipWriter::create(dir_ / "out.zip", time);
  ASSERT_TRUE(writer.ok()) << writer.error();
  ASSERT_TRUE(writer->add_directory("word/").ok());
  ASSERT_TRUE(writer->start_file("word/document.xml").ok());
  ASSERT_TRUE(writer->write(kText).ok());
  ASSERT_TRUE(writer->start_file("media/пустой").ok());
  ASSERT_TRUE(writer->write("").ok());
  ASSERT_TRUE(writer->start_file("media/\x8F\xE3\xE1\xE2\xAE\xA9").ok());  // CP866, not UTF-8
  ASSERT_TRUE(writer->write("").ok());
  ASSERT_TRUE(writer->finish().ok());

  const std::string bytes = read_file(dir_ / "out.zip").value();
  auto reader = ZipReader::open(bytes);
  ASSERT_TRUE(reader.ok()) << reader.error();
  const std::vector<std::string> names = {"word/", "word/document.xml", "media/пустой",
                                          "media/\x8F\xE3\xE1\xE2\xAE\xA9"};
  ASSERT_EQ(reader->entries().size(), names.size());
  // Walk the central directory: every record has the same time, no extra
  // field, no comment, no permissions; files are Deflate, the directory stored.
  size_t pos = bytes.size() - 22;
  pos = field(bytes, pos + 16, 4);
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const ZipEntry& e = reader->entries()[i];
    EXPECT_EQ(e.name, names[i]);
    EXPECT_EQ(e.method, i == 0 ? 0 : 8);
    EXPECT_EQ(field(bytes, pos + 8, 2), i == 2 ? 0x0800u : 0u);  // UTF-8 flag
    EXPECT_EQ(field(bytes, e.local_header_offset + 6, 2), i == 2 ? 0x0800u : 0u);
    EXPECT_EQ(field(bytes, pos + 12, 2), time.time);
    EXPECT_EQ(field(bytes, pos + 14, 2), time.date);
    EXPECT_EQ(field(bytes, pos + 30, 2), 0u);  // extra
    EXPECT_EQ(field(bytes, pos + 32, 2), 0u);  // comment
    EXPECT_EQ(field(bytes, pos + 38, 4), i == 0 ? 0x10u : 0u);
    const size_t local = e.local_header_offset;
    EXPECT_EQ(field(bytes, local + 28, 2), 0u);  // no extra in the local header
    pos += 46 + e.name.size();
    if (i == 1) {
      EXPECT_EQ(reader->read(i, reader->open_entry(i).value()).value(), kText);
    }
  }
  EXPECT_EQ(field(bytes, bytes.size() - 2, 2), 0u);  // no archive comment
}

TEST_F(ZipWriterTest, SwitchesToZip64OnlyWhenEntriesOverflowTheClassicCount) {
  for (size_t count : {size_t{0xFFFE}, size_t{0xFFFF}}) {
    SCOPED_TRACE(count);
    auto writer = ZipWriter::create(dir_ / "many.zip", DosTime{});
    ASSERT_TRUE(writer.ok());
    for (size_t i = 0; i < count; ++i) ASSERT_TRUE(writer->add_directory(std::to_string(i) + "/").ok());
    ASSERT_TRUE(writer->finish().ok());
    const std::string bytes = read_file(dir_ / "many.zip").value();
    auto reader = ZipReader::open(bytes);
    ASSERT_TRUE(reader.ok()) << reader.error();
    EXPECT_EQ(reader->entries().size(), count);
    EXPECT_EQ(reader->entries().back().name, std::to_string(count - 1) + "/");
    EXPECT_EQ(field(bytes, bytes.size() - 22 - 20, 4) == 0x07064b50, count == 0xFFFF);
  }
}

// Writers on one thread share one compressor: entries of interleaved
// archives, large and small, must still come out whole, readable by zlib,
// and about as small as zlib makes them at level 6.
TEST_F(ZipWriterTest, InterleavedArchivesShareTheCompressorSafely) {
  const std::vector<std::string> contents = {kLongText, "", "короткая запись", kText, kLongText.substr(7)};
  auto a = ZipWriter::create(dir_ / "a.zip", DosTime{});
  auto b = ZipWriter::create(dir_ / "b.zip", DosTime{});
  ASSERT_TRUE(a.ok() && b.ok());
  for (size_t i = 0; i < contents.size(); ++i) {
    for (ZipWriter* w : {&*a, &*b}) {
      ASSERT_TRUE(w->start_file("part" + std::to_string(i) + ".xml").ok());
      ASSERT_TRUE(w->write(w == &*a ? contents[i] : contents[contents.size() - 1 - i]).ok());
    }
  }
  ASSERT_TRUE(a->finish().ok());
  ASSERT_TRUE(b->finish().ok());
  for (const char* name : {"a.zip", "b.zip"}) {
    SCOPED_TRACE(name);
    const std::string bytes = read_file(dir_ / name).value();
    auto reader = ZipReader::open(bytes);
    ASSERT_TRUE(reader.ok()) << reader.error();
    ASSERT_EQ(reader->entries().size(), contents.size());
    for (size_t i = 0; i < contents.size(); ++i) {
      const std::string& expected = name[0] == 'a' ? contents[i] : contents[contents.size() - 1 - i];
      const ZipEntry& e = reader->entries()[i];
      const std::string_view data = reader->open_entry(i).value();
      EXPECT_EQ(reader->read(i, data).value(), expected);  // sizes and CRC checked
      EXPECT_EQ(e.crc32, crc_of(expected));
      EXPECT_EQ(decompress(8, data, e.uncompressed_size).value(), expected);  // zlib's inflate
      EXPECT_LE(e.compressed_size, deflate(expected).size() * 21 / 20 + 8);
    }
  }
}

TEST_F(ZipWriterTest, CreateReportsTheSystemError) {
  auto writer = ZipWriter::create(dir_ / "missing" / "out.zip", DosTime{});
  ASSERT_FALSE(writer.ok());
  EXPECT_EQ(writer.error(), "файл или папка не найдены (No such file or directory)");
}

using PackageTest = base::FolderTest;

// Unchanged Deflate entries go out as their compressed bytes; stored ones,
// changed ones and new ones are compressed anew; order and directories stay.
TEST_F(PackageTest, RewritesOnlyWhatChanged) {
  const std::string other = "другое содержимое";
  auto package = Package::open(raw_zip({entry("a.xml", 8, deflate(kText)), entry("dir/", 0, "", ""),
                                        entry("b.bin", 0, kText), entry("c.xml", 8, deflate(kText)),
                                        entry("gone.xml", 8, deflate(kText))}));
  ASSERT_TRUE(package.ok()) << package.error();
  std::string buffer;
  EXPECT_EQ(package->read(0, buffer).value(), kText);
  package->put("c.xml", other);
  package->put("new.txt", other);
  package->remove("gone.xml");
  EXPECT_EQ(package->read(*package->find("c.xml"), buffer).value(), other);
  EXPECT_FALSE(package->changed(0));
  EXPECT_TRUE(package->changed(*package->find("new.txt")));

  const fs::path path = dir_ / "out.zip";
  auto writer = ZipWriter::create(path, DosTime{});
  ASSERT_TRUE(writer.ok());
  ASSERT_TRUE(package->write_to(*writer).ok());

  const std::string bytes = read_file(path).value();
  auto reader = ZipReader::open(bytes);
  ASSERT_TRUE(reader.ok()) << reader.error();
  struct Expected {
    const char* name;
    uint16_t method;
    std::string content;
  };
  const Expected expected[] = {
      {"a.xml", 8, kText}, {"dir/", 0, ""}, {"b.bin", 8, kText}, {"c.xml", 8, other}, {"new.txt", 8, other}};
  ASSERT_EQ(reader->entries().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(reader->entries()[i].name, expected[i].name);
    EXPECT_EQ(reader->entries()[i].method, expected[i].method);
    EXPECT_EQ(reader->read(i, reader->open_entry(i).value()).value(), expected[i].content);
  }
  EXPECT_EQ(reader->open_entry(0).value(), deflate(kText));  // copied, not compressed again
}

// Whether a part holds a "{" and, when it does, whether it is UTF-8 is
// learnt as it is decoded, by every method, and for content put in its
// place; a part without a "{" is not checked.
TEST_F(PackageTest, TellsWhetherATextWithABraceIsUtf8) {
  const std::string text = kText;  // every line holds a placeholder
  const std::string latin1 = "Stra\xDF" "e {{ key }}";
  const std::string latin1_plain = "Stra\xDF" "e";
  auto package = Package::open(raw_zip({entry("deflate.xml", 8, deflate(kLongText), kLongText),
                                        entry("stored.xml", 0, text), entry("bzip2.xml", 12, bzip2(text)),
                                        entry("latin1.xml", 8, deflate(latin1), latin1),
                                        entry("latin1.bin", 12, bzip2(latin1), latin1),
                                        entry("plain.xml", 8, deflate(latin1_plain), latin1_plain)}));
  ASSERT_TRUE(package.ok()) << package.error();
  package->put("put.xml", text);
  package->put("put.bin", latin1);
  struct Expected {
    const char* name;
    bool brace;
    bool utf8;
  };
  const Expected expected[] = {{"deflate.xml", true, true}, {"stored.xml", true, true}, {"bzip2.xml", true, true},
                               {"latin1.xml", true, false}, {"latin1.bin", true, false}, {"plain.xml", false, false},
                               {"put.xml", true, true},     {"put.bin", true, false}};
  std::string buffer;
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    // Twice: the second answer comes from what the first read kept.
    for (int round = 0; round < 2; ++round) {
      auto got = package->read_text(*package->find(e.name), buffer);
      ASSERT_TRUE(got.ok()) << got.error();
      EXPECT_EQ(got->brace, e.brace);
      EXPECT_EQ(got->utf8, e.utf8);
      EXPECT_EQ(got->bytes, package->read(*package->find(e.name), buffer).value());
    }
  }
  // A part read first without the check is checked when asked.
  auto again = Package::open(raw_zip({entry("latin1.xml", 8, deflate(latin1), latin1)}));
  ASSERT_TRUE(again.ok());
  ASSERT_TRUE(again->read(0, buffer).ok());
  EXPECT_FALSE(again->read_text(0, buffer)->utf8);
}

// An entry copied as it stands is still decoded and checked: a damaged one
// stops the write as a read failure naming it, whatever its method, and so
// do two entries whose names differ only in ASCII case.
TEST_F(PackageTest, RefusesToCopyDamagedEntries) {
  RawEntry deflated = entry("[Content_Types].xml", 8, deflate(kText));
  deflated.crc ^= 1;
  deflated.local_crc = deflated.crc;
  RawEntry stored = entry("word/media/image1.png", 0, kText);
  stored.crc ^= 1;
  stored.local_crc = stored.crc;
  RawEntry local_only = entry("word/styles.xml", 8, deflate(kText));
  local_only.local_size = kText.size() - 1;
  struct Case {
    const char* what;
    std::vector<RawEntry> entries;
    const char* error;
  };
  const Case cases[] = {
      {"deflated, bad CRC", {entry("a.xml", 8, deflate(kText)), deflated}, "«[Content_Types].xml»: неверная контрольная сумма"},
      {"stored, bad CRC", {stored}, "«word/media/image1.png»: неверная контрольная сумма"},
      {"local header differs", {local_only}, "«word/styles.xml»: локальный заголовок не совпадает"},
      {"one name twice", {entry("word/document.xml", 8, deflate(kText)), entry("Word/Document.XML", 8, deflate(kText))},
       "две записи с именем «Word/Document.XML»"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto package = Package::open(raw_zip(c.entries));
    ASSERT_TRUE(package.ok()) << package.error();
    auto writer = ZipWriter::create(dir_ / "out.zip", DosTime{});
    ASSERT_TRUE(writer.ok());
    auto written = package->write_to(*writer);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().step, Package::WriteStep::kRead);
    EXPECT_NE(written.error().text.find(c.error), std::string::npos) << written.error().text;
  }
  // Directory entries are no parts: one named twice is no duplicate.
  auto dirs = Package::open(raw_zip({entry("word/", 0, "", ""), entry("WORD/", 0, "", "")}));
  ASSERT_TRUE(dirs.ok());
  EXPECT_FALSE(dirs->duplicate_name().has_value());
}

}  // namespace
}  // namespace zip

namespace {

// A file whose size the system does not tell (as /proc files, or one that
// grows while read) is read whole into storage that grows keeping what was
// read; a package file is read as read_file reads it.
TEST(ReadArchive, ReadsWhatReadFileReadsAlsoWhenTheSizeIsUnknown) {
  const std::filesystem::path unsized = "/proc/self/cmdline";
  auto archive = zip::read_archive(unsized);
  ASSERT_TRUE(archive.ok()) << archive.error();
  EXPECT_EQ(archive->view(), zip::read_file(unsized).value());
  EXPECT_FALSE(archive->view().empty());

  zip::ByteBuffer buffer;
  std::span<char> bytes = buffer.resize_keeping(3, 0);
  std::copy_n("abc", 3, bytes.begin());
  EXPECT_EQ(buffer.resize_keeping(100000, 3).subspan(0, 3)[2], 'c');
  EXPECT_EQ(buffer.resize_keeping(2, 2).size(), 2u);
  EXPECT_EQ(buffer.view(), "ab");
  EXPECT_FALSE(zip::read_archive("/nonexistent/package.docx").ok());
}

}  // namespace
