// The process-wide fatal-error hook: records every panic in app.log.
//
// install_fatal_error_hook() takes the panic hook installed at that moment
// and puts its own in front: for each panic it appends "PANIC: " and the
// panic's description ("panicked at FILE:LINE:COLUMN", and ":\n" + message
// when there is one) to app.log through paths::log_line, then calls the
// previous hook with the same panic. An entry with a message takes two
// lines of app.log, the second without a time stamp.
//
// Thread safety: install once at start-up, before other threads run; the
// hook itself runs on the failing thread and takes no lock.
#ifndef BLANKO_SHELL_APP_FATAL_ERROR_HOOK_H_
#define BLANKO_SHELL_APP_FATAL_ERROR_HOOK_H_

#include <string>

#include "base/panic.h"

namespace app {

// The text the hook appends to app.log.
std::string panic_log_text(const base::PanicInfo& info);

void install_fatal_error_hook();

}  // namespace app

#endif  // BLANKO_SHELL_APP_FATAL_ERROR_HOOK_H_
