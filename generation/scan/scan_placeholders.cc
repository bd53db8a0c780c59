#include "generation/scan/scan_placeholders.h"

#include <re2/re2.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "base/trim.h"
#include "base/unicode_regex.h"
#include "base/utf8.h"
#include "base/work_count.h"
#include "generation/docx/render_text.h"
#include "generation/images/image_keys.h"
#include "generation/docx/package_file.h"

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
    base::count_work(end - pos);
    pos = end > pos ? end : pos + 1;
  }
  base::count_work(text.size() - std::min(pos, text.size()));
  return found;
}

}  // namespace

namespace {

// The joined texts of the paragraphs of `part` that have text.
std::vector<std::string> paragraph_texts(std::string_view part) {
  const auto paragraph = compile("(?s)<w:p\\b[^>]*>.*?</w:p>");
  // The opening tag may not end in "/>": an empty element holds no text.
  const auto text_element = compile("(?s)(<w:t\\b(?:[^>]*[^>/])?>)(.*?)(</w:t>)");
  std::vector<std::string> texts;
  for (std::string_view span : matches(part, *paragraph, 0)) {
    std::string joined;
    for (std::string_view text : matches(span, *text_element, 2)) joined.append(text);
    if (!joined.empty()) texts.push_back(std::move(joined));
  }
  return texts;
}

}  // namespace

std::vector<std::string> part_texts(std::string_view part) {
  std::vector<std::string> texts = paragraph_texts(part);
  if (texts.empty()) texts.emplace_back(part);
  return texts;
}

base::Result<std::set<std::string>, DocxError> scan_package(const zip::Package& package) {
  const auto placeholder = compile(placeholder_pattern());
  std::set<std::string> keys;
  auto add_keys = [&](std::string_view text) {
    for (std::string_view key : matches(text, *placeholder, 1)) keys.insert(base::trim(key));
  };
  std::string buffer;  // one for every part, grown to the largest
  for (size_t i = 0; i < package.size(); ++i) {
    if (auto st = package.check(i); !st.ok()) return fail("Ошибка ZIP: ", st.error());
    const std::string& name = package.name(i);
    if (package.is_directory(i) || !name.starts_with("word/") || !name.ends_with(".xml")) continue;
    auto content = package.read(i, buffer);
    if (!content.ok()) return fail("Ошибка чтения XML: ", content.error());
    if (!is_utf8_part(*content)) return fail("Ошибка чтения XML: ", "данные не в кодировке UTF-8");
    // Without a "{" no placeholder can be formed.
    if (content->find('{') == std::string_view::npos) continue;
    const std::vector<std::string> texts = paragraph_texts(*content);
    if (texts.empty()) add_keys(*content);  // the whole part, markup included
    for (const std::string& text : texts) add_keys(text);
  }
  // Picture keys never fail the scan.
  if (auto pictures = image_placeholders::find_package_image_keys(package); pictures.ok()) {
    keys.insert(pictures->begin(), pictures->end());
  }
  return keys;
}

base::Result<std::set<std::string>, DocxError> scan_placeholders(const std::filesystem::path& path) {
  auto package = read_package(path);
  if (!package.ok()) return base::Err<DocxError>{std::move(package).error()};
  return scan_package(*package);
}

}  // namespace docx
