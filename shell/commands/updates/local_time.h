// The time stamps of the update state: local date and time written as
// "%Y-%m-%dT%H:%M:%S" without offset, and read back either in that form
// (taken as local time) or in RFC 3339 form with an offset.
//
// Thread safety: pure functions (localtime_r and mktime).
#ifndef BLANKO_SHELL_COMMANDS_UPDATES_LOCAL_TIME_H_
#define BLANKO_SHELL_COMMANDS_UPDATES_LOCAL_TIME_H_

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace updates {

using Clock = std::chrono::system_clock;

// "2026-03-02T09:05:03": the local time of `t`, whole seconds.
std::string format_local(Clock::time_point t);

// The moment a stamp names: RFC 3339 ("2026-03-02T09:05:03+03:00", "...Z",
// a fraction allowed) first, else the local form above; nothing when neither
// reads.
std::optional<Clock::time_point> parse_stamp(std::string_view text);

}  // namespace updates

#endif  // BLANKO_SHELL_COMMANDS_UPDATES_LOCAL_TIME_H_
