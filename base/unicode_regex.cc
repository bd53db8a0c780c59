/*
 * Rewrites the shorthand classes of a pattern into explicit code point ranges taken from ICU, then
 * compiles the result with RE2. The ranges are built once, as text without brackets, so the same
 * string serves inside and outside a bracket expression. A single left-to-right scan copies the
 * rest of the pattern and remembers only whether it is inside such an expression.
 */
#include "base/unicode_regex.h"

#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <cstdio>

namespace base {
namespace {

// The members of an ICU set pattern as an RE2 class body (no brackets).
std::string class_body(const char* icu_pattern, bool negate) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeSet set(icu::UnicodeString(icu_pattern, -1, US_INV), status);
  if (U_FAILURE(status)) std::abort();  // constant patterns always build
  if (negate) set.complement();
  // Surrogates cannot occur in UTF-8 text. They go after the complement, which would otherwise
  // bring them back in.
  set.remove(0xD800, 0xDFFF);
  std::string body;
  // The longest entry, \x{10FFFF}-\x{10FFFF}, takes 21 characters and the terminating null.
  char buf[32];
  for (int32_t i = 0; i < set.getRangeCount(); ++i) {
    const UChar32 lo = set.getRangeStart(i);
    const UChar32 hi = set.getRangeEnd(i);
    // In White_Space, tab to carriage return becomes \x{9}-\x{D}, while the lone space becomes
    // \x{20}.
    if (lo == hi) {
      std::snprintf(buf, sizeof buf, "\\x{%X}", static_cast<unsigned>(lo));
    } else {
      std::snprintf(buf, sizeof buf, "\\x{%X}-\\x{%X}", static_cast<unsigned>(lo),
                    static_cast<unsigned>(hi));
    }
    body += buf;
  }
  return body;
}

struct Classes {
  std::string s, S, w, W, d, D;
};

const Classes& classes() {
  // Initialisation of a local static runs once even when threads race to it; afterwards the
  // strings are only read.
  static const Classes c = [] {
    const char* space = "[\\p{White_Space}]";
    const char* word = "[\\p{Alphabetic}\\p{M}\\p{Nd}\\p{Pc}\\p{Join_Control}]";
    const char* digit = "[\\p{Nd}]";
    // The values must follow the field order s, S, w, W, d, D: all are strings, so a swap would
    // still compile.
    return Classes{class_body(space, false), class_body(space, true),
                   class_body(word, false),  class_body(word, true),
                   class_body(digit, false), class_body(digit, true)};
  }();
  return c;
}

// Returns nullptr for a letter that is no shorthand class; otherwise the pointer stays valid, as
// it points into the static set.
const std::string* class_for(char letter) {
  const Classes& c = classes();
  switch (letter) {
    case 's': return &c.s;
    case 'S': return &c.S;
    case 'w': return &c.w;
    case 'W': return &c.W;
    case 'd': return &c.d;
    case 'D': return &c.D;
    default: return nullptr;
  }
}

}  // namespace

std::string unicode_pattern(std::string_view p) {
  std::string out;
  out.reserve(p.size());
  bool in_class = false;
  size_t i = 0;
  while (i < p.size()) {
    const char c = p[i];
    // A lone backslash at the very end fails this test and is copied as it is, which leaves the
    // error to RE2.
    if (c == '\\' && i + 1 < p.size()) {
      const char next = p[i + 1];
      if (const std::string* body = class_for(next)) {
        // Bracket expressions do not nest, so [\w-] gets the bare ranges, while a \w on its own
        // needs brackets around them.
        if (in_class) {
          out += *body;
        } else {
          out += '[';
          out += *body;
          out += ']';
        }
        i += 2;
        continue;
      }
      if (next == 'Q') {  // literal text up to \E, copied as written
        const size_t end = p.find("\\E", i + 2);
        const size_t stop = end == std::string_view::npos ? p.size() : end + 2;
        out.append(p.substr(i, stop - i));
        i = stop;
        continue;
      }
      // Both characters go together, so in \\s the second backslash cannot start a \s, and \[ or
      // \] does not change in_class.
      out.append(p.substr(i, 2));
      i += 2;
      continue;
    }
    if (!in_class) {
      out += c;
      ++i;
      if (c == '[') {
        in_class = true;
        // The caret must be passed first, since ] is also literal right after it. In []s]+ the
        // class ends at the second ].
        if (i < p.size() && p[i] == '^') out += p[i++];
        if (i < p.size() && p[i] == ']') out += p[i++];  // a leading ] is literal
      }
      continue;
    }
    // Copied whole, because the ] of [:digit:] would otherwise end the class early in
    // [[:digit:]s]. Without a closing :] the [ is an ordinary member.
    if (c == '[' && i + 1 < p.size() && p[i + 1] == ':') {  // [:alpha:]
      const size_t end = p.find(":]", i + 2);
      if (end != std::string_view::npos) {
        out.append(p.substr(i, end + 2 - i));
        i = end + 2;
        continue;
      }
    }
    if (c == ']') in_class = false;
    out += c;
    ++i;
  }
  return out;
}

Result<std::unique_ptr<re2::RE2>> compile_regex(std::string_view pattern) {
  re2::RE2::Options options;
  options.set_encoding(re2::RE2::Options::EncodingUTF8);
  options.set_log_errors(false);
  // A budget of 64 MiB. Expanded classes hold many ranges, so even a short pattern can need a
  // large program; one that exceeds the budget fails the ok() check below.
  options.set_max_mem(64 << 20);
  auto re = std::make_unique<re2::RE2>(unicode_pattern(pattern), options);
  if (!re->ok()) return Error(re->error());
  return re;
}

}  // namespace base
