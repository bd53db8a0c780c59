#include "generation/images/discovery.h"

#include <charconv>
#include <optional>

#include "base/case_map.h"
#include "base/html_entities.h"
#include "base/trim.h"
#include "base/work_count.h"
#include "core/paths.h"
#include "generation/images/placeholder_regexes.h"

namespace image_placeholders {
namespace {

constexpr std::string_view kImageRelType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

std::string_view view(const re2::StringPiece& p) { return {p.data(), p.size()}; }

struct Span {
  size_t begin;
  size_t end;
};

// Every match of `re` in `text`, as offsets, left to right.
std::vector<Span> all_matches(const re2::RE2& re, std::string_view text) {
  std::vector<Span> spans;
  re2::StringPiece input(text.data(), text.size());
  re2::StringPiece m;
  size_t pos = 0;
  while (pos <= text.size() && re.Match(input, pos, text.size(), re2::RE2::UNANCHORED, &m, 1)) {
    const size_t begin = static_cast<size_t>(m.data() - text.data());
    spans.push_back({begin, begin + m.size()});
    base::count_work(begin + m.size() - pos);
    pos = begin + std::max<size_t>(m.size(), 1);
  }
  base::count_work(text.size() - std::min(pos, text.size()));
  return spans;
}

// A signed decimal of 64 bits: an optional sign and ASCII digits only.
int64_t parse_emu(const Attributes& a, const char* name) {
  const auto it = a.find(name);
  if (it == a.end()) return 0;
  std::string_view s = it->second;
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return 0;
  uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  if (ec != std::errc() || end != s.data() + s.size()) return 0;
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  if (magnitude > limit) return 0;
  return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

// The wp:extent nearest a docPr tag [begin, end): the last one that starts
// before it or the first one that starts after it, whichever is closer, a
// tie going to the one before; one that starts inside the tag is ignored.
// The tags are asked for in document order, so the walk over the extents
// moves forward only and reads each once for the whole document.
class NearestExtent {
 public:
  explicit NearestExtent(std::string_view document) : document_(document) {}

  std::optional<Span> near(Span docpr) {
    if (!found_) {  // found on first need
      extents_ = all_matches(extent_re(), document_);
      found_ = true;
    }
    const std::vector<Span>& extents = extents_;
    const size_t walked_from = next_;
    while (next_ < extents.size() && extents[next_].begin < docpr.begin) ++next_;
    std::optional<Span> before;
    if (next_ > 0) before = extents[next_ - 1];
    size_t after_index = next_;
    while (after_index < extents.size() && extents[after_index].begin < docpr.end) ++after_index;
    base::count_work(after_index - walked_from + 1);
    std::optional<Span> after;
    if (after_index < extents.size()) after = extents[after_index];
    if (before && after) {
      // The end of a match before the tag may lie inside it; distances are signed.
      const auto before_distance = static_cast<int64_t>(docpr.begin) - static_cast<int64_t>(before->end);
      const auto after_distance = static_cast<int64_t>(after->begin) - static_cast<int64_t>(docpr.end);
      return after_distance < before_distance ? after : before;
    }
    return before ? before : after;
  }

 private:
  std::string_view document_;
  bool found_ = false;
  std::vector<Span> extents_;
  size_t next_ = 0;  // the first extent that starts at or after the last tag asked for
};

// The end of the blip element whose start tag ends at a given offset: just
// past the first "</a:blip>" after it. Blips are asked for in document
// order, so one search that found an end tag (or found none) answers every
// blip that starts before it, and the document is read once.
class BlipEnds {
 public:
  explicit BlipEnds(std::string_view document) : document_(document) {}

  std::optional<size_t> after(size_t from) {
    if (searched_ == kUnset || from < searched_ || (found_ != std::string_view::npos && from > found_)) {
      searched_ = from;
      found_ = document_.find(kClose, from);
      base::count_work((found_ == std::string_view::npos ? document_.size() : found_ + kClose.size()) - from);
    }
    if (found_ == std::string_view::npos) return std::nullopt;
    return found_ + kClose.size();
  }

 private:
  static constexpr std::string_view kClose = "</a:blip>";
  static constexpr size_t kUnset = static_cast<size_t>(-1);
  std::string_view document_;
  size_t searched_ = kUnset;  // where the last search began
  size_t found_ = std::string_view::npos;
};

}  // namespace

std::optional<std::string> picture_key(std::string_view docpr_tag) {
  const Attributes a = attrs(docpr_tag);
  std::string alt;
  if (const auto d = a.find("descr"); d != a.end()) {
    alt = d->second;
  } else if (const auto t = a.find("title"); t != a.end()) {
    alt = t->second;
  }
  const std::string decoded = base::decode_html_entities(base::trim_view(alt));
  std::string group;
  if (!re2::RE2::FullMatch(decoded, alt_re(), &group)) return std::nullopt;
  std::string key = base::trim(group);
  if (key.empty()) return std::nullopt;
  return key;
}

bool names_picture_key(std::string_view document) {
  for (const Span& docpr : all_matches(docpr_re(), document)) {
    if (picture_key(document.substr(docpr.begin, docpr.end - docpr.begin))) return true;
  }
  return false;
}

Attributes attrs(std::string_view tag) {
  Attributes out;
  const re2::RE2& re = attr_re();
  re2::StringPiece input(tag.data(), tag.size());
  re2::StringPiece m[4];
  size_t pos = 0;
  while (pos < tag.size() && re.Match(input, pos, tag.size(), re2::RE2::UNANCHORED, m, 4)) {
    std::string value = m[2].data() ? std::string(view(m[2])) : m[3].data() ? std::string(view(m[3])) : "";
    out[std::string(view(m[1]))] = std::move(value);
    pos = static_cast<size_t>(m[0].data() + m[0].size() - tag.data());
  }
  return out;
}

RelsTargets rels_targets(std::string_view rels) {
  RelsTargets out;
  for (const Span& s : all_matches(rel_re(), rels)) {
    const Attributes a = attrs(rels.substr(s.begin, s.end - s.begin));
    if (a.empty()) continue;
    const auto id = a.find("Id");
    const auto target = a.find("Target");
    if (id == a.end() || target == a.end()) continue;
    if (const auto mode = a.find("TargetMode"); mode != a.end() && mode->second == "External") continue;
    if (const auto type = a.find("Type"); type == a.end() || type->second != kImageRelType) continue;
    std::string slashed = target->second;
    for (char& c : slashed) {
      if (c == '\\') c = '/';
    }
    out.targets_by_id[id->second] = slashed;
    out.ids_by_target[slashed].insert(id->second);
  }
  return out;
}

std::vector<Placeholder> find_placeholders(
    std::string_view document, const std::unordered_map<std::string, std::string>& targets_by_id) {
  std::vector<Placeholder> found;
  const std::vector<Span> docprs = all_matches(docpr_re(), document);
  NearestExtent extents(document);
  BlipEnds blip_ends(document);
  for (size_t i = 0; i < docprs.size(); ++i) {
    const Span docpr = docprs[i];
    std::optional<std::string> key = picture_key(document.substr(docpr.begin, docpr.end - docpr.begin));
    if (!key) continue;

    const size_t window_end = i + 1 < docprs.size() ? docprs[i + 1].begin : document.size();
    const std::string_view window = document.substr(0, window_end);
    re2::StringPiece input(window.data(), window.size());
    re2::StringPiece blip;
    if (!blip_re().Match(input, docpr.end, window.size(), re2::RE2::UNANCHORED, &blip, 1)) continue;
    const std::string_view blip_tag = view(blip);
    const Attributes blip_attrs = attrs(blip_tag);
    auto embed = blip_attrs.find("r:embed");
    if (embed == blip_attrs.end()) embed = blip_attrs.find("embed");
    if (embed == blip_attrs.end()) continue;
    const auto target = targets_by_id.find(embed->second);
    if (target == targets_by_id.end()) continue;

    Placeholder p;
    p.key = std::move(*key);
    p.rel_id = embed->second;
    p.target = target->second;
    p.blip_start = static_cast<size_t>(blip.data() - document.data());
    p.blip_end = p.blip_start + blip.size();
    if (!base::trim_view(blip_tag).ends_with("/>")) {
      if (const std::optional<size_t> end = blip_ends.after(p.blip_end)) p.blip_end = *end;
    }
    if (const std::optional<Span> e = extents.near(docpr)) {
      const Attributes size = attrs(document.substr(e->begin, e->end - e->begin));
      p.cx = parse_emu(size, "cx");
      p.cy = parse_emu(size, "cy");
    }
    found.push_back(std::move(p));
  }
  return found;
}

std::string posix_norm(std::string_view path) {
  const bool rooted = path.starts_with("/");
  std::vector<std::string_view> kept;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view segment = path.substr(start, slash - start);
    if (segment == "..") {
      if (!kept.empty()) kept.pop_back();
    } else if (!segment.empty() && segment != ".") {
      kept.push_back(segment);
    }
    start = slash + 1;
  }
  std::string out = rooted ? "/" : "";
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += '/';
    out += kept[i];
  }
  return out;
}

std::string value_for(const std::unordered_map<std::string, std::string>& context, std::string_view key) {
  const std::string* value = nullptr;
  if (const auto it = context.find(std::string(key)); it != context.end()) {
    value = &it->second;
  } else {
    const std::string lower = base::to_lower(key);
    for (const auto& [k, v] : context) {
      if (base::to_lower(k) == lower) {
        value = &v;
        break;
      }
    }
  }
  if (value == nullptr) return "";
  const std::string_view trimmed = base::trim_view(*value);
  if (trimmed.empty()) return "";
  return paths::normalize_user_path(trimmed);
}

}  // namespace image_placeholders
