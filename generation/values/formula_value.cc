/*
 * Turns a typed amount into a number by reducing its text in stages: trimming, currency word,
 * white space, then separators, with Decimal::parse() last. The order matters: dates are
 * recognised while their separators are intact, and the currency word goes before points are
 * counted, since "руб." has one of its own. The number and date errors quote the text as it was
 * given, not the reduced form.
 */
#include "generation/values/formula_value.h"

#include <string>
#include <vector>

#include "base/case_map.h"
#include "base/trim.h"
#include "generation/values/unicode_text.h"

namespace formula {

namespace {

// Each byte of `separators` splits on its own, and empty parts are kept, so n separators give n +
// 1 parts. The parts are views into `text` and must not outlive it.
std::vector<std::string_view> split(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// The search resumes after the inserted text, so a replacement is not scanned again. `from` must
// not be empty, or the loop would never end.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

std::string without_white_space(std::string_view text) {
  std::string out;
  for (char32_t c : values::code_points(text)) {
    if (!values::is_white_space(c)) out += values::utf8(c);
  }
  return out;
}

}  // namespace

bool is_date_like(std::string_view text) {
  std::vector<std::string_view> parts = split(text, "./-");
  if (parts.size() != 3) return false;
  for (std::string_view part : parts) {
    for (char c : part) {
      if (c < '0' || c > '9') return false;
    }
  }
  // "12.05.2024" has parts of 2, 2 and 4 digits and is a date; "1.234.567" has 1, 3 and 3 and goes
  // on to be read as grouped thousands.
  return parts[0].size() <= 2 && parts[1].size() <= 2 && parts[2].size() >= 2 &&
         parts[2].size() <= 4;
}

FormulaResult<values::Decimal> parse_value(std::string_view name, std::string_view raw) {
  const std::string field(name);
  const std::string raw_text(raw);
  auto not_a_number = [&] {
    return fail("Поле «" + field + "»: значение «" + raw_text + "» не является числом.");
  };
  std::string text(base::trim_view(raw));
  replace_all(text, "\u00A0", " ");
  replace_all(text, "\u202F", " ");
  if (text.empty()) return values::Decimal();
  if (is_date_like(text)) {
    return fail("Поле «" + field + "»: дата «" + raw_text + "» не является числом.");
  }
  text = base::to_lower(text);
  // At most one currency word is removed, and only at the end. Lowering the text first is what
  // lets "РУБ" match.
  for (std::string_view currency : {"руб.", "руб", "р.", "₽", "rub"}) {
    if (text.size() >= currency.size() &&
        text.compare(text.size() - currency.size(), currency.size(), currency) == 0) {
      text.erase(text.size() - currency.size());
      break;
    }
  }
  text = without_white_space(text);
  // A currency word with no amount, such as "руб.", ends here as 0.
  if (text.empty()) return values::Decimal();
  if (text.find('%') != std::string::npos) {
    return fail("Поле «" + field + "»: проценты не поддерживаются; укажите долю, например 0.2.");
  }
  const size_t last_comma = text.rfind(',');
  const size_t last_point = text.rfind('.');
  // With both signs present the later one is decimal: "1,234.56" and "1.234,56" both become
  // 1234.56. In the second case the points must go before the commas turn into points, or the
  // decimal one would be lost too.
  if (last_comma != std::string::npos && last_point != std::string::npos) {
    if (last_point > last_comma) {
      replace_all(text, ",", "");
    } else {
      replace_all(text, ".", "");
      replace_all(text, ",", ".");
    }
  } else if (last_comma != std::string::npos) {
    // A comma without a point is decimal even before three digits: "1,234" is 1.234.
    replace_all(text, ",", ".");
  } else if (last_point != std::string::npos && text.find('.') != last_point) {
    // Repeated points must be thousands separators, so each group after the first needs three
    // characters: "1.234.567" is 1234567, while "1.23.4567" is refused. The groups are views into
    // `text`, so they are joined in a separate string before it is overwritten.
    std::vector<std::string_view> parts = split(text, ".");
    std::string joined(parts[0]);
    for (size_t i = 1; i < parts.size(); ++i) {
      if (parts[i].size() != 3) return not_a_number();
      joined += parts[i];
    }
    text = joined;
  }
  std::optional<values::Decimal> value = values::Decimal::parse(text);
  if (!value) return not_a_number();
  return *value;
}

}  // namespace formula
