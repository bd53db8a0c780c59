/*
 * Puts a logging hook in front of the current panic hook; the lambda keeps its own copy of the
 * previous one and calls it after logging.
 */
#include "shell/app/fatal_error_hook.h"

#include "core/paths.h"

namespace app {

std::string panic_log_text(const base::PanicInfo& info) {
  return "PANIC: " + base::describe_panic(info);
}

void install_fatal_error_hook() {
  base::PanicHook previous = base::take_panic_hook();
  base::set_panic_hook([previous](const base::PanicInfo& info) {
    paths::log_line("app.log", panic_log_text(info));
    if (previous) previous(info);
  });
}

}  // namespace app
