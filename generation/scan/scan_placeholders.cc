#include "generation/scan/scan_placeholders.h"

#include <re2/re2.h>

#include <cstdlib>
#include <memory>

#include "base/trim.h"
#include "base/unicode_regex.h"
#include "base/utf8.h"
#include "generation/docx/render_text.h"
#include "generation/images/image_keys.h"
#include "zip/read_file.h"
#include "zip/zip_reader.h"

namespace docx {
namespace {

std::unique_ptr<re2::RE2> compile(const char* pattern) {
  auto re = base::compile_regex(pattern);
  if (!re.ok()) std::abort();  // a constant expression
  return std::move(re).value();
}

base::Err<DocxError> fail(std::string lead_in, const std::string& detail) {
  return base::Err<DocxError>{DocxError{std::move(lead_in) + detail}};
}

// Every match of group 1 of `re` in `text` (group 0 when there is none).
std::vector<std::string_view> matches(std::string_view text, const re2::RE2& re, int group) {
  std::vector<std::string_view> found;
  re2::StringPiece input(text.data(), text.size());
  re2::StringPiece m[4];
  size_t pos = 0;
  while (pos < text.size() && re.Match(input, pos, text.size(), re2::RE2::UNANCHORED, m, group + 1)) {
    found.emplace_back(m[group].data(), m[group].size());
    const size_t end = static_cast<size_t>(m[0].data() + m[0].size() - text.data());
    pos = end > pos ? end : pos + 1;
  }
  return found;
}

}  // namespace

std::vector<std::string> part_texts(std::string_view part) {
  const auto paragraph = compile("(?s)<w:p\\b[^>]*>.*?</w:p>");
  // The opening tag may not end in "/>": an empty element holds no text.
  const auto text_element = compile("(?s)(<w:t\\b(?:[^>]*[^>/])?>)(.*?)(</w:t>)");
  std::vector<std::string> texts;
  for (std::string_view span : matches(part, *paragraph, 0)) {
    std::string joined;
    for (std::string_view text : matches(span, *text_element, 2)) joined.append(text);
    if (!joined.empty()) texts.push_back(std::move(joined));
  }
  if (texts.empty()) texts.emplace_back(part);
  return texts;
}

base::Result<std::set<std::string>, DocxError> scan_placeholders(const std::filesystem::path& path) {
  auto bytes = zip::read_file(path);
  if (!bytes.ok()) return fail("Не удалось открыть " + path.string() + ": ", bytes.error());
  auto reader = zip::ZipReader::open(*bytes);
  if (!reader.ok()) return fail("Не удалось прочитать DOCX: ", reader.error());

  const auto placeholder = compile(placeholder_pattern());
  std::set<std::string> keys;
  for (size_t i = 0; i < reader->entries().size(); ++i) {
    const zip::ZipEntry& entry = reader->entries()[i];
    auto data = reader->open_entry(i);
    if (!data.ok()) return fail("Ошибка ZIP: ", data.error());
    if (entry.is_directory() || !entry.name.starts_with("word/") || !entry.name.ends_with(".xml")) {
      continue;
    }
    auto content = reader->read(i, *data);
    if (!content.ok()) return fail("Ошибка чтения XML: ", content.error());
    if (!base::is_valid_utf8(*content)) {
      return fail("Ошибка чтения XML: ", "данные не в кодировке UTF-8");
    }
    for (const std::string& text : part_texts(*content)) {
      for (std::string_view key : matches(text, *placeholder, 1)) keys.insert(base::trim(key));
    }
  }
  for (const std::string& key : image_placeholders::find_image_keys(path)) keys.insert(key);
  return keys;
}

}  // namespace docx
