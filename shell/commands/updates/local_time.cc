/*
 * Converts between clock moments and the text stamps of the update state. parse_stamp tries the
 * offset form first and then the local one; both readers share date_time, which walks a position
 * through the text by way of digits and take, and each then insists that the whole text is used
 * up. No stamp fits both forms, since one demands an offset or Z and the other allows nothing
 * after the seconds.
 */
#include "shell/commands/updates/local_time.h"

#include <ctime>

#include "core/paths.h"

namespace updates {
namespace {

// Reads `min`..`max` decimal digits at `pos` and moves past them.
std::optional<int> digits(std::string_view s, size_t& pos, size_t min, size_t max) {
  size_t start = pos;
  int value = 0;
  // The cap on digits also keeps value from overflowing: callers ask for at most four.
  while (pos < s.size() && pos - start < max && s[pos] >= '0' && s[pos] <= '9') {
    value = value * 10 + (s[pos] - '0');
    ++pos;
  }
  if (pos - start < min) return std::nullopt;
  return value;
}

// Accepts one character out of the set `chars` and moves past it; at the end of the text or on
// another character the position stays.
bool take(std::string_view s, size_t& pos, std::string_view chars) {
  if (pos < s.size() && chars.find(s[pos]) != std::string_view::npos) {
    ++pos;
    return true;
  }
  return false;
}

struct Fields {
  int year, month, day, hour, minute, second;
};

// "YYYY-MM-DD?HH:MM:SS" with `separators` between date and time.
std::optional<Fields> date_time(std::string_view s, size_t& pos, std::string_view separators,
                                size_t min_digits) {
  Fields f{};
  auto year = digits(s, pos, 4, 4);
  if (!year || !take(s, pos, "-")) return std::nullopt;
  auto month = digits(s, pos, min_digits, 2);
  if (!month || !take(s, pos, "-")) return std::nullopt;
  auto day = digits(s, pos, min_digits, 2);
  if (!day || !take(s, pos, separators)) return std::nullopt;
  auto hour = digits(s, pos, min_digits, 2);
  if (!hour || !take(s, pos, ":")) return std::nullopt;
  auto minute = digits(s, pos, min_digits, 2);
  if (!minute || !take(s, pos, ":")) return std::nullopt;
  auto second = digits(s, pos, min_digits, 2);
  if (!second) return std::nullopt;
  f = {*year, *month, *day, *hour, *minute, *second};
  using namespace std::chrono;
  year_month_day ymd{std::chrono::year(f.year), std::chrono::month(f.month),
                     std::chrono::day(f.day)};
  // Second 60 is let through for leap seconds and later runs over into the next minute; ymd.ok()
  // rejects days such as 30 February.
  if (!ymd.ok() || f.hour > 23 || f.minute > 59 || f.second > 60) return std::nullopt;
  return f;
}

std::optional<Clock::time_point> rfc3339(std::string_view s) {
  size_t pos = 0;
  auto f = date_time(s, pos, "Tt ", 2);
  if (!f) return std::nullopt;
  std::chrono::nanoseconds fraction{0};
  if (take(s, pos, ".")) {
    size_t start = pos;
    // The first digit is worth 100,000,000 ns, so ".5" gives 500,000,000 ns. After nine digits
    // scale is 0 and further digits are read without effect.
    int64_t scale = 100'000'000;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      fraction += std::chrono::nanoseconds((s[pos] - '0') * scale);
      scale /= 10;
      ++pos;
    }
    if (pos == start) return std::nullopt;
  }
  int offset_minutes = 0;
  if (!take(s, pos, "Zz")) {
    if (pos >= s.size() || (s[pos] != '+' && s[pos] != '-')) return std::nullopt;
    int sign = s[pos] == '-' ? -1 : 1;
    ++pos;
    auto oh = digits(s, pos, 2, 2);
    if (!oh || !take(s, pos, ":")) return std::nullopt;
    auto om = digits(s, pos, 2, 2);
    if (!om || *oh > 23 || *om > 59) return std::nullopt;
    offset_minutes = sign * (*oh * 60 + *om);
  }
  if (pos != s.size()) return std::nullopt;
  using namespace std::chrono;
  sys_days days{year_month_day{std::chrono::year(f->year), std::chrono::month(f->month),
                               std::chrono::day(f->day)}};
  // Local time minus offset is UTC: 12:05:03 with +03:00 loses 180 minutes and gives 09:05:03Z.
  auto t = time_point_cast<Clock::duration>(days + hours(f->hour) + minutes(f->minute) +
                                            seconds(f->second) + fraction -
                                            minutes(offset_minutes));
  return Clock::time_point(t.time_since_epoch());
}

std::optional<Clock::time_point> local(std::string_view s) {
  size_t pos = 0;
  auto f = date_time(s, pos, "T", 1);
  if (!f || pos != s.size()) return std::nullopt;
  std::tm tm{};
  tm.tm_year = f->year - 1900;
  tm.tm_mon = f->month - 1;
  tm.tm_mday = f->day;
  tm.tm_hour = f->hour;
  tm.tm_min = f->minute;
  tm.tm_sec = f->second;
  // Lets mktime work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return Clock::from_time_t(t);
}

}  // namespace

std::string format_local(Clock::time_point t) {
  // floor rounds down before the epoch as well, where plain truncation would round up.
  std::time_t secs = Clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
  std::tm tm{};
  localtime_r(&secs, &tm);
  return paths::format_local_time(tm);
}

std::optional<Clock::time_point> parse_stamp(std::string_view text) {
  if (auto t = rfc3339(text)) return t;
  return local(text);
}

}  // namespace updates
