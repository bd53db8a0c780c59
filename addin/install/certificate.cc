#include "addin/install/certificate.h"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "addin/install/openssl_handles.h"
#include "base/base64.h"
#include "base/read_file.h"
#include "base/replace_file.h"
#include "base/system_error_text.h"
#include "core/paths.h"

namespace word_addin {
namespace {

using Key = KeyHandle;
using Cert = CertHandle;
using Bio = BioHandle;

constexpr long kExpiryMarginSeconds = 30L * 24 * 60 * 60;

std::string bio_text(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<size_t>(size));
}

// The DER bytes of a PEM text read strictly (see pem_der).
base::Result<std::string> pem_text_der(std::string_view text) {
  std::string joined;
  std::string_view rest = text;
  while (true) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, 5) != "-----") joined += line;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  auto der = base::base64_decode(joined);
  if (!der.ok()) return base::Error("Base64: " + der.error().to_string());
  return std::move(der).value();
}

// True when the PEM texts of a pair can go on serving: a strict-PEM
// certificate that is valid beyond the margin and a key that belongs to it.
bool pair_is_usable(std::string_view cert_pem, const std::string& key_pem) {
  auto der = pem_text_der(cert_pem);
  if (!der.ok()) return false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der->data());
  Cert cert(d2i_X509(nullptr, &p, static_cast<long>(der->size())));
  if (!cert) return (ERR_clear_error(), false);
  std::time_t soon = std::time(nullptr) + kExpiryMarginSeconds;
  if (X509_cmp_time(X509_get0_notAfter(cert.get()), &soon) <= 0) return false;
  Bio bio(BIO_new_mem_buf(key_pem.data(), static_cast<int>(key_pem.size())));
  if (!bio) return (ERR_clear_error(), false);
  Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
  const bool matches = key && X509_check_private_key(cert.get(), key.get()) == 1;
  ERR_clear_error();
  return matches;
}

// A PEM file of the pair: its text, or nothing when it does not exist. Any
// other failure to read it is the system's message after `failure`.
base::Result<std::optional<std::string>> read_pem(const std::filesystem::path& file, const char* failure) {
  // Far larger than any certificate or key; a larger file is no pair of ours.
  constexpr uint64_t kMaxPemBytes = 1 << 20;
  auto text = base::read_file(file, kMaxPemBytes);
  if (text.ok()) return std::optional<std::string>(std::move(*text));
  if (text.error() == std::errc::no_such_file_or_directory) return std::optional<std::string>();
  if (text.error() == std::errc::file_too_large) return std::optional<std::string>(std::string());
  return base::Error(failure + base::system_error_text(text.error()));
}

bool add_extension(X509* cert, X509V3_CTX* ctx, int nid, const char* value) {
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, ctx, nid, value);
  if (extension == nullptr) return false;
  const bool added = X509_add_ext(cert, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  return added;
}

// A new self-signed certificate for localhost with its key, as PEM texts
// (certificate, PKCS #8 key).
base::Result<std::pair<std::string, std::string>> generate_pair() {
  Key key(EVP_EC_gen("P-256"));
  if (!key) return base::Error("Не удалось создать ключ: " + openssl_error());

  Cert cert(X509_new());
  X509_NAME* name = cert ? X509_get_subject_name(cert.get()) : nullptr;
  BignumHandle serial(BN_new());
  X509V3_CTX ctx;
  bool built = name != nullptr && serial && X509_set_version(cert.get(), X509_VERSION_3) == 1 &&
               BN_rand(serial.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
               BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get())) != nullptr &&
               X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                          reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0) == 1 &&
               X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                                          reinterpret_cast<const unsigned char*>("Blanko"), -1, -1, 0) == 1 &&
               X509_set_issuer_name(cert.get(), name) == 1 && X509_set_pubkey(cert.get(), key.get()) == 1;
  if (built) {
    std::time_t now = std::time(nullptr);  // one reading for both dates
    built = X509_time_adj_ex(X509_getm_notBefore(cert.get()), -1, 0, &now) != nullptr &&
            X509_time_adj_ex(X509_getm_notAfter(cert.get()), 825, 0, &now) != nullptr;
  }
  if (built) {
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    built = add_extension(cert.get(), &ctx, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1") &&
            add_extension(cert.get(), &ctx, NID_ext_key_usage, "serverAuth") &&
            add_extension(cert.get(), &ctx, NID_basic_constraints, "CA:FALSE") &&
            add_extension(cert.get(), &ctx, NID_subject_key_identifier, "hash");
  }
  if (!built) return base::Error("Не удалось создать сертификат: " + openssl_error());
  if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0) {
    return base::Error("Не удалось подписать сертификат: " + openssl_error());
  }
  Bio cert_pem(BIO_new(BIO_s_mem()));
  Bio key_pem(BIO_new(BIO_s_mem()));
  if (!cert_pem || !key_pem || PEM_write_bio_X509(cert_pem.get(), cert.get()) != 1 ||
      PEM_write_bio_PrivateKey(key_pem.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    return base::Error("Не удалось создать сертификат: " + openssl_error());
  }
  return std::pair{bio_text(cert_pem.get()), bio_text(key_pem.get())};
}

}  // namespace

CertPaths cert_paths() {
  const std::filesystem::path dir = paths::app_data_dir() / "addin" / "certs";
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  return {dir / "localhost.pem", dir / "localhost-key.pem"};
}

base::Result<CertPaths> ensure_certificate() {
  static std::mutex creation;
  std::lock_guard<std::mutex> hold(creation);
  const CertPaths files = cert_paths();
  // A file that is there but cannot be read (no permission, no descriptor
  // left) may hold the pair the user's browser trusts: nothing is replaced.
  auto cert_pem = read_pem(files.first, "Не удалось прочитать сертификат: ");
  if (!cert_pem.ok()) return base::Error(cert_pem.error());
  auto key_pem = read_pem(files.second, "Не удалось прочитать ключ: ");
  if (!key_pem.ok()) return base::Error(key_pem.error());
  if (*cert_pem && *key_pem && pair_is_usable(**cert_pem, **key_pem)) return files;
  auto pair = generate_pair();
  if (!pair.ok()) return base::Error(pair.error());
  auto key_path = files.second;
  auto key_written = base::replace_file(key_path, key_path.string() + ".tmp", pair->second, 0600);
  if (!key_written.ok()) return base::Error("Не удалось сохранить ключ: " + base::system_error_text(key_written.error()));
  auto cert_written = base::replace_file(files.first, files.first.string() + ".tmp", pair->first, 0644);
  if (!cert_written.ok()) {
    return base::Error("Не удалось сохранить сертификат: " + base::system_error_text(cert_written.error()));
  }
  return files;
}

base::Result<std::string> pem_der(const std::filesystem::path& file) {
  auto text = base::read_file(file);
  if (!text.ok()) return base::Error(base::system_error_text(text.error()));
  return pem_text_der(*text);
}

std::string cert_thumbprint(std::string_view der) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(der.data(), der.size(), digest, &size, EVP_sha1(), nullptr);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned i = 0; i < size; ++i) {
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 15];
  }
  return hex;
}

}  // namespace word_addin
