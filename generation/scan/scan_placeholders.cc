/*
 * Gathers placeholder keys part by part: each XML part goes first to the paragraph search, and its
 * whole text is searched only when that search reports no paragraph text. The file entry reads the
 * package and hands it to the package entry, which merges the parts' keys and then the picture
 * keys into one set. That set drops the repeats that the lists of single parts keep.
 */
#include "generation/scan/scan_placeholders.h"

#include "base/utf8.h"
#include "generation/docx/fill_part.h"
#include "generation/docx/package_file.h"
#include "generation/docx/render_text.h"
#include "generation/images/image_keys.h"

namespace docx {
namespace {

base::Err<DocxError> fail(std::string lead_in, const std::string& detail) {
  return base::Err<DocxError>{DocxError{std::move(lead_in) + detail}};
}

// Appends the keys of every placeholder of `text`.
void whole_text_keys(std::string_view text, std::vector<std::string>& keys) {
  size_t from = 0;
  // Searching resumes where the last match ended, so "{{ a }}{{ b }}" gives a, then b.
  while (const std::optional<PlaceholderMatch> m = find_placeholder(text, from)) {
    keys.push_back(placeholder_key(m->raw_key));
    from = m->end;
  }
}

}  // namespace

std::vector<std::string> part_keys(std::string_view part) {
  PartKeys found = placeholder_keys(part);
  if (found.paragraph_text) return std::move(found.keys);
  std::vector<std::string> keys;
  whole_text_keys(part, keys);
  return keys;
}

base::Result<std::set<std::string>, DocxError> scan_package(const zip::Package& package) {
  std::set<std::string> keys;
  std::string buffer;  // one for every part, grown to the largest
  for (size_t i = 0; i < package.size(); ++i) {
    // The check runs before the name filter, so a damaged entry outside "word/" also fails the
    // scan.
    if (auto st = package.check(i); !st.ok()) return fail("Ошибка ZIP: ", st.error());
    const std::string& name = package.name(i);
    if (package.is_directory(i) || !name.starts_with("word/") || !name.ends_with(".xml")) continue;
    auto content = package.read(i, buffer);
    if (!content.ok()) return fail("Ошибка чтения XML: ", content.error());
    if (!base::is_valid_utf8(*content)) return fail("Ошибка чтения XML: ", "данные не в кодировке UTF-8");
    // Without a "{" no placeholder can be formed.
    if (content->find('{') == std::string_view::npos) continue;
    for (std::string& key : part_keys(*content)) keys.insert(std::move(key));
  }
  // Picture keys never fail the scan.
  if (auto pictures = image_placeholders::find_package_image_keys(package); pictures.ok()) {
    // A key used both in text and behind a picture stays in the set once.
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
