// CertificateTool: the system's certificate tool and the current user's store
// of trusted roots, as the add-in asks for them.
//
// The add-in speaks the argument lists of the Windows tool "certutil"; they
// are the contract of this interface:
//   {"-user", "-store", "Root", THUMBPRINT}   is the certificate with this
//        SHA-1 thumbprint (40 lower-case hex digits) a trusted root? Success
//        (exit code 0) with the thumbprint in the output when it is.
//   {"-f", "-user", "-addstore", "Root", PEM_PATH}   trust the certificate in
//        this file for the current user.
// An implementation maps them to its platform; other lists fail with a
// non-zero exit code.
//
// run() answers the tool's exit code and raw output, or an error holding the
// system's message when the tool cannot be started. It blocks until the tool
// ends. system_certificate_tool() is the process's real tool; tests hand a
// FakeCertificateTool to the code under test.
//
// Thread safety: implementations may be called from any thread.
#ifndef BLANKO_PLATFORM_CERTIFICATE_TOOL_H_
#define BLANKO_PLATFORM_CERTIFICATE_TOOL_H_

#include <string>
#include <vector>

#include "base/result.h"
#include "platform/run_program.h"

namespace platform {

class CertificateTool {
 public:
  virtual ~CertificateTool() = default;
  virtual base::Result<ProgramOutput> run(const std::vector<std::string>& arguments) = 0;
};

// The tool of this system; lives for the whole process.
CertificateTool& system_certificate_tool();

}  // namespace platform

#endif  // BLANKO_PLATFORM_CERTIFICATE_TOOL_H_
