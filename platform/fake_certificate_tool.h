// FakeCertificateTool: a CertificateTool for tests. It records every argument
// list and plays scripted answers in order; when the script is used up it
// repeats the last answer (a tool that always answers exit code 0 and no
// output when nothing was scripted).
//
// Thread safety: none; use from one thread.
#ifndef BLANKO_PLATFORM_FAKE_CERTIFICATE_TOOL_H_
#define BLANKO_PLATFORM_FAKE_CERTIFICATE_TOOL_H_

#include <string>
#include <vector>

#include "platform/certificate_tool.h"

namespace platform {

class FakeCertificateTool : public CertificateTool {
 public:
  base::Result<ProgramOutput> run(const std::vector<std::string>& arguments) override {
    calls.push_back(arguments);
    if (script.empty()) return ProgramOutput{};
    const size_t i = next < script.size() ? next++ : script.size() - 1;
    return script[i];
  }

  // A scripted answer: the tool ran with this exit code and output.
  static base::Result<ProgramOutput> exits(int code, std::string out, std::string err = {}) {
    return ProgramOutput{code, std::move(out), std::move(err)};
  }
  // A scripted answer: the tool could not be started.
  static base::Result<ProgramOutput> missing(std::string message) { return base::Error(std::move(message)); }

  std::vector<std::vector<std::string>> calls;
  std::vector<base::Result<ProgramOutput>> script;

 private:
  size_t next = 0;
};

}  // namespace platform

#endif  // BLANKO_PLATFORM_FAKE_CERTIFICATE_TOOL_H_
