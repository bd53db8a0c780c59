/*
 * Turns a rule text and a map of values into a file name through a fixed chain. choose_filename
 * reads the clock and calls base_name, which picks the rule or a fallback, fills its placeholders,
 * cleans the result, guards device names and cuts the length. Cleaning follows filling because the
 * values bring in characters of their own, and cutting follows the guard so that the added
 * underscore is counted. choose_filename then looks into the folder, if there is one, and adds a
 * random suffix where needed. Between calls only the two compiled patterns are kept.
 */
#include "generation/filename/build_filename.h"

#include <array>
#include <cctype>
#include <system_error>

#include "base/trim.h"
#include "base/unicode_regex.h"
#include "core/paths.h"

namespace filename {
namespace {

constexpr std::string_view kFallback = "document";
constexpr size_t kSuffixBytes = 5;  // "_" and four hexadecimal digits

// A constant expression, compiled once and shared: matching through a const
// RE2 is thread-safe. Failing to compile it is a programming error.
const re2::RE2& compile_once(std::string_view pattern) {
  auto re = base::compile_regex(pattern);
  if (!re.ok()) std::abort();
  // Ownership is given up on purpose: the pattern is never freed, so the reference stays valid
  // until the process ends.
  return *std::move(re).value().release();
}

const re2::RE2& key_pattern() {
  // Group 1 is the bare key without braces or white space; substitute looks it up as it is, case
  // included.
  static const re2::RE2& re = compile_once(R"(\{\{\s*([a-zA-Z_][a-zA-Z0-9_]*)\s*\}\})");
  return re;
}

const re2::RE2& space_run_pattern() {
  static const re2::RE2& re = compile_once(R"(\s+)");
  return re;
}

std::string format_time(const char* format, const std::tm& now) {
  char buffer[32];
  // strftime returns 0 when the text does not fit, which would give an empty string; the two
  // formats used here need 10 and 5 characters.
  const size_t n = std::strftime(buffer, sizeof buffer, format, &now);
  return std::string(buffer, n);
}

// Copies the text between matches and puts each key's value in place of its match. Only `text` is
// searched, not `out`, so a value that itself holds "{{b}}" is kept literally.
std::string substitute(std::string_view text, const ValueMap& variables) {
  const re2::RE2& re = key_pattern();
  std::string out;
  re2::StringPiece input(text.data(), text.size());
  re2::StringPiece match[2];
  size_t pos = 0;
  while (pos <= text.size() &&
         re.Match(input, pos, text.size(), re2::RE2::UNANCHORED, match, 2)) {
    const size_t start = static_cast<size_t>(match[0].data() - text.data());
    out.append(text.substr(pos, start - pos));
    // An unknown key adds nothing: "Акт {{ number }}" without `number` becomes "Акт " and loses
    // its space in clean.
    if (auto it = variables.find(std::string(match[1])); it != variables.end()) out += it->second;
    // A match is at least five bytes long ("{{a}}"), so the position moves on with every round and
    // the loop ends.
    pos = start + match[0].size();
  }
  if (pos < text.size()) out.append(text.substr(pos));
  return out;
}

bool is_forbidden(unsigned char c) {
  static constexpr std::string_view kForbidden = "\\/:*?\"<>|";
  // Bytes from 0x80 up pass, so the parts of multi-byte UTF-8 characters are not replaced here.
  return c < 0x20 || kForbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

// The length of the bidirectional control at `at` (U+200E, U+200F,
// U+202A..U+202E, U+2066..U+2069), or 0. Such a character reorders what
// follows it on screen, so a name could show an extension it does not have.
size_t bidi_control_at(std::string_view text, size_t at) {
  // All these controls are three bytes in UTF-8 and begin with 0xE2: U+202E is E2 80 AE, U+2066 is
  // E2 81 A6.
  if (at + 3 > text.size() || static_cast<unsigned char>(text[at]) != 0xE2) return 0;
  const auto second = static_cast<unsigned char>(text[at + 1]);
  const auto third = static_cast<unsigned char>(text[at + 2]);
  if (second == 0x80 && (third == 0x8E || third == 0x8F || (third >= 0xAA && third <= 0xAE))) return 3;
  if (second == 0x81 && third >= 0xA6 && third <= 0xA9) return 3;
  return 0;
}

void strip_trailing_dots_and_spaces(std::string& name) {
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
}

// Walks the bytes once, replacing or dropping, then tidies the spaces. Tabs and line breaks are
// below 0x20, so they have become "_" before the space pattern runs and do not merge into a space.
std::string clean(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (is_forbidden(c)) {
      out += '_';
    } else if (c == 0x7F) {
      // DEL is dropped with the C1 controls below.
    } else if (c == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      ++i;  // U+0080..U+009F
    } else if (const size_t n = bidi_control_at(text, i); n > 0) {
      i += n - 1;
    } else {
      out += static_cast<char>(c);
    }
  }
  // Runs after the loop so that spaces which stood on both sides of a dropped control also merge
  // into one.
  re2::RE2::GlobalReplace(&out, space_run_pattern(), " ");
  strip_trailing_dots_and_spaces(out);
  return out;
}

// Compares the whole name, not its beginning: "con" and "Lpt9" match, "con.txt" and "COM0" do not.
bool is_device_name(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
         upper[3] >= '1' && upper[3] <= '9';
}

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Cuts `name` to at most `max_chars` characters and `max_bytes` bytes,
// always at a character boundary.
void shorten(std::string& name, size_t max_chars, size_t max_bytes) {
  size_t chars = 0;
  size_t end = 0;
  while (end < name.size()) {
    size_t next = end + 1;
    while (next < name.size() && is_continuation(name[next])) ++next;
    // The character is tested before it is taken in. With 245 bytes allowed, 122 two-byte letters
    // (244 bytes) stay and the next one, ending at 246, stops the loop.
    if (chars == max_chars || next > max_bytes) break;
    ++chars;
    end = next;
  }
  name.resize(end);
}

bool is_taken(const std::filesystem::path& path) {
  // The overload with an error code does not throw on a file system error; the result is then
  // false.
  std::error_code ec;
  return std::filesystem::exists(path, ec) && !ec;
}

}  // namespace

std::string base_name(std::string_view class_name, std::string_view pattern,
                      const ValueMap& context, std::string_view extension, const std::tm& now) {
  std::string base = base::trim(pattern);
  if (base.empty()) base = base::trim(class_name);
  if (base.empty()) base = kFallback;

  // Works on a copy, so the caller's map stays as it was; the four keys are assigned after copying
  // and so win over entries of the same name.
  ValueMap variables = context;
  variables["_class"] = std::string(class_name);
  variables["_date"] = format_time("%Y-%m-%d", now);
  variables["_time"] = format_time("%H-%M", now);
  variables["_token"] = paths::random_token(4);

  const std::string substituted = substitute(base, variables);
  if (substituted.empty()) return std::string(kFallback);
  std::string name = clean(substituted);
  if (name.empty()) return std::string(kFallback);
  // Tested on the cleaned name, because dropping controls can uncover a device name.
  if (is_device_name(name)) name = "_" + name;

  const size_t reserved = kSuffixBytes + extension.size();
  // For ".docx" this is 255 - (5 + 5) = 245 bytes. The comparison keeps the unsigned subtraction
  // from wrapping when the extension is very long.
  const size_t max_bytes = kMaxNameBytes > reserved ? kMaxNameBytes - reserved : 1;
  const size_t before = name.size();
  shorten(name, kMaxNameChars, max_bytes);
  // clean has already stripped the end, so only a cut can expose a new trailing full stop or
  // space.
  if (name.size() != before) strip_trailing_dots_and_spaces(name);
  return name.empty() ? std::string(kFallback) : name;
}

std::string with_suffix(std::string_view name, std::string_view extension) {
  return std::string(name) + "_" + paths::random_token(4) + std::string(extension);
}

OutputName choose_filename(std::string_view class_name, std::string_view pattern,
                           const ValueMap& context, bool add_token,
                           const std::optional<std::filesystem::path>& output_dir,
                           std::string_view extension) {
  const std::time_t t = std::time(nullptr);
  std::tm now{};
  localtime_r(&t, &now);
  OutputName out;
  out.base = base_name(class_name, pattern, context, extension, now);
  // With `add_token` on, the folder is not looked at.
  if (add_token || (output_dir && is_taken(*output_dir / (out.base + ".docx")))) {
    out.name = with_suffix(out.base, extension);
  } else {
    out.name = out.base + std::string(extension);
  }
  return out;
}

std::string build_filename(std::string_view class_name, std::string_view pattern,
                           const ValueMap& context, bool add_token,
                           const std::optional<std::filesystem::path>& output_dir,
                           std::string_view extension) {
  return choose_filename(class_name, pattern, context, add_token, output_dir, extension).name;
}

}  // namespace filename
