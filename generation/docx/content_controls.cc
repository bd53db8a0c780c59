/*
 * Replaces Word content controls whose tag is a usable key with ordinary markup holding {{ key }}.
 * Each part that mentions a control is parsed into a tree, its elements get a level saying what
 * kind of markup may stand in their place, and the replacements are spliced into the original
 * text, which is otherwise copied as it was. Changes stay in the package in memory until the
 * template is saved in two steps: prepare_template writes a working file beside it, and commit
 * puts that file in the template's place. A PreparedTemplate dropped before commit deletes its
 * working file.
 */
#include "generation/docx/content_controls.h"

#include <algorithm>
#include <system_error>

#include <re2/re2.h>

#include "base/replace_file.h"
#include "base/system_error_text.h"
#include "base/trim.h"
#include "base/utf8.h"
#include "generation/docx/file_moves.h"
#include "generation/docx/xml_escape.h"
#include "generation/docx/xml_tree.h"
#include "generation/docx/package_file.h"
#include "generation/docx/temp_package.h"

namespace docx {
namespace {

// What the children of an element are, as far as a content control cares.
enum class Level { kUnknown, kInline, kBlock, kRow, kCell };

// The level of the children of an element named `name` whose own level is
// `level`.
Level children_level(std::string_view name, Level level) {
  static constexpr std::string_view kBlock[] = {"w:body", "w:tc", "w:hdr", "w:ftr",
                                                "w:footnote", "w:endnote", "w:comment",
                                                "w:txbxContent", "w:docPartBody"};
  static constexpr std::string_view kInline[] = {"w:p", "w:hyperlink", "w:smartTag",
                                                 "w:fldSimple", "w:dir", "w:bdo"};
  // Containers that hold whatever their parent holds. Deleted text is left
  // out: a run there would need deleted-text markup.
  static constexpr std::string_view kSame[] = {"w:sdt", "w:sdtContent", "w:customXml",
                                               "w:ins", "w:moveTo"};
  auto in = [&](const auto& list) {
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
  };
  if (in(kBlock)) return Level::kBlock;
  if (in(kInline)) return Level::kInline;
  if (name == "w:tbl") return Level::kRow;
  if (name == "w:tr") return Level::kCell;
  // A control in w:body is kBlock, and so are its w:sdtContent and a control nested there. An
  // unlisted name gives kUnknown instead, and controls below it are left alone until a listed
  // container sets the level again, as w:txbxContent inside a drawing does.
  if (in(kSame)) return level;
  return Level::kUnknown;
}

// ASCII only: client_1 passes, while 1st, my key and Cyrillic names don't. A control with such a
// tag stays as it is.
bool is_key(std::string_view key) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (key.empty() || !letter(key[0])) return false;
  return std::all_of(key.begin(), key.end(),
                     [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

// The text to look for must not be empty, or the search would never advance. Inserted text isn't
// searched again.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  size_t pos = 0;
  for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, pos)) {
    out.append(text.substr(pos, at - pos));
    out.append(to);
    pos = at + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

class PartConverter {
 public:
  explicit PartConverter(const XmlTree& tree) : tree_(tree), levels_(tree.elements().size()) {
    const auto& elements = tree.elements();
    // One pass is enough because a parent comes before its children in elements(), so its level is
    // already set.
    for (size_t i = 0; i < elements.size(); ++i) {
      const int parent = elements[i].parent;
      levels_[i] = parent < 0 ? Level::kUnknown
                              : children_level(elements[static_cast<size_t>(parent)].name,
                                               levels_[static_cast<size_t>(parent)]);
    }
  }

  ConvertedPart convert() {
    ConvertedPart out;
    const std::string_view text = tree_.text();
    size_t copied = 0;
    const auto& elements = tree_.elements();
    for (size_t i = 0; i < elements.size(); ++i) {
      const XmlElement& e = elements[i];
      // copied is the end of the source text already dealt with, so a control that starts before
      // it lies inside a replaced one and goes with it. If the outer control was kept, the inner
      // one is still considered.
      if (e.name != "w:sdt" || e.start < copied) continue;
      std::string key = control_key(static_cast<int>(i));
      if (!is_key(key)) continue;
      std::optional<std::string> replacement = replace(static_cast<int>(i), key);
      if (!replacement) continue;
      out.text.append(text.substr(copied, e.start - copied));
      out.text += *replacement;
      copied = e.end;
      out.keys.push_back(std::move(key));
    }
    out.text.append(text.substr(copied));
    return out;
  }

 private:
  // Accepts the -1 of a failed find and gives an empty view, so lookups can be chained without a
  // check.
  std::string_view source(int index) const {
    return index < 0 ? std::string_view() : tree_.source(tree_.elements()[static_cast<size_t>(index)]);
  }

  // The trimmed, decoded tag of the control's own properties, or "".
  std::string control_key(int sdt) const {
    const int properties = tree_.find(sdt, "w:sdtPr", true);
    if (properties < 0) return {};
    const std::string_view props = source(properties);
    static const re2::RE2 tag_pattern(R"re(<w:tag[^>]*w:val="([^"]*)")re");
    std::string raw;
    if (!re2::RE2::PartialMatch(re2::StringPiece(props.data(), props.size()), tag_pattern, &raw)) {
      return {};
    }
    raw = replace_all(raw, "&lt;", "<");
    raw = replace_all(raw, "&gt;", ">");
    raw = replace_all(raw, "&quot;", "\"");
    raw = replace_all(raw, "&apos;", "'");
    // Must come last: &amp;lt; stands for the text &lt; and would become < if the ampersand were
    // decoded first.
    raw = replace_all(raw, "&amp;", "&");
    return base::trim(raw);
  }

  // The run carrying the placeholder, formatted like the first run in
  // `within` (else like the control's own run properties).
  std::string run(int within, int sdt, const std::string& key) const {
    std::string_view properties;
    const int first_run = within < 0 ? -1 : tree_.find(within, "w:r", false);
    if (first_run >= 0) properties = source(tree_.find(first_run, "w:rPr", true));
    // Also reached when the first run exists but has no w:rPr. With neither source the run is
    // written without properties.
    if (properties.empty()) {
      const int sdt_properties = tree_.find(sdt, "w:sdtPr", true);
      if (sdt_properties >= 0) properties = source(tree_.find(sdt_properties, "w:rPr", true));
    }
    return "<w:r>" + std::string(properties) + "<w:t xml:space=\"preserve\">{{ " +
           xml_escape(key) + " }}</w:t></w:r>";
  }

  // Content of several paragraphs becomes one, with the first one's w:pPr. Passing that paragraph
  // on to run() makes the run formatting come from it too, and not from a run elsewhere in the
  // content.
  std::string paragraph(int within, int sdt, const std::string& key) const {
    const int first = within < 0 ? -1 : tree_.find(within, "w:p", false);
    const std::string_view properties = first < 0 ? "" : source(tree_.find(first, "w:pPr", true));
    return "<w:p>" + std::string(properties) + run(first < 0 ? within : first, sdt, key) + "</w:p>";
  }

  std::optional<std::string> replace(int sdt, const std::string& key) const {
    const int content = tree_.find(sdt, "w:sdtContent", true);
    switch (levels_[static_cast<size_t>(sdt)]) {
      case Level::kInline:
        return run(content, sdt, key);
      case Level::kBlock:
        return paragraph(content, sdt, key);
      case Level::kCell: {
        if (content < 0) return std::nullopt;
        int cell = -1;
        int cells = 0;
        // Counts direct children only, so cells of a table nested inside the cell don't matter.
        // The control becomes one cell, so with any other count the number of cells in the row
        // would change.
        for (int child = tree_.elements()[static_cast<size_t>(content)].first_child; child >= 0;
             child = tree_.elements()[static_cast<size_t>(child)].next_sibling) {
          if (tree_.elements()[static_cast<size_t>(child)].name == "w:tc") {
            cell = child;
            ++cells;
          }
        }
        if (cells != 1) return std::nullopt;
        return "<w:tc>" + std::string(source(tree_.find(cell, "w:tcPr", true))) +
               paragraph(cell, sdt, key) + "</w:tc>";
      }
      // A control around rows would need a whole row in its place, and at an unknown level no
      // replacement is known to fit, so convert() keeps the control.
      case Level::kRow:
      case Level::kUnknown:
        return std::nullopt;
    }
    return std::nullopt;
  }

  const XmlTree& tree_;
  std::vector<Level> levels_;
};

}  // namespace

ConvertedPart convert_part_controls(std::string_view part) {
  std::optional<XmlTree> tree = XmlTree::parse(part);
  if (!tree) return {std::string(part), {}};
  ConvertedPart converted = PartConverter(*tree).convert();
  // Empty keys tell the caller that nothing changed. The result is parsed again, and if splicing
  // broke the markup the original part is kept.
  if (converted.keys.empty() || !XmlTree::parse(converted.text)) return {std::string(part), {}};
  return converted;
}

base::Result<std::vector<std::string>, DocxError> convert_package_controls(zip::Package& package) {
  std::vector<std::string> keys;
  std::string buffer;  // one for every part, grown to the largest
  for (size_t i = 0; i < package.size(); ++i) {
    // Comes before the filter, so a bad entry of another kind, such as a picture, stops the
    // conversion too.
    if (auto st = package.check(i); !st.ok()) return docx_fail("Ошибка ZIP: ", st.error());
    const std::string& name = package.name(i);
    if (package.is_directory(i) || !name.starts_with("word/") || !name.ends_with(".xml")) continue;
    auto content = package.read(i, buffer);
    if (!content.ok()) return docx_fail("Ошибка чтения ZIP: ", content.error());
    // The substring test spares parts without controls the cost of a parse. A part that isn't
    // UTF-8 is passed over here, not reported.
    if (!part_contains(*content, "w:sdt") || !base::is_valid_utf8(*content)) continue;
    ConvertedPart converted = convert_part_controls(*content);
    if (converted.keys.empty()) continue;
    keys.insert(keys.end(), converted.keys.begin(), converted.keys.end());
    package.put(name, std::move(converted.text));
  }
  std::sort(keys.begin(), keys.end());
  // unique() drops only neighbours, so it needs the sort; a key used in both the body and a footer
  // is then listed once.
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

base::Result<std::vector<std::string>, DocxError> convert_content_controls(
    const std::filesystem::path& path) {
  auto package = read_package(path);
  if (!package.ok()) return base::Err<DocxError>{std::move(package).error()};
  auto keys = convert_package_controls(*package);
  // With no control converted the file isn't written at all.
  if (!keys.ok() || keys->empty()) return keys;
  if (auto st = replace_template(*package, path); !st.ok()) return base::Err<DocxError>{st.error()};
  return keys;
}

PreparedTemplate::PreparedTemplate(PreparedTemplate&& other) noexcept
    : temp_(std::move(other.temp_)), target_(std::move(other.target_)) {
  // A moved-from path has no promised value; if it kept the name, the old object's destructor
  // would delete the file that now belongs to this one.
  other.temp_.clear();
}

PreparedTemplate::~PreparedTemplate() {
  if (temp_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(temp_, ignored);
}

base::Result<void, DocxError> PreparedTemplate::commit() {
  // When the rename fails the converted package stays beside the template.
  const std::filesystem::path temp = std::move(temp_);
  // Emptied before the rename, so the destructor has nothing to remove whatever the outcome.
  temp_.clear();
  if (auto st = base::replace_file_with(target_, temp); !st.ok()) {
    return docx_fail("Не удалось заменить шаблон: ", base::system_error_text(st.error()));
  }
  return {};
}

base::Result<PreparedTemplate, DocxError> prepare_template(const zip::Package& package,
                                                           const std::filesystem::path& path) {
  PreparedTemplate prepared;
  prepared.target_ = link_target(path);
  // A template the user may not change is not replaced behind its back by
  // a rename, which only asks for the folder's permission.
  if (auto st = check_writable(prepared.target_); !st.ok()) {
    return docx_fail("Не удалось заменить шаблон: ", st.error());
  }
  // The working file goes into the target's own folder, so commit() doesn't have to move it
  // between folders. temp_ is set before writing, so a half-written file is removed when the error
  // return destroys prepared.
  prepared.temp_ = working_file_path(prepared.target_.parent_path(), kConversionPrefix);
  if (auto st = write_package(package, prepared.temp_, "Не удалось создать временный файл: "); !st.ok()) {
    return base::Err<DocxError>{st.error()};
  }
  return prepared;
}

base::Result<void, DocxError> replace_template(const zip::Package& package, const std::filesystem::path& path) {
  auto prepared = prepare_template(package, path);
  if (!prepared.ok()) return base::Err<DocxError>{prepared.error()};
  return prepared->commit();
}

}  // namespace docx
