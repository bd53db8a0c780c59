/*
 * Moves one cursor, p_, through the text and stops at the first fault. The entry function settles
 * the encoding first, so Checker sees valid UTF-8 and can judge most characters by single bytes.
 * document() handles what stands around the root, and element() works through the content, with
 * open_ as its stack of open tags. Start and end tags also keep declared_ and active_ in step with
 * open_, which is how a prefix is known to be in scope. A step that finds a fault stores it
 * through fail() and returns false, its callers return false at once, and run() adds the position
 * to the message.
 */
#include "generation/docx/xml_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "base/work_count.h"
#include "generation/docx/package_file.h"

namespace docx {
namespace {

constexpr size_t npos = std::string_view::npos;

// Plain char may be signed. Without the cast a byte from 0x80 up could be negative, which would
// break the range tests and index the stop tables out of bounds.
uint8_t byte(char c) { return static_cast<uint8_t>(c); }

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A control character that XML does not allow anywhere.
constexpr bool is_forbidden_control(uint8_t b) { return b < 0x20 && b != '\t' && b != '\n' && b != '\r'; }

// Bytes from 0x80 up pass, both as lead and as continuation bytes, so a name is not cut inside a
// multi-byte character.
bool is_name_start(uint8_t b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_' || b == ':' || b >= 0x80;
}

bool is_name_char(uint8_t b) { return is_name_start(b) || (b >= '0' && b <= '9') || b == '-' || b == '.'; }

// Used for the value of a character reference, which the byte checks can't see. The gap from D800
// to DFFF leaves out the surrogates, so "&#xD800;" is refused, as is zero.
bool is_xml_char(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The bytes at which a run of character data stops: markup, a reference,
// the start of "]]>", a control character, and 0xEF, the lead byte of the
// non-characters U+FFFE and U+FFFF.
constexpr std::array<bool, 256> kTextStops = [] {
  std::array<bool, 256> t{};
  for (int b = 0; b < 0x20; ++b) t[static_cast<size_t>(b)] = is_forbidden_control(static_cast<uint8_t>(b));
  // A ">" alone is legal in text and is no stop. A "]" is one only so that text() can look for
  // "]]>" there.
  t['<'] = t['&'] = t[']'] = t[0xEF] = true;
  return t;
}();

// The same for an attribute value, which ends at its quote.
constexpr std::array<bool, 256> kValueStops = [] {
  std::array<bool, 256> t{};
  for (int b = 0; b < 0x20; ++b) t[static_cast<size_t>(b)] = is_forbidden_control(static_cast<uint8_t>(b));
  // Both quotes stop the scan because the table doesn't know which one opened the value;
  // attribute_value() compares.
  t['<'] = t['&'] = t['"'] = t['\''] = t[0xEF] = true;
  return t;
}();

std::string hex_code(uint32_t c) {
  // Room enough: "U+", at most eight hex digits and the final zero take 11 bytes. Short values are
  // padded to four digits, so 0xB gives "U+000B".
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", c);
  return buf;
}

class Checker {
 public:
  // Names and prefixes are kept as views into `text`, which has to outlive the checker.
  explicit Checker(std::string_view text) : s_(text) {}

  // For one call per object, since neither the cursor nor the stacks are reset. Line and column
  // are worked out here, after a failure, so well-formed text doesn't pay for them.
  std::optional<std::string> run() {
    if (document()) return std::nullopt;
    return failure_ + where(failure_at_);
  }

 private:
  // Returns false so that a caller can write `return fail(...)`. The offset is held within the
  // text because where() reads the bytes before it.
  bool fail(size_t at, std::string what) {
    failure_at_ = std::min(at, s_.size());
    failure_ = std::move(what);
    return false;
  }

  // " (строка L, символ C)" for a byte offset.
  std::string where(size_t at) const {
    size_t line = 1;
    size_t line_start = 0;
    for (size_t i = 0; i < at; ++i) {
      if (s_[i] == '\n') {
        ++line;
        line_start = i + 1;
      }
    }
    size_t column = 1;
    for (size_t i = line_start; i < at; ++i) {
      // Continuation bytes (10xxxxxx) aren't counted, so the column is in characters: after "Ж",
      // two bytes long, it grows by one.
      if ((byte(s_[i]) & 0xC0) != 0x80) ++column;
    }
    return " (строка " + std::to_string(line) + ", символ " + std::to_string(column) + ")";
  }

  bool at(std::string_view prefix) const { return s_.substr(p_).starts_with(prefix); }

  // The result says whether there was any white space, which start_tag() and instruction() need
  // where a separator is required.
  bool skip_space() {
    const size_t from = p_;
    while (p_ < s_.size() && is_space(s_[p_])) ++p_;
    return p_ > from;
  }

  // An empty result means that no name starts here and the cursor hasn't moved; callers test for
  // it.
  std::string_view name() {
    const size_t from = p_;
    if (p_ < s_.size() && is_name_start(byte(s_[p_]))) {
      ++p_;
      while (p_ < s_.size() && is_name_char(byte(s_[p_]))) ++p_;
    }
    return s_.substr(from, p_ - from);
  }

  // At 0xEF: U+FFFE and U+FFFF are not characters.
  bool lead_ef() {
    // The two are EF BF BE and EF BF BF. Clearing the lowest bit of the third byte makes both BE,
    // so one comparison finds either.
    if (p_ + 2 < s_.size() && byte(s_[p_ + 1]) == 0xBF && (byte(s_[p_ + 2]) & 0xFE) == 0xBE) {
      return fail(p_, "недопустимый символ " + hex_code(byte(s_[p_ + 2]) == 0xBE ? 0xFFFE : 0xFFFF));
    }
    // Another character, such as a full-width letter. Stepping over the lead byte is enough, as
    // its continuation bytes stop no scan.
    ++p_;
    return true;
  }

  bool control(size_t pos) { return fail(pos, "недопустимый управляющий символ " + hex_code(byte(s_[pos]))); }

  // Checks the characters of [from, to), where no markup is looked for.
  bool plain_chars(size_t from, size_t to) {
    // lead_ef() works at p_, so the loop borrows the cursor and puts it back; the caller then
    // moves it past the terminator. After a failure it stays where it is, since checking ends
    // there.
    const size_t saved = p_;
    for (p_ = from; p_ < to;) {
      const uint8_t b = byte(s_[p_]);
      if (is_forbidden_control(b)) return control(p_);
      if (b == 0xEF) {
        if (!lead_ef()) return false;
      } else {
        ++p_;
      }
    }
    p_ = saved;
    return true;
  }

  // At "&": a predefined entity or a character reference.
  bool reference() {
    // Errors point at the "&", not at the byte where reading broke off.
    const size_t begin = p_++;
    if (p_ < s_.size() && s_[p_] == '#') {
      ++p_;
      // Only a small "x" marks hexadecimal. With "&#X41;" no digit is found, and the reference is
      // refused below.
      const bool hex = p_ < s_.size() && s_[p_] == 'x';
      if (hex) ++p_;
      uint32_t value = 0;
      size_t digits = 0;
      // Eight digits fit in 32 bits in either base. A ninth may wrap the value, but it also makes
      // `digits` 9, which is refused before the value is used. For "&#x41;" the value goes 4, then
      // 4 * 16 + 1 = 65.
      for (; p_ < s_.size() && digits <= 8; ++p_, ++digits) {
        const char c = s_[p_];
        uint32_t d;
        if (c >= '0' && c <= '9') {
          d = static_cast<uint32_t>(c - '0');
        } else if (hex && c >= 'a' && c <= 'f') {
          d = static_cast<uint32_t>(c - 'a' + 10);
        } else if (hex && c >= 'A' && c <= 'F') {
          d = static_cast<uint32_t>(c - 'A' + 10);
        } else {
          break;
        }
        value = value * (hex ? 16 : 10) + d;
      }
      // A wrong digit ends the loop without an error of its own and is caught here, because it
      // isn't the ";" that must follow: "&#12a;" stops at "a".
      if (digits == 0 || digits > 8 || p_ >= s_.size() || s_[p_] != ';') {
        return fail(begin, "неверная ссылка на символ");
      }
      ++p_;
      if (!is_xml_char(value)) return fail(begin, "ссылка на недопустимый символ " + hex_code(value));
      return true;
    }
    const std::string_view entity = name();
    if (entity.empty() || p_ >= s_.size() || s_[p_] != ';') {
      return fail(begin, "символ «&» не начинает ссылку (сам он пишется как &amp;)");
    }
    ++p_;
    if (entity != "lt" && entity != "gt" && entity != "amp" && entity != "quot" && entity != "apos") {
      return fail(begin, "неизвестная сущность «&" + std::string(entity) + ";»");
    }
    return true;
  }

  // Character data up to the next "<" or the end.
  bool text() {
    // True both at "<" and at the end of the text; element() tells the two apart and reports the
    // end as an unclosed element.
    while (true) {
      while (p_ < s_.size() && !kTextStops[byte(s_[p_])]) ++p_;
      if (p_ == s_.size() || s_[p_] == '<') return true;
      const char c = s_[p_];
      if (c == '&') {
        if (!reference()) return false;
      } else if (c == ']') {
        // Tested at each "]", so "]]]>" is found on its second bracket, while "]] >" passes.
        if (at("]]>")) return fail(p_, "«]]>» в тексте");
        ++p_;
      } else if (byte(c) == 0xEF) {
        if (!lead_ef()) return false;
      } else {
        return control(p_);
      }
    }
  }

  // At the opening quote of an attribute value; leaves the value in `value`.
  bool attribute_value(std::string_view& value) {
    const char quote = s_[p_];
    // The value starts after the quote, so `begin - 1` in the error below is the quote itself.
    const size_t begin = ++p_;
    while (true) {
      while (p_ < s_.size() && !kValueStops[byte(s_[p_])]) ++p_;
      if (p_ == s_.size()) return fail(begin - 1, "значение атрибута не закрыто");
      const char c = s_[p_];
      if (c == quote) {
        value = s_.substr(begin, p_ - begin);
        ++p_;
        return true;
      }
      // The other kind of quote is ordinary content, as in x="it's".
      if (c == '"' || c == '\'') {
        ++p_;
      } else if (c == '<') {
        return fail(p_, "символ «<» в значении атрибута");
      } else if (c == '&') {
        if (!reference()) return false;
      } else if (byte(c) == 0xEF) {
        if (!lead_ef()) return false;
      } else {
        return control(p_);
      }
    }
  }

  bool comment() {
    const size_t begin = p_;
    // The search starts after "<!--", so that the dashes of the opening aren't taken for the end.
    const size_t dashes = s_.find("--", p_ + 4);
    if (dashes == npos) return fail(begin, "комментарий не закрыт");
    // The first "--" has to belong to "-->". A comment that ends in "--->" is therefore refused
    // too.
    if (dashes + 2 >= s_.size() || s_[dashes + 2] != '>') return fail(dashes, "«--» внутри комментария");
    if (!plain_chars(p_ + 4, dashes)) return false;
    p_ = dashes + 3;
    return true;
  }

  bool cdata() {
    const size_t begin = p_;
    // Starts after the nine bytes of "<![CDATA[" and ends at the first "]]>". Between them "<" and
    // "&" are plain characters, so only plain_chars() looks at the content.
    const size_t end = s_.find("]]>", p_ + 9);
    if (end == npos) return fail(begin, "раздел CDATA не закрыт");
    if (!plain_chars(p_ + 9, end)) return false;
    p_ = end + 3;
    return true;
  }

  // At "<?": a processing instruction; the XML declaration only where
  // `declaration` allows it.
  bool instruction(bool declaration) {
    const size_t begin = p_;
    p_ += 2;
    const std::string_view target = name();
    if (target.empty()) return fail(begin, "неверная инструкция обработки");
    // Setting bit 0x20 turns a capital ASCII letter into a small one, so "XML" and "Xml" count as
    // well. The length test leaves out longer targets such as "xml-stylesheet".
    const bool xml = target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
                     (target[2] | 0x20) == 'l';
    if (xml && !declaration) return fail(begin, "объявление XML не в начале части");
    // The target must be followed by the end or by white space; "<?pi+x?>" fails here.
    if (!at("?>") && !skip_space()) return fail(p_, "неверная инструкция обработки");
    const size_t end = s_.find("?>", p_);
    if (end == npos) return fail(begin, "инструкция обработки не закрыта");
    if (!plain_chars(p_, end)) return false;
    p_ = end + 2;
    return true;
  }

  bool prefix_declared(std::string_view qualified, size_t pos) {
    const size_t colon = qualified.find(':');
    if (colon == npos) return true;
    const std::string_view prefix = qualified.substr(0, colon);
    const std::string_view local = qualified.substr(colon + 1);
    // A name holds at most one colon with something on both sides: ":a", "a:" and "a:b:c" are
    // refused.
    if (prefix.empty() || local.empty() || local.find(':') != npos) {
      return fail(pos, "неверное имя «" + std::string(qualified) + "»");
    }
    // Namespaces in XML binds this prefix in advance, so xml:space needs no declaration.
    if (prefix == "xml") return true;
    // Nearly every name of a part has the same prefix: the last answer holds
    // until a declaration comes or goes.
    if (prefix == known_prefix_ && scope_ == known_scope_) return true;
    const auto it = active_.find(prefix);
    // A prefix whose declarations have all gone stays in the map with a count of zero, so being
    // found isn't enough.
    if (it == active_.end() || it->second == 0) {
      return fail(pos, "префикс пространства имён «" + std::string(prefix) + "» не объявлен");
    }
    known_prefix_ = prefix;
    known_scope_ = scope_;
    return true;
  }

  // Forgets the namespace declarations of elements at `depth` and deeper.
  void drop_declarations(size_t depth) {
    // Declarations are added in order of depth, so those of the deepest element are at the back
    // and the loop can stop at the first shallower one.
    while (!declared_.empty() && declared_.back().second >= depth) {
      // A count, not a flag: when an inner element declares again a prefix of the root, the count
      // goes from 2 back to 1 and the root's declaration still holds.
      --active_[declared_.back().first];
      declared_.pop_back();
      ++scope_;
    }
  }

  bool start_tag() {
    const size_t begin = p_++;
    const std::string_view element = name();
    if (element.empty()) return fail(begin, "неверное имя тега");
    // The number of elements around this one, so 0 for the root. end_tag() arrives at the same
    // number after its pop and drops exactly what was declared here.
    const size_t depth = open_.size();
    attributes_.clear();
    bool empty = false;
    while (true) {
      const bool spaced = skip_space();
      if (p_ >= s_.size()) return fail(begin, "тег <" + std::string(element) + "> не закрыт");
      if (s_[p_] == '>') {
        ++p_;
        break;
      }
      if (s_[p_] == '/') {
        if (!at("/>")) return fail(p_, "неверный символ в теге <" + std::string(element) + ">");
        p_ += 2;
        empty = true;
        break;
      }
      const size_t attribute_at = p_;
      const std::string_view attribute = name();
      // White space is required before an attribute but not before ">" or "/>", so `spaced` is
      // looked at only here.
      if (!spaced || attribute.empty()) {
        return fail(attribute_at, "неверный символ в теге <" + std::string(element) + ">");
      }
      skip_space();
      if (p_ >= s_.size() || s_[p_] != '=') {
        return fail(attribute_at, "у атрибута «" + std::string(attribute) + "» нет значения");
      }
      ++p_;
      skip_space();
      if (p_ >= s_.size() || (s_[p_] != '"' && s_[p_] != '\'')) {
        return fail(p_, "значение атрибута «" + std::string(attribute) + "» не в кавычках");
      }
      std::string_view value;
      if (!attribute_value(value)) return false;
      attributes_.push_back({attribute, attribute_at});
      if (attribute == "xmlns") {
        // An empty value is allowed here, since it takes the default namespace away; with a prefix
        // it is an error.
        declare("", depth);
      } else if (attribute.starts_with("xmlns:")) {
        if (value.empty()) return fail(attribute_at, "пустое пространство имён у «" + std::string(attribute) + "»");
        declare(attribute.substr(6), depth);
      }
    }
    if (!distinct_attributes()) return false;
    // Prefixes are looked up only after the whole tag is read, because a declaration may follow
    // its use: in <w:p xmlns:w="u"> the element's own name depends on it.
    if (!prefix_declared(element, begin)) return false;
    for (const auto& [attribute, pos] : attributes_) {
      // An "xmlns:" name declares a prefix and doesn't use one, so it isn't looked up.
      if (!attribute.starts_with("xmlns:") && !prefix_declared(attribute, pos)) return false;
    }
    if (empty) {
      // No end tag will come for an empty element, so its declarations go now; otherwise the next
      // sibling would still see them.
      drop_declarations(depth);
    } else {
      open_.push_back({element, begin});
    }
    return true;
  }

  void declare(std::string_view prefix, size_t depth) {
    declared_.emplace_back(prefix, depth);
    ++active_[prefix];
    // Makes the answer remembered by prefix_declared() stale. The counter only grows, so an old
    // scope number doesn't come back.
    ++scope_;
  }

  bool distinct_attributes() {
    const size_t n = attributes_.size();
    if (n < 2) return true;
    // At most 28 comparisons, without a copy or a sort.
    if (n <= 8) {
      for (size_t i = 1; i < n; ++i) {
        for (size_t j = 0; j < i; ++j) {
          if (attributes_[i].first == attributes_[j].first) return twice(attributes_[i]);
        }
      }
      return true;
    }
    // A copy, so that attributes_ keeps the order of the tag. Pairs sort by name and then by
    // position, so equal names become neighbours and the later one is reported, as in the short
    // loop.
    sorted_ = attributes_;
    std::sort(sorted_.begin(), sorted_.end());
    for (size_t i = 1; i < n; ++i) {
      if (sorted_[i].first == sorted_[i - 1].first) return twice(sorted_[i]);
    }
    return true;
  }

  bool twice(const std::pair<std::string_view, size_t>& attribute) {
    return fail(attribute.second, "атрибут «" + std::string(attribute.first) + "» повторяется");
  }

  bool end_tag() {
    const size_t begin = p_;
    p_ += 2;
    const std::string_view element = name();
    // White space may stand before the ">", as in "</a >", but not before the name, where name()
    // would come back empty.
    skip_space();
    if (element.empty() || p_ >= s_.size() || s_[p_] != '>') return fail(begin, "неверный закрывающий тег");
    ++p_;
    if (open_.empty()) return fail(begin, "закрывающий тег </" + std::string(element) + "> без открывающего");
    if (element != open_.back().first) {
      return fail(begin, "закрывающий тег </" + std::string(element) + "> не соответствует открытому <" +
                             std::string(open_.back().first) + ">");
    }
    open_.pop_back();
    // Has to follow the pop: open_.size() is then the depth of the element just closed, and its
    // declarations go with it.
    drop_declarations(open_.size());
    return true;
  }

  // The root element and everything in it.
  bool element() {
    if (!start_tag()) return false;
    // An empty root such as "<a/>" leaves open_ empty, so the loop doesn't run.
    while (!open_.empty()) {
      if (!text()) return false;
      if (p_ == s_.size()) {
        return fail(open_.back().second, "элемент <" + std::string(open_.back().first) + "> не закрыт");
      }
      bool ok;
      // Longer openings come before their shorter beginnings: "<!" would take comments and CDATA
      // sections, and start_tag() takes whatever is left.
      if (at("</")) {
        ok = end_tag();
      } else if (at("<!--")) {
        ok = comment();
      } else if (at("<![CDATA[")) {
        ok = cdata();
      } else if (at("<?")) {
        ok = instruction(false);
      } else if (at("<!")) {
        ok = fail(p_, "неверная разметка «<!»");
      } else {
        ok = start_tag();
      }
      if (!ok) return false;
    }
    return true;
  }

  bool document() {
    if (at("\xEF\xBB\xBF")) p_ = 3;
    // The byte after "<?xml" tells the declaration from a target such as "xml-stylesheet", which
    // the loop below reads as a common instruction. White space before the declaration also leads
    // there, where it is refused.
    if (at("<?xml") && p_ + 5 < s_.size() && (is_space(s_[p_ + 5]) || s_[p_ + 5] == '?')) {
      if (!instruction(true)) return false;
    }
    bool root = false;
    while (true) {
      skip_space();
      if (p_ == s_.size()) break;
      bool ok;
      if (at("<!--")) {
        ok = comment();
      } else if (at("<?")) {
        ok = instruction(false);
      } else if (at("<!DOCTYPE")) {
        ok = fail(p_, "объявление типа документа (DOCTYPE) в части пакета не допускается");
      } else if (at("</")) {
        ok = fail(p_, "закрывающий тег без открывающего");
      } else if (at("<!") || s_[p_] != '<') {
        ok = fail(p_, root ? "текст после корневого элемента" : "текст перед корневым элементом");
      } else if (root) {
        ok = fail(p_, "второй корневой элемент");
      } else {
        ok = element();
        // From here on, a further element or text is reported as coming after the root.
        root = true;
      }
      if (!ok) return false;
    }
    if (!root) return fail(p_, "нет корневого элемента");
    return true;
  }

  std::string_view s_;
  // Stays within s_.size(); at() relies on this, because substr() throws beyond the end.
  size_t p_ = 0;
  std::vector<std::pair<std::string_view, size_t>> open_;  // name, where its tag starts
  std::vector<std::pair<std::string_view, size_t>> attributes_;  // of the current tag: name, where
  std::vector<std::pair<std::string_view, size_t>> sorted_;
  std::vector<std::pair<std::string_view, size_t>> declared_;  // prefix, depth of its element
  std::unordered_map<std::string_view, int> active_;  // prefix, how many declarations are in scope
  uint64_t scope_ = 0;                                 // counts changes of the declarations in scope
  std::string_view known_prefix_;                      // declared when the scope was known_scope_
  uint64_t known_scope_ = 0;
  std::string failure_;
  size_t failure_at_ = 0;
};

// UTF-16 text after its byte-order mark, as UTF-8; nothing when it is not
// valid UTF-16.
std::optional<std::string> utf16_to_utf8(std::string_view bytes, bool big_endian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::string out;
  // Enough for any input: a single unit of two bytes becomes at most three, and a pair of four
  // bytes becomes four.
  out.reserve(bytes.size() * 3 / 2);
  auto unit = [&](size_t i) -> uint32_t {
    const uint32_t a = byte(bytes[i]);
    const uint32_t b = byte(bytes[i + 1]);
    return big_endian ? (a << 8 | b) : (b << 8 | a);
  };
  for (size_t i = 0; i < bytes.size(); i += 2) {
    uint32_t c = unit(i);
    // A low surrogate here has no high one before it, since the second half of a pair is stepped
    // over below.
    if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 2 >= bytes.size()) return std::nullopt;
      const uint32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      // For D83D DE00: 0x3D << 10 is 0xF400, plus 0x200 and 0x10000 gives U+1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    base::append_utf8(out, static_cast<char32_t>(c));
  }
  return out;
}

}  // namespace

std::optional<std::string> xml_syntax_error(std::string_view text) {
  base::count_work(text.size());
  // FF and FE don't occur in valid UTF-8, so a mark can't be confused with UTF-8 text.
  const bool little = text.starts_with("\xFF\xFE");
  if (little || text.starts_with("\xFE\xFF")) {
    std::optional<std::string> utf8 = utf16_to_utf8(text.substr(2), !little);
    if (!utf8) return "данные не в кодировке UTF-16, объявленной меткой порядка байтов";
    // The checker's views point into `utf8`, which lives until run() has returned a string of its
    // own.
    return Checker(*utf8).run();
  }
  if (!base::is_valid_utf8(text)) return "данные не в кодировке UTF-8";
  return Checker(text).run();
}

}  // namespace docx
