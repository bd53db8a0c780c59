/*
 * Turns a failure into a hook call followed by a PanicError. Both panic functions build a
 * PanicInfo from the caller's location and pass it to raise, which runs the one process-wide hook
 * before throwing.
 */
#include "base/panic.h"

#include <cstdio>
#include <utility>

namespace base {
namespace {

void default_hook(const PanicInfo& info) {
  std::string text = "thread " + describe_panic(info) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

PanicHook& installed_hook() {
  // Built on first use, so a panic during another file's static initialisation still finds a hook.
  static PanicHook hook = default_hook;
  return hook;
}

[[noreturn]] void raise(PanicInfo info) {
  PanicHook& hook = installed_hook();
  // Calling an empty std::function would throw std::bad_function_call instead of PanicError.
  if (hook) hook(info);
  throw PanicError(std::move(info));
}

PanicInfo locate(const std::source_location& where) {
  PanicInfo info;
  info.file = where.file_name();
  info.line = where.line();
  info.column = where.column();
  return info;
}

}  // namespace

std::string describe_panic(const PanicInfo& info) {
  std::string text = "panicked at " + info.file + ":" + std::to_string(info.line) + ":" +
                     std::to_string(info.column);
  if (info.message) text += ":\n" + *info.message;
  return text;
}

PanicHook take_panic_hook() {
  PanicHook previous = std::move(installed_hook());
  installed_hook() = default_hook;
  return previous;
}

void set_panic_hook(PanicHook hook) { installed_hook() = std::move(hook); }

// The base class is initialised first, so the description is made before info is moved from.
PanicError::PanicError(PanicInfo info)
    : std::runtime_error(describe_panic(info)), info_(std::move(info)) {}

void panic(std::string message, std::source_location where) {
  PanicInfo info = locate(where);
  info.message = std::move(message);
  raise(std::move(info));
}

void panic_without_message(std::source_location where) { raise(locate(where)); }

}  // namespace base
