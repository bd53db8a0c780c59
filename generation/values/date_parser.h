// A strict reader of calendar dates as people type them into fields.
//
// Accepted shapes, tried in this order: year-month-day, day.month.year,
// day/month/year, year/month/day and day-month-year, where the day and
// month have one or two digits and the year exactly four. The whole text
// (trimmed of Unicode white space) must match, and the date must exist in
// the proleptic Gregorian calendar. Thread-safe: pure functions.
#ifndef BLANKO_GENERATION_VALUES_DATE_PARSER_H_
#define BLANKO_GENERATION_VALUES_DATE_PARSER_H_

#include <optional>
#include <string_view>

namespace transformers {

struct Date {
  int year;
  int month;  // 1 to 12
  int day;    // 1 to the month's length
  bool operator==(const Date&) const = default;
};

std::optional<Date> parse_date(std::string_view text);

}  // namespace transformers

#endif  // BLANKO_GENERATION_VALUES_DATE_PARSER_H_
