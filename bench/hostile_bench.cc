/*
 * Builds packages that are costly to open and measures how the three generation commands answer
 * them. Each case follows the same path: a package is written into the scratch folder, then
 * `run_case` registers it as the template of a new class and times the commands on it one after
 * another. The large packages are assembled byte by byte from a Deflate stream made beforehand,
 * because their headers need the stream's CRC and sizes before its data. A command that refuses a
 * template counts as an answer and is printed; only a failed set-up step ends the whole run.
 */
#include "bench/hostile_bench.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "bench/measure.h"
#include "bench/scratch_data.h"
#include "bench/write_package.h"
#include "core/catalogue/classes.h"
#include "generation/commands/generate_document.h"
#include "generation/docx/package_file.h"
#include "generation/docx/sample_template.h"
#include "generation/images/image_keys.h"
#include "generation/scan/scan_template.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// Appends the low `n` bytes of `v`, lowest first, as ZIP stores its numbers: `le(s, 0x04034b50,
// 4)` adds 50 4B 03 04, which begins with the letters PK. Higher bytes are dropped, so a value has
// to fit its field.
void le(std::string& s, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Raw Deflate of `size` zero bytes and their CRC-32, made in slices.
struct Zeros {
  std::string deflated;
  uint32_t crc = 0;
};
// Feeds one 1 MiB slice of zeros again and again, so memory grows only with the compressed result.
// For 250,000,000 bytes that is 238 full slices and a last one of 438,912 bytes.
Zeros deflate_zeros(uint64_t size) {
  Zeros z;
  z_stream s{};
  deflateInit2(&s, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  const std::string slice(1 << 20, '\0');
  std::string out(1 << 16, '\0');
  uLong crc = crc32(0, nullptr, 0);
  // The loop has no condition of its own, so that a size of zero still makes one pass with
  // Z_FINISH and yields a valid empty stream.
  for (uint64_t left = size;;) {
    const uInt n = static_cast<uInt>(std::min<uint64_t>(left, slice.size()));
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(slice.data()));
    s.avail_in = n;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(slice.data()), n);
    left -= n;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int rc;
    // A full output buffer may mean that deflate holds more, so it is called again until it leaves
    // room; the last slice also has to reach Z_STREAM_END, or the stream would lack its final
    // block.
    do {
      s.next_out = reinterpret_cast<Bytef*>(out.data());
      s.avail_out = static_cast<uInt>(out.size());
      rc = deflate(&s, flush);
      z.deflated.append(out.data(), out.size() - s.avail_out);
    } while (s.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    if (left == 0) break;
  }
  deflateEnd(&s);
  z.crc = static_cast<uint32_t>(crc);
  return z;
}

// Raw Deflate of `head`, then `unit` repeated to about `size` bytes in all,
// then `tail`, with the CRC-32 and the exact size; made in slices.
struct Stream {
  std::string deflated;
  uint32_t crc = 0;
  uint64_t size = 0;
};
Stream deflate_repeated(const std::string& head, const std::string& unit, uint64_t size, const std::string& tail) {
  Stream z;
  z_stream s{};
  deflateInit2(&s, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  // The slice is made of whole units, at least 1 MiB of them, so no paragraph is cut between two
  // slices. `unit` must not be empty, or the slice would never grow.
  std::string slice;
  while (slice.size() < (1 << 20)) slice += unit;
  std::string out(1 << 16, '\0');
  uLong crc = crc32(0, nullptr, 0);
  // Head, slices and tail all go through here, so the CRC and `z.size` cover exactly the bytes
  // that were compressed and can go into the package headers as they are.
  auto feed = [&](const std::string& bytes, int flush) {
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    s.avail_in = static_cast<uInt>(bytes.size());
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    z.size += bytes.size();
    int rc;
    do {
      s.next_out = reinterpret_cast<Bytef*>(out.data());
      s.avail_out = static_cast<uInt>(out.size());
      rc = deflate(&s, flush);
      z.deflated.append(out.data(), out.size() - s.avail_out);
    } while (s.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  };
  // A further slice is added only while the tail would still fit below `size`, so the result stays
  // under that bound and misses it by at most one slice. For 4 MiB, three slices of just over 1
  // MiB go in; a fourth would pass the bound.
  feed(head, Z_NO_FLUSH);
  while (z.size + slice.size() + tail.size() < size) feed(slice, Z_NO_FLUSH);
  feed(tail, Z_FINISH);
  deflateEnd(&s);
  z.crc = static_cast<uint32_t>(crc);
  return z;
}

// A package whose entries `names` all point at one local header holding
// `stream` (named after the first): each inflates to the whole stream.
base::Status write_shared_stream_package(const fs::path& path, const std::vector<std::string>& names,
                                         const Stream& stream) {
  std::ofstream out(path, std::ios::binary);
  std::string header;
  // The local header: no flags, method 8 (Deflate), and the CRC and both sizes ahead of the data,
  // so no data descriptor has to follow. The size fields are four bytes wide and no ZIP64 record
  // is written, so sizes must stay below 4 GiB.
  le(header, 0x04034b50, 4), le(header, 20, 2), le(header, 0, 2), le(header, 8, 2), le(header, 0, 4);
  le(header, stream.crc, 4), le(header, stream.deflated.size(), 4), le(header, stream.size, 4);
  le(header, names[0].size(), 2), le(header, 0, 2);
  // The first name goes into the only local header, so `names` must hold at least one.
  header += names[0];
  out << header << stream.deflated;
  std::string dir;
  for (const std::string& name : names) {
    le(dir, 0x02014b50, 4), le(dir, 20, 2), le(dir, 20, 2), le(dir, 0, 2), le(dir, 8, 2), le(dir, 0, 4);
    le(dir, stream.crc, 4), le(dir, stream.deflated.size(), 4), le(dir, stream.size, 4);
    le(dir, name.size(), 2), le(dir, 0, 2), le(dir, 0, 2), le(dir, 0, 2), le(dir, 0, 2), le(dir, 0, 4);
    // Each directory record gives offset 0, where the shared local header stands. Four names thus
    // cost one copy of the compressed data but four times its inflated size when all are read.
    le(dir, 0, 4);
    dir += name;
  }
  std::string end;
  le(end, 0x06054b50, 4), le(end, 0, 2), le(end, 0, 2), le(end, names.size(), 2), le(end, names.size(), 2);
  // The directory starts right after the one header and its data, so their lengths added together
  // are its offset.
  le(end, dir.size(), 4), le(end, header.size() + stream.deflated.size(), 4), le(end, 0, 2);
  out << dir << end;
  // A failed open or write leaves the stream in a failed state, so this one check covers all the
  // writes above.
  if (!out.flush()) return base::Error("cannot write " + path.string());
  return {};
}

// A package of `count` parts "word/partN.xml", each the same stream of
// zeros, declaring `declared` bytes each.
base::Status write_zero_package(const fs::path& path, int count, const Zeros& zeros, uint64_t size,
                                uint64_t declared) {
  std::ofstream out(path, std::ios::binary);
  std::string dir;
  uint64_t offset = 0;
  for (int i = 1; i <= count; ++i) {
    const std::string name = "word/part" + std::to_string(i) + ".xml";
    std::string header;
    le(header, 0x04034b50, 4), le(header, 20, 2), le(header, 0, 2), le(header, 8, 2), le(header, 0, 4);
    // `declared` goes into the local header here and into the directory record below, so the two
    // agree with each other even where the stream inflates to far more, such as 250,000,000 bytes
    // behind a declared 1,000.
    le(header, zeros.crc, 4), le(header, zeros.deflated.size(), 4), le(header, declared, 4);
    le(header, name.size(), 2), le(header, 0, 2);
    header += name;
    out << header << zeros.deflated;
    le(dir, 0x02014b50, 4), le(dir, 20, 2), le(dir, 20, 2), le(dir, 0, 2), le(dir, 8, 2), le(dir, 0, 4);
    le(dir, zeros.crc, 4), le(dir, zeros.deflated.size(), 4), le(dir, declared, 4);
    le(dir, name.size(), 2), le(dir, 0, 2), le(dir, 0, 2), le(dir, 0, 2), le(dir, 0, 2), le(dir, 0, 4);
    le(dir, offset, 4);
    dir += name;
    // Moves on to where the next local header will start; after the loop the value is the offset
    // of the directory itself.
    offset += header.size() + zeros.deflated.size();
  }
  std::string end;
  le(end, 0x06054b50, 4), le(end, 0, 2), le(end, 0, 2), le(end, count, 2), le(end, count, 2);
  le(end, dir.size(), 4), le(end, offset, 4), le(end, 0, 2);
  out << dir << end;
  (void)size;
  if (!out.flush()) return base::Error("cannot write " + path.string());
  return {};
}

// Used for the nested cases only. The Override is needed because the Default for the xml extension
// would give the main part the plain type application/xml.
constexpr char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";

// `body` is inserted as it is, so it must already be well-formed XML that uses only the `w`
// prefix.
std::string document(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
         body + "<w:sectPr/></w:body></w:document>";
}

// Reserving the full length first avoids repeated copying: the opening tags of a nested control
// are 60 bytes, so a depth of 200,000 makes 12,000,000 bytes.
std::string repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// `depth` untagged block controls, one inside the other, around a paragraph
// with a placeholder.
std::string nested_controls(int depth) {
  return repeat("<w:sdt><w:sdtPr><w:alias w:val=\"x\"/></w:sdtPr><w:sdtContent>", depth) +
         "<w:p><w:r><w:t>{{ name }}</w:t></w:r></w:p>" + repeat("</w:sdtContent></w:sdt>", depth);
}

// `depth` paragraphs, one inside the other, each with a run of text.
std::string nested_paragraphs(int depth) {
  return repeat("<w:p><w:r><w:t>{{ name }}</w:t></w:r>", depth) + repeat("</w:p>", depth);
}

double since_ms(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The first line of `s`, cut to about `max` bytes at a character boundary.
std::string first_line(const std::string& s, size_t max = 140) {
  // Without a line break `find` gives npos and the whole text is kept. A longer line is cut by
  // stepping back while the byte at `max` is a UTF-8 continuation byte, so a two-byte Cyrillic
  // letter lying across bytes 139 and 140 is left out whole.
  std::string line = s.substr(0, s.find('\n'));
  if (line.size() <= max) return line;
  while (max > 0 && (static_cast<unsigned char>(line[max]) & 0xC0) == 0x80) --max;
  return line.substr(0, max) + "…";
}

// Only cases whose label holds this text run (all when it is empty).
std::string only_cases;

// Runs the three commands on a class whose template is `path`.
base::Status run_case(const std::string& label, const fs::path& path, const fs::path& out) {
  // An empty filter is found in any label, so everything runs. Baselines run whatever the filter
  // says, to give the other figures something to be compared with. A skipped case returns success,
  // and its package has been written by then, since the filter is applied only here.
  if (label.find(only_cases) == std::string::npos && !label.starts_with("baseline")) return {};
  auto id = catalogue::create_class(label);
  if (!id) return base::Error(id.error());
  if (auto st = catalogue::update_class(*id, label, "", path.string(), "Документ", true); !st) {
    return base::Error(st.error());
  }
  struct Call {
    const char* name;
    std::function<std::string()> run;
  };
  // Each call turns its result or its error into a text, so a refusal is printed with its time and
  // memory like a success. The generated document is deleted at once, within the timed call, so
  // that outputs don't pile up between cases.
  const Call calls[] = {
      {"generate_document",
       [&] {
         auto r = generation::generate_document(*id, {{"name", "Анна"}}, out.string());
         if (!r) return "ошибка: " + r.error();
         std::error_code ec;
         fs::remove(r->output, ec);
         return std::string("документ, предупреждений: ") + std::to_string(r->warnings.size());
       }},
      {"scan_template",
       [&] {
         auto r = scan::scan_template(*id, std::nullopt);
         return r ? "найдено ключей: " + std::to_string(r->found) : "ошибка: " + r.error();
       }},
      {"image_keys",
       [&] {
         auto r = image_placeholders::image_keys(*id);
         return r ? "ключей: " + std::to_string(r->size()) : "ошибка: " + r.error();
       }},
  };
  for (const Call& call : calls) {
    // The peak is reset before the current size is read, so both figures start from the same state
    // and what earlier calls needed at their height doesn't count for this one.
    reset_peak_memory();
    const uint64_t before = current_memory_kib();
    const auto start = std::chrono::steady_clock::now();
    const std::string answer = call.run();
    const double ms = since_ms(start);
    const uint64_t peak = peak_memory_kib();
    // The comparison guards an unsigned subtraction: where the peak reads lower than the start,
    // for example 0 because it is unknown, the growth is printed as 0 instead of a huge number.
    std::printf("hostile %-34s %-17s %9.1f ms  peak %7.1f MiB (%6.1f over the start)  %s\n", label.c_str(),
                call.name, ms, static_cast<double>(peak) / 1024,
                static_cast<double>(peak > before ? peak - before : 0) / 1024, first_line(answer).c_str());
  }
  return {};
}

}  // namespace

base::Status hostile_cases(bool quick, const std::string& only) {
  // Must be set before the first `run_case`, which reads it.
  only_cases = only;
  ScratchData data("hostile");
  const fs::path out = data.root() / "out";
  fs::create_directories(out);

  const fs::path sample = data.root() / "sample.docx";
  if (auto st = demo::create_sample_template(sample); !st) return st;
  if (auto st = run_case("baseline: sample template", sample, out); !st) return st;

  // 8 x 250 MB of zeros in 2 MB; the same 4 times (within the bounds); and
  // 8 entries that declare 1 KB each but inflate to 250 MB.
  const uint64_t zero_size = quick ? (uint64_t{4} << 20) : uint64_t{250} * 1000 * 1000;
  // Compressed once and shared by the three packages below, which differ only in the number of
  // parts and the size they declare.
  const Zeros zeros = deflate_zeros(zero_size);
  struct Bomb {
    const char* label;
    int count;
    uint64_t declared;
  };
  const Bomb bombs[] = {
      {"declared", 8, zero_size},
      {"declared", 4, zero_size},
      {"declared 1 KB", 8, 1000},
  };
  for (const Bomb& b : bombs) {
    // The difference of the two addresses is the index in the array, giving bomb0.docx to
    // bomb2.docx; it works only because `b` is a reference into `bombs` and not a copy.
    const fs::path path = data.root() / (std::string("bomb") + std::to_string(&b - bombs) + ".docx");
    if (auto st = write_zero_package(path, b.count, zeros, zero_size, b.declared); !st) return st;
    std::error_code ec;
    const std::string label = "bomb " + std::to_string(b.count) + " x " + std::to_string(zero_size / 1000000) +
                              " MB, " + b.label + " (" + std::to_string(fs::file_size(path, ec) >> 10) + " KiB)";
    if (auto st = run_case(label, path, out); !st) return st;
  }

  // Parts of ordinary paragraphs up to the entry bound: one part, and four
  // entries sharing one stream (the archive bound in all). Each paragraph
  // names a key with a value and one without.
  {
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                             "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
    // `run_case` supplies a value for `name` alone, so `date` is the key that stays without one.
    const std::string unit = "<w:p><w:r><w:t xml:space=\"preserve\">Договор {{ name }} от {{ date }}</w:t></w:r></w:p>";
    const uint64_t part_size = quick ? (uint64_t{4} << 20) : (uint64_t{250} << 20);
    const Stream stream = deflate_repeated(head, unit, part_size, "<w:sectPr/></w:body></w:document>");
    // And the largest text the road accepts, in one part.
    const Stream at_bound =
        deflate_repeated(head, unit, quick ? (uint64_t{2} << 20) : docx::kMaxTextPartsSize, "</w:body></w:document>");
    struct Shape {
      std::vector<std::string> names;
      const Stream* stream;
    };
    const Shape shapes[] = {
        {{"word/document.xml"}, &at_bound},
        {{"word/document.xml"}, &stream},
        {{"word/document.xml", "word/header1.xml", "word/header2.xml", "word/footer1.xml"}, &stream}};
    for (size_t i = 0; i < std::size(shapes); ++i) {
      const std::vector<std::string>& names = shapes[i].names;
      const Stream& s = *shapes[i].stream;
      const fs::path path = data.root() / ("paragraphs" + std::to_string(i) + ".docx");
      if (auto st = write_shared_stream_package(path, names, s); !st) return st;
      std::error_code ec;
      // The label shows the size really reached, rounded down: the quick 4 MiB stream ends below
      // its bound and is printed as 3 MiB.
      const std::string label = std::to_string(names.size()) + " x " + std::to_string(s.size >> 20) +
                                " MiB of paragraphs (" + std::to_string(fs::file_size(path, ec) >> 10) + " KiB)";
      if (auto st = run_case(label, path, out); !st) return st;
    }
  }

  for (int depth : quick ? std::vector<int>{1000} : std::vector<int>{100000, 200000}) {
    for (int kind = 0; kind < 2; ++kind) {
      // Kind 0 nests content controls around one paragraph, kind 1 nests the paragraphs
      // themselves, so each depth is tried on two kinds of element.
      const std::string body = kind == 0 ? nested_controls(depth) : nested_paragraphs(depth);
      const std::string label = std::string(kind == 0 ? "nested controls " : "nested paragraphs ") + std::to_string(depth);
      const fs::path path = data.root() / ("nested" + std::to_string(kind) + "_" + std::to_string(depth) + ".docx");
      if (auto st = write_package(path, {{"[Content_Types].xml", kContentTypes}, {"word/document.xml", document(body)}});
          !st) {
        return st;
      }
      if (auto st = run_case(label, path, out); !st) return st;
    }
  }

  // Nothing here opens the pipe for writing, so a plain blocking open for reading would wait
  // without end; the case shows whether the commands still answer.
  const fs::path pipe = data.root() / "pipe.docx";
  if (::mkfifo(pipe.c_str(), 0600) != 0) return base::Error("mkfifo failed");
  return run_case("template that is a named pipe", pipe, out);
}

}  // namespace bench
