/*
 * Packs a moment into the two 16-bit bit fields of a ZIP header.
 */
#include "zip/dos_time.h"

namespace zip {

DosTime dos_time(std::chrono::system_clock::time_point moment) {
  using namespace std::chrono;
  const auto day = floor<days>(moment);
  const year_month_day ymd{day};
  const hh_mm_ss hms{floor<seconds>(moment - day)};
  const int year = static_cast<int>(ymd.year());
  // The year field has seven bits, so 1980 + 127 = 2107 is the last year that fits.
  if (year < 1980 || year > 2107) return DosTime{};
  DosTime t;
  // 2024-03-15 gives (44 << 9) | (3 << 5) | 15 = 22639.
  t.date = static_cast<uint16_t>(((year - 1980) << 9) | (static_cast<unsigned>(ymd.month()) << 5) |
                                 static_cast<unsigned>(ymd.day()));
  t.time = static_cast<uint16_t>((hms.hours().count() << 11) | (hms.minutes().count() << 5) |
                                 (hms.seconds().count() / 2));
  return t;
}

}  // namespace zip
