/*
 * Checks parse_stamp against fixed UTC moments, and both directions of the local form against a
 * moment built through mktime, so that no time zone has to be named.
 */
#include "shell/commands/updates/local_time.h"

#include <gtest/gtest.h>

#include <ctime>

namespace updates {
namespace {

using std::chrono::seconds;

Clock::time_point utc(int64_t epoch_seconds) { return Clock::time_point(seconds(epoch_seconds)); }

TEST(LocalTimeTest, Rfc3339WithOffset) {
  // 2026-03-02T09:05:03Z is 1772442303 seconds after the epoch.
  struct Case {
    // The +03:00 and -01:00 rows name the same moment as the Z row; +3:00 fails because offset
    // hours need two digits.
    std::string text;
    std::optional<Clock::time_point> want;
  } cases[] = {
      {"2026-03-02T09:05:03Z", utc(1772442303)},
      {"2026-03-02t09:05:03z", utc(1772442303)},
      {"2026-03-02T12:05:03+03:00", utc(1772442303)},
      {"2026-03-02T08:05:03-01:00", utc(1772442303)},
      {"2026-03-02T09:05:03.5Z", utc(1772442303) + std::chrono::milliseconds(500)},
      {"2026-02-30T09:05:03Z", std::nullopt},
      {"2026-03-02T09:05:03+3:00", std::nullopt},
      {"2026-03-02T24:00:00Z", std::nullopt},
      {"yesterday", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_stamp(c.text), c.want);
  }
}

TEST(LocalTimeTest, LocalFormRoundTrips) {
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 2;
  tm.tm_hour = 9;
  tm.tm_min = 5;
  tm.tm_sec = 3;
  tm.tm_isdst = -1;
  Clock::time_point t = Clock::from_time_t(std::mktime(&tm));
  // The 900 ms are cut off, not rounded up to 09:05:04.
  EXPECT_EQ(format_local(t + std::chrono::milliseconds(900)), "2026-03-02T09:05:03");
  EXPECT_EQ(parse_stamp("2026-03-02T09:05:03"), t);
  // A space between date and time is read only when an offset or Z follows.
  EXPECT_EQ(parse_stamp("2026-03-02 09:05:03"), std::nullopt);
  EXPECT_EQ(parse_stamp("2026-03-02T09:05:03 "), std::nullopt);
}

}  // namespace
}  // namespace updates
