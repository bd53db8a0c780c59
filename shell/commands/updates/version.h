// Version numbers of the update check: four unsigned 32-bit parts, compared
// with the running version.
//
// Thread safety: pure functions.
#ifndef BLANKO_SHELL_COMMANDS_UPDATES_VERSION_H_
#define BLANKO_SHELL_COMMANDS_UPDATES_VERSION_H_

#include <array>
#include <cstdint>
#include <string_view>

namespace updates {

using Version = std::array<uint32_t, 4>;

// Splits the trimmed text at every ".", "-", "+" and "_"; each piece gives the
// number of its leading decimal digits, or nothing when it has none or the
// number does not fit 32 bits; the numbers are padded with zeros to four or
// cut to four. "2.1-beta3" gives 2.1.0.0, "x2.0" gives 0.0.0.0.
Version parse_version(std::string_view text);

// True when `version` ranks strictly above the running version.
bool is_newer(std::string_view version);

}  // namespace updates

#endif  // BLANKO_SHELL_COMMANDS_UPDATES_VERSION_H_
