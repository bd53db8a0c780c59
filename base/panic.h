// panic: the one road of a fatal failure of the program itself.
//
// panic(message) records where it was called (std::source_location), runs
// the installed panic hook with that description on the failing thread, and
// then unwinds by throwing PanicError. Code that turns a fatal failure into
// an ordinary outcome (building a lazily created service, a worker thread)
// catches PanicError; anywhere else it ends the program: the entry point
// catches it and exits with kPanicExitCode.
//
// The hook starts as the default hook, which writes
// "thread panicked at FILE:LINE:COLUMN:\nMESSAGE" to the standard error
// stream. take_panic_hook() and set_panic_hook() let the program put its own
// hook in front and keep the previous one to call afterwards.
//
// Thread safety: panic() may be called on any thread; the hook runs on the
// failing thread and takes no lock of its own. Install hooks at start-up,
// before other threads run.
#ifndef BLANKO_BASE_PANIC_H_
#define BLANKO_BASE_PANIC_H_

#include <functional>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>

namespace base {

// The exit code of a process ended by a panic.
inline constexpr int kPanicExitCode = 101;

struct PanicInfo {
  std::string file;
  unsigned line = 0;
  unsigned column = 0;
  std::optional<std::string> message;  // none for a failure without text
};

// "panicked at FILE:LINE:COLUMN", then ":\n" and the message when there is one.
std::string describe_panic(const PanicInfo& info);

using PanicHook = std::function<void(const PanicInfo&)>;

// Removes the installed hook and returns it; the default hook takes its place.
PanicHook take_panic_hook();
void set_panic_hook(PanicHook hook);

class PanicError : public std::runtime_error {
 public:
  explicit PanicError(PanicInfo info);
  const PanicInfo& info() const { return info_; }

 private:
  PanicInfo info_;
};

// Runs the hook and throws PanicError.
[[noreturn]] void panic(std::string message,
                        std::source_location where = std::source_location::current());
// The same for a failure that carries no message.
[[noreturn]] void panic_without_message(
    std::source_location where = std::source_location::current());

}  // namespace base

#endif  // BLANKO_BASE_PANIC_H_
