// The MS-DOS date and time of ZIP headers.
//
// Two-second steps, years 1980 to 2107; a moment outside that range is
// written as 1980-01-01 00:00:00. Thread-safe: pure functions.
#ifndef BLANKO_ZIP_DOS_TIME_H_
#define BLANKO_ZIP_DOS_TIME_H_

#include <chrono>
#include <cstdint>

namespace zip {

struct DosTime {
  uint16_t time = 0;
  uint16_t date = (1 << 5) | 1;  // 1980-01-01

  friend bool operator==(const DosTime&, const DosTime&) = default;
};

// `moment` read as UTC.
DosTime dos_time(std::chrono::system_clock::time_point moment);

// The current time in UTC.
inline DosTime dos_time_now() { return dos_time(std::chrono::system_clock::now()); }

}  // namespace zip

#endif  // BLANKO_ZIP_DOS_TIME_H_
