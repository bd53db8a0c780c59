// Whether the current user's store of trusted roots holds the add-in's
// certificate, asked through the system certificate tool, and a short-lived
// memory of the last answer.
//
// certutil runs the tool with a Windows-style argument list (see
// platform/certificate_tool.h) and answers (exit code was 0, standard output
// followed by standard error, each made valid UTF-8). is_cert_trusted runs
// the tool on every call; cached_cert_trusted reuses an answer for 45
// seconds, running the check under the cache's lock when it is stale.
//
// Thread safety: the trust cache has its own lock; everything else keeps no
// state. The tool blocks the calling thread until it ends.
#ifndef BLANKO_ADDIN_INSTALL_CERT_TRUST_H_
#define BLANKO_ADDIN_INSTALL_CERT_TRUST_H_

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/certificate_tool.h"

namespace word_addin {

struct CertutilAnswer {
  bool success = false;
  std::string output;
};

// Errors: "Не удалось запустить certutil: {}" with the system's message.
base::Result<CertutilAnswer> certutil(
    const std::vector<std::string>& arguments,
    platform::CertificateTool& tool = platform::system_certificate_tool());

// True when the certificate file exists, reads as strict PEM and the tool
// finds its thumbprint (white space removed, letter case ignored) in its
// output after a successful "-user -store Root THUMBPRINT". Never fails.
bool is_cert_trusted(platform::CertificateTool& tool = platform::system_certificate_tool());

// The last trust answer and when it was stored.
struct TrustCache {
  std::mutex lock;
  std::optional<std::pair<std::chrono::steady_clock::time_point, bool>> entry;
};

// The process-wide cache, created empty on first use.
TrustCache& cert_trust_cache();

// Stores (now, trusted), replacing any entry.
void set_cert_trusted_cache(bool trusted, TrustCache& cache = cert_trust_cache());

// The stored answer while fewer than 45 whole seconds have passed since it
// was stored; otherwise runs `check` under the cache's lock and stores it.
bool cached_trust(TrustCache& cache, std::chrono::steady_clock::time_point now,
                  const std::function<bool()>& check);

// cached_trust on the process cache with is_cert_trusted.
bool cached_cert_trusted(platform::CertificateTool& tool = platform::system_certificate_tool());

}  // namespace word_addin

#endif  // BLANKO_ADDIN_INSTALL_CERT_TRUST_H_
