// DefaultHandler: hands a link, a file or a folder to the program the user's
// desktop has chosen for it (browser, mail client, file manager, viewer).
//
// open() returns once the hand-over has been accepted or refused, not when the
// handling program ends. An error carries the system's message, without any
// lead-in of ours. Implementations must never pass the target through a shell.
//
// system_default_handler() is the process's real handler (xdg-open on Linux);
// tests hand FakeDefaultHandler to the code under test instead.
//
// Thread safety: implementations may be called from any thread.
#ifndef BLANKO_PLATFORM_DEFAULT_HANDLER_H_
#define BLANKO_PLATFORM_DEFAULT_HANDLER_H_

#include <string>

#include "base/result.h"

namespace platform {

class DefaultHandler {
 public:
  virtual ~DefaultHandler() = default;
  virtual base::Status open(const std::string& target) = 0;
};

// The handler of this desktop; lives for the whole process.
DefaultHandler& system_default_handler();

}  // namespace platform

#endif  // BLANKO_PLATFORM_DEFAULT_HANDLER_H_
