#include "addin/install/cert_trust.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "addin/install/certificate.h"
#include "base/utf8.h"

namespace word_addin {
namespace {

// `text` without Unicode white space and with ASCII letters in lower case
// (the thumbprint holds only hexadecimal digits).
std::string squeeze_lower(std::string_view text) {
  std::string result;
  int32_t i = 0;
  const int32_t n = static_cast<int32_t>(text.size());
  while (i < n) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(text.data(), i, n, c);
    if (c >= 0 && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) continue;
    for (int32_t k = start; k < i; ++k) {
      char byte = text[static_cast<size_t>(k)];
      if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
      result += byte;
    }
  }
  return result;
}

}  // namespace

base::Result<CertutilAnswer> certutil(const std::vector<std::string>& arguments,
                                      platform::CertificateTool& tool) {
  auto ran = tool.run(arguments);
  if (!ran.ok()) return base::Error("Не удалось запустить certutil: " + ran.error());
  return CertutilAnswer{ran->exit_code == 0, base::valid_utf8(ran->out) + base::valid_utf8(ran->err)};
}

bool is_cert_trusted(platform::CertificateTool& tool) {
  const auto cert = cert_paths().first;
  std::error_code ec;
  if (!std::filesystem::exists(cert, ec)) return false;
  auto der = pem_der(cert);
  if (!der.ok()) return false;
  const std::string thumbprint = cert_thumbprint(*der);
  auto answer = certutil({"-user", "-store", "Root", thumbprint}, tool);
  if (!answer.ok() || !answer->success) return false;
  return squeeze_lower(answer->output).find(thumbprint) != std::string::npos;
}

TrustCache& cert_trust_cache() {
  static TrustCache cache;
  return cache;
}

void set_cert_trusted_cache(bool trusted, TrustCache& cache) {
  std::lock_guard<std::mutex> hold(cache.lock);
  cache.entry = std::pair{std::chrono::steady_clock::now(), trusted};
}

bool cached_trust(TrustCache& cache, std::chrono::steady_clock::time_point now,
                  const std::function<bool()>& check) {
  std::lock_guard<std::mutex> hold(cache.lock);
  if (cache.entry &&
      std::chrono::duration_cast<std::chrono::seconds>(now - cache.entry->first).count() <= 44) {
    return cache.entry->second;
  }
  const bool trusted = check();
  cache.entry = std::pair{now, trusted};
  return trusted;
}

bool cached_cert_trusted(platform::CertificateTool& tool) {
  return cached_trust(cert_trust_cache(), std::chrono::steady_clock::now(),
                      [&] { return is_cert_trusted(tool); });
}

}  // namespace word_addin
