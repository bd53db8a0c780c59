// The Russian wording of a system error, for every text a user reads.
//
// system_error_text(code) names the error in Russian and keeps the system's
// own text in brackets, so a message stays searchable and exact:
//   ENOSPC -> "на диске нет места (No space left on device)".
// The errors a user can meet with files (no space, no permission, a
// read-only disk, a name too long, a file in use, a missing file, ...) have
// their own wording; any other code is "системная ошибка (…)". An error
// code of another category than the system's is worded the same way when
// its value is an errno value of the generic or system category, else as
// "системная ошибка (…)" with its message.
//
// Thread safety: pure functions.
#ifndef BLANKO_BASE_SYSTEM_ERROR_TEXT_H_
#define BLANKO_BASE_SYSTEM_ERROR_TEXT_H_

#include <string>
#include <system_error>

namespace base {

std::string system_error_text(int errno_value);
std::string system_error_text(const std::error_code& code);

}  // namespace base

#endif  // BLANKO_BASE_SYSTEM_ERROR_TEXT_H_
