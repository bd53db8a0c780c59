/*
 * Times the filling of .docx templates and prints, for each template, the median time beside two
 * floors, with the peak memory. Both entry points end in fill(): one builds three templates in a
 * temporary folder, the other takes a template and a JSON file of values. fill() first fills the
 * template once in memory to learn which entries change and gives those names to the second floor,
 * then runs the real rendering and both floors in interleaved rounds. A step that returns an error
 * stops the work, and the error goes back to the caller as a status.
 */
#include "bench/fill_bench.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <system_error>
#include <vector>

#include "bench/fill_floor.h"
#include "bench/touched_floor.h"
#include "bench/measure.h"
#include "bench/word_like_template.h"
#include "bench/write_package.h"
#include "generation/docx/package_file.h"
#include "generation/docx/render_docx.h"
#include "generation/docx/sample_template.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// A folder for one case's files, removed with everything in it.
class WorkDir {
 public:
  // The process id keeps two benchmarks running at once apart. The name must differ between
  // folders alive together: fill_cases holds "templates" while fill() makes and removes "fill",
  // and with one shared name the inner destructor would delete the templates still to be read.
  explicit WorkDir(const std::string& name)
      : path_(fs::temp_directory_path() / ("blanko-bench-" + std::to_string(::getpid()) + "-" + name)) {
    fs::create_directories(path_);
  }
  ~WorkDir() {
    std::error_code ignored;
    // The overload with an error code reports a failed removal without throwing, since an
    // exception leaving a destructor would end the program.
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The label in fill_cases states the number of these values, 17, as plain text, so adding or
// dropping one means changing it there too.
docx::ValueMap sample_values() {
  return {
      {"contract_number", "Д-2026/17"},
      {"contract_date", "17.12.2026"},
      {"date_russian", "17 декабря 2026 г."},
      {"company", "ООО «Рога и Копыта»"},
      {"director_title", "генерального директора"},
      {"director_genitive", "Петровой Анны Сергеевны"},
      {"inn", "7701234567"},
      {"kpp", "770101001"},
      {"ogrn", "1027700132195"},
      {"legal_address", "г. Москва, ул. Тверская, д. 1"},
      {"bank", "ПАО Сбербанк"},
      {"account", "40702810900000000001"},
      {"corr_account", "30101810400000000225"},
      {"bik", "044525225"},
      {"director", "Петрова Анна Сергеевна"},
      {"sum", "1 200,50"},
      {"sum_words", "Одна тысяча двести рублей 50 копеек"},
  };
}

// The fill and its two floors are timed in turn, this many times each.
constexpr int kRounds = 3;

// These sizes fit together: every fourth of 2000 paragraphs gives exactly 500 placeholders, and
// 100 keys shared among them make each key appear five times in the body. The label in fill_cases
// repeats the 2000.
constexpr int kLargeParagraphs = 2000;
constexpr int kLargePlaceholders = 500;
constexpr int kLargeKeys = 100;

// Run properties as Word writes them for body text set in a named font.
constexpr char kRunProperties[] =
    "<w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" w:cs=\"Times New Roman\"/>"
    "<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/><w:lang w:val=\"ru-RU\"/>";

// Eight hex digits that look random but depend on i alone, so each run builds the same markup. The
// unsigned multiplication wraps at 32 bits and the loop takes its low 24 bits, four at a time from
// the top: i = 1 gives 0x9E3779B1 and so "003779B1", while i = 0 gives "00000000".
std::string rsid(int i) {
  static const char* kHex = "0123456789ABCDEF";
  std::string s = "00";
  for (int shift = 20; shift >= 0; shift -= 4) s += kHex[(i * 2654435761u >> shift) & 15];
  return s;
}

// The text goes into the markup unescaped, so it must hold no "<" or "&". xml:space keeps the
// spaces at its ends, which the sentences split over several runs rely on.
std::string run(const std::string& text, bool bold, int i = 0) {
  return "<w:r w:rsidRPr=\"" + rsid(i) + "\"><w:rPr>" + (bold ? "<w:b/><w:bCs/>" : "") + kRunProperties +
         "</w:rPr><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// Paragraph i, with the markup Word writes around body text (revision ids,
// spacing, indents, the paragraph mark's properties, a proofing mark): every
// fourth one holds a placeholder split over three runs.
std::string large_paragraph(int i) {
  std::string p = "<w:p w14:paraId=\"" + rsid(i + 3).substr(0, 8) + "\" w14:textId=\"77777777\" w:rsidR=\"" +
                  rsid(i) + "\" w:rsidRDefault=\"" + rsid(i + 1) + "\" w:rsidP=\"" + rsid(i + 2) +
                  "\"><w:pPr><w:spacing w:after=\"120\" w:line=\"276\" w:lineRule=\"auto\"/>"
                  "<w:ind w:firstLine=\"709\"/><w:jc w:val=\"both\"/><w:rPr>" +
                  kRunProperties + "</w:rPr></w:pPr>";
  // Paragraph 48 gets field_12, and paragraph 448 gets it again, as 448 / 4 = 112 wraps at 100
  // keys.
  const std::string key = "field_" + std::to_string((i / 4) % kLargeKeys);
  if (i % 4 == 0 && i / 4 < kLargePlaceholders) {
    // The cuts fall inside the name: for field_12 the runs hold "{{ fi", "eld_" and "12 }}", the
    // middle one bold. substr(6) drops "field_", whose letters the first two runs already spell,
    // so a new key prefix must be changed here as well.
    p += run("Пункт " + std::to_string(i) + " настоящего договора: {{ fi", false, i) + run("eld_", true, i + 1) +
         run(key.substr(6) + " }} и далее обычный текст договора о порядке приёмки работ.", false, i + 2);
  } else {
    p += run("Обычный текст пункта " + std::to_string(i) + ", ", false, i) +
         "<w:proofErr w:type=\"spellStart\"/>" +
         run("который не содержит полей и остаётся без изменений при заполнении шаблона.", true, i + 1) +
         "<w:proofErr w:type=\"spellEnd\"/>" +
         run(" Стороны обязуются соблюдать условия настоящего пункта и приложений к нему.", false, i + 2);
  }
  return p + "</w:p>";
}

base::Status write_large_template(const fs::path& path) {
  constexpr char kWordNs[] = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                             "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" "
                             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
  std::string body;
  for (int i = 0; i < kLargeParagraphs; ++i) body += large_paragraph(i);
  // The ids rId1 and rId2 in the section properties must match those in
  // word/_rels/document.xml.rels below, which tie them to the header and footer parts.
  const std::string document =
      std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document ") + kWordNs +
      "><w:body>" + body +
      "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId1\"/>"
      "<w:footerReference w:type=\"default\" r:id=\"rId2\"/>"
      "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>";
  // Builds the header or the footer, depending on the root element's name. Each uses field_1, so
  // filling changes three parts of the package and not just the body.
  auto header_part = [&](const char* element, const char* text) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:") + element + " " +
           kWordNs + "><w:p>" + run(text, false) + run("{{ field_1 }}", true) + "</w:p></w:" + element + ">";
  };
  std::string picture(200 << 10, '\0');  // incompressible bytes, like a photo
  // The fixed seed makes the picture's 204800 bytes the same in every run, so figures from
  // different runs compare the same template.
  std::mt19937 random(7);
  for (char& c : picture) c = static_cast<char>(random());
  const PackageEntries entries = {
      {"[Content_Types].xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
       "<Default Extension=\"png\" ContentType=\"image/png\"/>"
       "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
       "<Override PartName=\"/word/header1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
       "<Override PartName=\"/word/footer1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/>"
       "</Types>"},
      {"_rels/.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
       "</Relationships>"},
      {"word/document.xml", document},
      {"word/_rels/document.xml.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" Target=\"header1.xml\"/>"
       "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer\" Target=\"footer1.xml\"/>"
       "</Relationships>"},
      {"word/header1.xml", header_part("hdr", "Договор № ")},
      {"word/footer1.xml", header_part("ftr", "Страница договора ")},
      {"word/media/image1.png", picture},
  };
  return write_package(path, entries);
}

// The names of the entries that filling the template with `values` changes.
base::Result<std::set<std::string>> touched_parts(const fs::path& template_path, const docx::ValueMap& values) {
  auto package = docx::read_package(template_path);
  if (!package.ok()) return base::Error(package.error().display());
  // Only success is checked here, because the changes are asked of the package itself; changed()
  // therefore has to come after this call.
  auto filled = docx::fill_package(*package, values);
  if (!filled.ok()) return base::Error(filled.error().display());
  std::set<std::string> touched;
  for (size_t i = 0; i < package->size(); ++i) {
    if (package->changed(i)) touched.insert(package->name(i));
  }
  return touched;
}

// The keys run from field_0 to field_99, the same range that large_paragraph wraps its numbers
// into; both follow kLargeKeys.
docx::ValueMap large_values() {
  docx::ValueMap values;
  for (int i = 0; i < kLargeKeys; ++i) values["field_" + std::to_string(i)] = "значение № " + std::to_string(i);
  return values;
}

}  // namespace

// Expects at least one run, or the medians would have no figures to work on.
base::Status fill(const std::string& label, const fs::path& template_path, const docx::ValueMap& values,
                  int runs) {
  WorkDir work("fill");
  // Done once before any timing, so this extra fill adds nothing to the measured times.
  auto touched = touched_parts(template_path, values);
  if (!touched.ok()) return base::Error(touched.error());
  FillFloor floor;
  TouchedFloor touched_floor(std::move(touched).value());
  std::vector<double> ms, floor_ms, touched_ms;
  size_t warnings = 0;
  uint64_t unpacked = 0;
  uint64_t before_kib = 0, peak_kib = 0;
  // Returns the milliseconds one call takes. The steady clock never goes back, so a change of the
  // system time cannot spoil a figure.
  auto time = [](auto&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  // The three are measured in turn, a third of the runs at a time, so a
  // change in the machine's load weighs on each alike. The peak memory is
  // that of the first third of the fills.
  for (int round = 0; round < kRounds; ++round) {
    // Splits the runs without losing any to rounding: 500 become 0 to 166, 166 to 333 and 333 to
    // 500, each end excluded. The last bound is always `runs` itself.
    const int first = runs * round / kRounds, last = runs * (round + 1) / kRounds;
    if (round == 0) {
      // The reset comes just before the fills, so that the peak leaves out what building the
      // templates and the trial fill needed.
      reset_peak_memory();
      before_kib = current_memory_kib();
    }
    for (int i = first; i < last; ++i) {
      const fs::path out = work.path() / ("out" + std::to_string(i) + ".docx");
      // Declared outside the timed call so that checking the result and releasing it are not
      // counted.
      base::Result<std::vector<std::string>, docx::DocxError> result = std::vector<std::string>();
      ms.push_back(time([&] { result = docx::render_docx(template_path, out, values); }));
      if (!result.ok()) return base::Error(result.error().display());
      warnings = result->size();
      // Removed after the timing, so deletion costs the figure nothing and at most one output lies
      // on the disk at a time.
      fs::remove(out);
    }
    // Read before the floors run, or their memory would count as the fill's.
    if (round == 0) peak_kib = peak_memory_kib();
    for (int i = first; i < last; ++i) {
      base::Result<uint64_t> size = uint64_t{0};
      floor_ms.push_back(time([&] { size = floor.run(template_path); }));
      if (!size.ok()) return base::Error(size.error());
      unpacked = *size;
    }
    for (int i = first; i < last; ++i) {
      const fs::path out = work.path() / ("floor" + std::to_string(i) + ".docx");
      base::Status st;
      touched_ms.push_back(time([&] { st = touched_floor.run(template_path, out); }));
      if (!st.ok()) return st;
      fs::remove(out);
    }
  }
  const double peak_mib = static_cast<double>(peak_kib) / 1024;
  // Both figures are unsigned, so a peak below the starting value must give 0 here instead of
  // wrapping to a huge number.
  const double added_mib = static_cast<double>(peak_kib > before_kib ? peak_kib - before_kib : 0) / 1024;
  const double unpacked_mib = static_cast<double>(unpacked) / (1 << 20);
  // The limit is four times the unpacked size plus 8 MiB, so 10 MiB unpacked gives 48 MiB. It is
  // printed for the reader to compare and fails nothing. The empty string fills the label's column
  // on the second line to keep both lines aligned.
  std::printf("fill %-32s %4d runs  median %8.3f ms/doc  floor %8.3f ms  ratio %5.2f  "
              "touched-parts floor %8.3f ms  ratio %5.2f\n"
              "     %-32s peak memory %6.1f MiB, %5.1f MiB over the start (limit %5.1f MiB)  warnings %zu\n",
              label.c_str(), runs, median(ms), median(floor_ms), median(ms) / median(floor_ms), median(touched_ms),
              median(ms) / median(touched_ms), "", peak_mib, added_mib, 4 * unpacked_mib + 8, warnings);
  return {};
}

base::Status fill_command(const fs::path& template_path, const fs::path& values_path, int runs) {
  std::ifstream in(values_path);
  if (!in) return base::Error("cannot open " + values_path.string());
  // With exceptions turned off, malformed JSON yields a discarded value, which is no object, so
  // the check below catches it together with arrays and bare values.
  const auto json = nlohmann::json::parse(in, nullptr, false);
  if (!json.is_object()) return base::Error(values_path.string() + " is not a JSON object");
  docx::ValueMap values;
  for (const auto& [key, value] : json.items()) {
    // Strings go in without their quotes, and other values as their JSON text: 5 becomes "5", true
    // becomes "true", and a nested object its compact JSON.
    values[key] = value.is_string() ? value.get<std::string>() : value.dump();
  }
  return fill(template_path.filename().string(), template_path, values, runs);
}

// A quick pass makes three runs, one for each round. The full counts fall as the documents grow,
// from 500 to 60. The folder with the templates lives until the function returns, on an error as
// well.
base::Status fill_cases(bool quick) {
  WorkDir work("templates");
  const fs::path sample = work.path() / "sample.docx";
  if (auto st = demo::create_sample_template(sample); !st.ok()) return st;
  if (auto st = fill("sample template (17 values)", sample, sample_values(), quick ? 3 : 500); !st.ok()) {
    return st;
  }
  const fs::path word_like = work.path() / "word_like.docx";
  if (auto st = write_word_like_template(word_like); !st.ok()) return st;
  if (auto st = fill("Word-like document (30 values)", word_like, word_like_values(), quick ? 3 : 300);
      !st.ok()) {
    return st;
  }
  const fs::path large = work.path() / "large.docx";
  if (auto st = write_large_template(large); !st.ok()) return st;
  return fill("large template (2000 paras)", large, large_values(), quick ? 3 : 60);
}

}  // namespace bench
