// The add-in server's certificate: one self-signed certificate for
// "localhost" (and 127.0.0.1) with its private key, kept as two PEM files in
// the folder "addin/certs" of the data folder.
//
// ensure_certificate makes a new pair when either file is missing, and also
// when the content of the pair on disk cannot serve: the certificate is not
// strict PEM, the key is no key or does not belong to the certificate, or the
// certificate has expired or expires within 30 days. A file that exists but
// cannot be read (no permission, no descriptor left) is never taken for an
// unusable one: the call fails and nothing is written, so the pair the user's
// browser trusts is not replaced by accident. A new pair is a P-256
// ECDSA key with a certificate valid from one day before to 825 days after
// its creation. The key file is created with mode 0600 and is never readable
// by others; both files are written through a temporary file and a rename.
//
// Thread safety: ensure_certificate serialises its callers with one process
// lock, so the server thread and an installation on the main thread cannot
// leave a certificate and a key that do not belong together. The other
// functions keep no state.
// Errors: the Russian texts below, ending with OpenSSL's or the system's
// message.
#ifndef BLANKO_ADDIN_INSTALL_CERTIFICATE_H_
#define BLANKO_ADDIN_INSTALL_CERTIFICATE_H_

#include <filesystem>
#include <string>
#include <utility>

#include "base/result.h"

namespace word_addin {

using CertPaths = std::pair<std::filesystem::path, std::filesystem::path>;

// (certificate "localhost.pem", key "localhost-key.pem") in the certificate
// folder, which this call creates with its parents (a failure shows later).
CertPaths cert_paths();

// Makes sure a usable pair exists and answers its paths. Errors:
// "Не удалось прочитать сертификат: {}", "Не удалось прочитать ключ: {}",
// "Не удалось создать ключ: {}", "Не удалось создать сертификат: {}",
// "Не удалось подписать сертификат: {}", "Не удалось сохранить ключ: {}",
// "Не удалось сохранить сертификат: {}".
base::Result<CertPaths> ensure_certificate();

// The DER bytes of a PEM file read strictly: lines split at line feeds (a
// carriage return before a line feed removed), lines beginning with "-----"
// dropped, the rest joined untrimmed and decoded as padded standard Base64.
// Errors: the system's message, or a text naming the Base64 fault.
base::Result<std::string> pem_der(const std::filesystem::path& file);

// The SHA-1 digest of DER bytes as 40 lower-case hexadecimal digits.
std::string cert_thumbprint(std::string_view der);

}  // namespace word_addin

#endif  // BLANKO_ADDIN_INSTALL_CERTIFICATE_H_
