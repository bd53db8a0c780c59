// FakeDefaultHandler: a DefaultHandler for tests. It records every target it
// is handed and answers with a scripted result (success unless set).
//
// Thread safety: none; use from one thread.
#ifndef BLANKO_PLATFORM_FAKE_DEFAULT_HANDLER_H_
#define BLANKO_PLATFORM_FAKE_DEFAULT_HANDLER_H_

#include <string>
#include <vector>

#include "platform/default_handler.h"

namespace platform {

class FakeDefaultHandler : public DefaultHandler {
 public:
  base::Status open(const std::string& target) override {
    opened.push_back(target);
    if (refusal.empty()) return {};
    return base::Error(refusal);
  }

  std::vector<std::string> opened;  // every target, in order
  std::string refusal;              // when not empty, every open fails with it
};

}  // namespace platform

#endif  // BLANKO_PLATFORM_FAKE_DEFAULT_HANDLER_H_
