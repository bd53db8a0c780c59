// XdgOpenHandler: the Linux default handler. It starts `xdg-open TARGET` with
// an argument vector (posix_spawnp; no shell, so no character of the target
// has a meaning of its own) and waits a short while for the launcher's verdict.
// A launcher still running after that wait has accepted the hand-over (some
// launchers stay until the opened program ends); it is reaped in the
// background so no zombie stays behind.
//
// Thread safety: open() may be called from any thread.
#ifndef BLANKO_PLATFORM_XDG_OPEN_HANDLER_H_
#define BLANKO_PLATFORM_XDG_OPEN_HANDLER_H_

#include <chrono>
#include <string>

#include "platform/default_handler.h"

namespace platform {

class XdgOpenHandler : public DefaultHandler {
 public:
  // `program` is looked up in PATH unless it contains a slash.
  explicit XdgOpenHandler(std::string program = "xdg-open",
                          std::chrono::milliseconds verdict_wait = std::chrono::seconds(3))
      : program_(std::move(program)), verdict_wait_(verdict_wait) {}

  base::Status open(const std::string& target) override;

 private:
  std::string program_;
  std::chrono::milliseconds verdict_wait_;
};

}  // namespace platform

#endif  // BLANKO_PLATFORM_XDG_OPEN_HANDLER_H_
