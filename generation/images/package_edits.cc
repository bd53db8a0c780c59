/*
 * Edits package XML as text with regular expressions, so whatever lies outside an edit keeps its
 * bytes. The functions that pick a free name or id look only at the package or text they are given
 * and reserve nothing. A caller adding several pictures must therefore store each new part or
 * relationship before asking for the next, or it can get the same answer twice.
 */
#include "generation/images/package_edits.h"

#include <re2/re2.h>

#include <set>

#include "base/unicode_regex.h"
#include "base/utf8.h"
#include "generation/images/placeholder_regexes.h"

namespace image_placeholders {
namespace {

std::string_view rtrim_ascii_space(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

bool ascii_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

}  // namespace

std::string set_attr(std::string_view tag, std::string_view name, std::string_view value) {
  // Compiled on each call because the pattern depends on the name, which is quoted so that its
  // punctuation matches literally.
  const std::unique_ptr<re2::RE2> re = compile_constant(
      "(\\b" + re2::RE2::QuoteMeta(re2::StringPiece(name.data(), name.size())) +
          "\\s*=\\s*)(?:\"[^\"]*\"|'[^']*')",
      "set attr regex");
  re2::StringPiece input(tag.data(), tag.size());
  re2::StringPiece m[2];
  if (re->Match(input, 0, tag.size(), re2::RE2::UNANCHORED, m, 2)) {
    // The matches point into tag itself, so subtracting pointers gives offsets.
    const size_t begin = static_cast<size_t>(m[0].data() - tag.data());
    std::string out(tag.substr(0, begin));
    // Group 1 is the name, the equals sign and the spaces around it, kept as written; only the
    // quoted value changes.
    out.append(m[1].data(), m[1].size());
    out += '"';
    out += value;
    out += '"';
    out += tag.substr(begin + m[0].size());
    return out;
  }
  // For <a/> the cut is 2, so the attribute goes before the slash: <a name="value"/>.
  const size_t cut = rtrim_ascii_space(tag).ends_with("/>") ? 2 : 1;
  const size_t at = tag.size() >= cut ? tag.size() - cut : 0;
  std::string out(tag.substr(0, at));
  out += ' ';
  out += name;
  out += "=\"";
  out += value;
  out += '"';
  out += tag.substr(at);
  return out;
}

std::string unique_part(const Package& package, std::string_view name) {
  if (!package.contains(name)) return std::string(name);
  const size_t dot = name.rfind('.');
  const bool has_ext = dot != std::string_view::npos && dot + 1 < name.size();
  // A trailing dot is no extension: photo. becomes photo_2, while photo.png becomes photo_2.png.
  const std::string_view stem = has_ext ? name.substr(0, dot) : (dot + 1 == name.size() ? name.substr(0, dot) : name);
  const std::string_view ext = has_ext ? name.substr(dot + 1) : std::string_view();
  for (size_t n = 2;; ++n) {
    std::string candidate = std::string(stem) + "_" + std::to_string(n);
    if (has_ext) candidate += "." + std::string(ext);
    if (!package.contains(candidate)) return candidate;
  }
}

// For word/media/a.jpg the result is media/a.jpg, relative to the word folder, or
// /word/media/a.jpg when the old target began with a slash.
std::string target_for_part(std::string_view part, std::string_view old_target) {
  if (!old_target.empty() && old_target.front() == '/') {
    std::string out = "/" + std::string(part);
    for (char& c : out) {
      if (c == '\\') c = '/';
    }
    return out;
  }
  if (part.starts_with("word/")) return std::string(part.substr(5));
  return std::string(part);
}

void ensure_content_types(Package& package, const std::vector<std::string>& new_parts) {
  auto types = entry_content(package, "[Content_Types].xml");
  // Content types that are missing, unreadable or not UTF-8 leave the package as it is, and the
  // caller is not told.
  if (!types.ok() || !types->has_value() || !base::is_valid_utf8(**types)) return;
  static const std::unique_ptr<re2::RE2> declared =
      compile_constant(R"re(\bExtension\s*=\s*"jpg")re", "content type regex");
  std::string text = std::move(**types);
  bool changed = false;
  for (const std::string& part : new_parts) {
    const size_t dot = part.rfind('.');
    if (dot == std::string::npos || dot + 1 == part.size()) continue;
    std::string ext = part.substr(dot + 1);
    for (char& c : ext) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (ext != "jpg" && ext != "jpeg") continue;
    // Looks at the text as edited so far, so several new JPEG parts add one declaration between
    // them.
    if (re2::RE2::PartialMatch(text, *declared)) continue;
    const size_t end = text.rfind("</Types>");
    if (end == std::string::npos) continue;
    text.insert(end, R"(<Default Extension="jpg" ContentType="image/jpeg"/>)");
    changed = true;
  }
  // The entry is written back only after a change, so otherwise its bytes stay as they were.
  if (changed) package.put("[Content_Types].xml", std::move(text));
}

std::string safe_name(std::string_view key) {
  std::string mapped;
  for (size_t i = 0; i < key.size();) {
    const unsigned char c = static_cast<unsigned char>(key[i]);
    if (c < 0x80) {
      // Slashes and spaces become underscores too, so a key cannot add a folder to the part's
      // path.
      mapped += ascii_name_char(key[i]) ? key[i] : '_';
      ++i;
      continue;
    }
    // One "_" per character: skip the continuation bytes of its sequence.
    mapped += '_';
    ++i;
    while (i < key.size() && (static_cast<unsigned char>(key[i]) & 0xC0) == 0x80) ++i;
  }
  // Trimming follows the mapping, so replaced characters at the ends vanish as well: "(a b)" maps
  // to "_a_b_" and gives "a_b". Underscores and dots inside stay.
  const size_t first = mapped.find_first_not_of("_.");
  if (first == std::string::npos) return "photo";
  const size_t last = mapped.find_last_not_of("_.");
  return mapped.substr(first, last - first + 1);
}

std::string next_rid(std::string_view rels) {
  const std::unique_ptr<re2::RE2> re = compile_constant(R"re(\bId\s*=\s*"([^"]+)")re", "rel id");
  std::set<std::string> used;
  re2::StringPiece input(rels.data(), rels.size());
  re2::StringPiece m[2];
  size_t pos = 0;
  // A match always takes in at least the attribute's name and quotes, so pos moves forward each
  // time and the loop ends.
  while (pos < rels.size() && re->Match(input, pos, rels.size(), re2::RE2::UNANCHORED, m, 2)) {
    used.emplace(m[1].data(), m[1].size());
    pos = static_cast<size_t>(m[0].data() + m[0].size() - rels.data());
  }
  // Gaps are filled first: with rIdBlanko1 and rIdBlanko3 in use, the answer is rIdBlanko2. The
  // used set is finite, so a free number is always reached.
  for (size_t n = 1;; ++n) {
    std::string id = "rIdBlanko" + std::to_string(n);
    if (!used.count(id)) return id;
  }
}

}  // namespace image_placeholders
