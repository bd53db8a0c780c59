/*
 * Turns a date text into year, month and day by trying a fixed list of layouts in turn. A layout
 * must account for the whole trimmed text and give a day that exists in the calendar; the first
 * that does is the answer, and without one the result is empty.
 */
#include "generation/values/date_parser.h"

#include <array>

#include "base/trim.h"

namespace transformers {

namespace {

enum class Part { Year, Month, Day };

struct Pattern {
  char separator;
  std::array<Part, 3> order;
};

// Slashed dates are read day first, so 05/06/2024 is 5 June. Layouts sharing a separator cannot
// both match, because a year needs exactly four digits and a day or month at most two.
constexpr std::array<Pattern, 5> kPatterns = {{
    {'-', {Part::Year, Part::Month, Part::Day}},
    {'.', {Part::Day, Part::Month, Part::Year}},
    {'/', {Part::Day, Part::Month, Part::Year}},
    {'/', {Part::Year, Part::Month, Part::Day}},
    {'-', {Part::Day, Part::Month, Part::Year}},
}};

bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be within 1 to 12, since it indexes the table.
int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap(year) ? 29 : kDays[month - 1];
}

// Reads the parts of one date text from left to right.
class PartReader {
 public:
  explicit PartReader(std::string_view text) : text_(text) {}

  // The digits of the next part (a year has exactly four, a day or a month
  // one or two), which must be followed by `end_char`, or by the end of the
  // text when `end_char` is '\0'.
  std::optional<int> next(Part part, char end_char) {
    const size_t start = pos_;
    int value = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      value = value * 10 + (text_[pos_] - '0');
      ++pos_;
      // Stopping at the fifth digit keeps a long run of digits from overflowing value.
      if (pos_ - start > 4) return std::nullopt;
    }
    const size_t digits = pos_ - start;
    if (part == Part::Year ? digits != 4 : (digits < 1 || digits > 2)) return std::nullopt;
    if (end_char == '\0') return pos_ == text_.size() ? std::optional<int>(value) : std::nullopt;
    if (pos_ >= text_.size() || text_[pos_] != end_char) return std::nullopt;
    ++pos_;
    return value;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

std::optional<Date> try_pattern(std::string_view text, const Pattern& pattern) {
  Date date{0, 0, 0};
  PartReader reader(text);
  for (size_t i = 0; i < 3; ++i) {
    std::optional<int> value = reader.next(pattern.order[i], i == 2 ? '\0' : pattern.separator);
    if (!value) return std::nullopt;
    switch (pattern.order[i]) {
      case Part::Year: date.year = *value; break;
      case Part::Month: date.month = *value; break;
      case Part::Day: date.day = *value; break;
    }
  }
  if (date.month < 1 || date.month > 12) return std::nullopt;
  // Runs after the month check, which days_in_month relies on; 30.02.2024 is refused here because
  // that February has 29 days.
  if (date.day < 1 || date.day > days_in_month(date.year, date.month)) return std::nullopt;
  return date;
}

}  // namespace

std::optional<Date> parse_date(std::string_view text) {
  const std::string_view trimmed = base::trim_view(text);
  for (const Pattern& pattern : kPatterns) {
    if (std::optional<Date> date = try_pattern(trimmed, pattern)) return date;
  }
  return std::nullopt;
}

}  // namespace transformers
