/*
 * Answers two certutil command lines, a thumbprint query and an add to the Root store, by running
 * an NSS certutil on the user's own database. An added certificate gets a nickname ending in its
 * SHA-1 thumbprint; a query uses the nicknames to pick candidates, then hashes each candidate's
 * exported bytes to be sure. Both sides compare thumbprints as lower-case hex, so the two formats
 * must stay alike.
 */
#include "platform/nss_certificate_tool.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "base/system_error_text.h"

namespace platform {
namespace {

constexpr char kNicknamePrefix[] = "Blanko localhost ";

std::string hex_lower(const unsigned char* bytes, size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

std::string sha1_hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha1(), nullptr) != 1) return {};
  return hex_lower(digest, size);
}

// The SHA-1 thumbprint of the first certificate in a PEM file, or "".
std::string pem_file_thumbprint(const std::string& path) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_file(path.c_str(), "r"), BIO_free);
  if (!bio) return {};
  std::unique_ptr<X509, decltype(&X509_free)> cert(
      PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), X509_free);
  if (!cert) return {};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (X509_digest(cert.get(), EVP_sha1(), digest, &size) != 1) return {};
  return hex_lower(digest, size);
}

// Changes only A to Z, whatever the locale, so the bytes of a UTF-8 nickname outside ASCII pass
// through unchanged.
std::string lower_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A refusal is a finished run with exit code 1, not an error Result, so callers handle it like a
// certutil that ran and failed.
ProgramOutput refusal(std::string message) {
  ProgramOutput answer;
  answer.exit_code = 1;
  answer.err = std::move(message) + "\n";
  return answer;
}

// The nicknames of a "certutil -L" listing whose SSL trust is a trusted peer
// or authority. Each entry line is the nickname, spaces and "SSL,S/MIME,JAR".
std::vector<std::string> trusted_nicknames(const std::string& listing) {
  std::vector<std::string> names;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    // The line is taken apart from its end because nicknames may contain spaces: "Blanko localhost
    // ab12   P,," gives the trust "P,,", then the SSL part "P", then the nickname without its
    // padding.
    const size_t end = line.find_last_not_of(" \t\r");
    if (end == std::string::npos) continue;
    const size_t gap = line.find_last_of(" \t", end);
    if (gap == std::string::npos) continue;
    const std::string trust = line.substr(gap + 1, end - gap);
    if (std::count(trust.begin(), trust.end(), ',') != 2) continue;
    const std::string ssl = trust.substr(0, trust.find(','));
    // Case matters: capital P and C mark trust, while lower-case p and c do not. The heading
    // "SSL,S/MIME,JAR/XPI" also has two commas but is dropped here, as "SSL" holds neither letter.
    if (ssl.find('P') == std::string::npos && ssl.find('C') == std::string::npos) continue;
    const size_t name_end = line.find_last_not_of(" \t", gap);
    if (name_end == std::string::npos) continue;
    names.push_back(line.substr(0, name_end + 1));
  }
  return names;
}

}  // namespace

std::filesystem::path NssCertificateTool::database_dir() {
  std::string home;
  if (const char* value = std::getenv("HOME"); value != nullptr && *value != '\0') {
    home = value;
  } else if (const passwd* account = ::getpwuid(::getuid()); account != nullptr) {
    home = account->pw_dir;
  }
  return std::filesystem::path(home) / ".pki" / "nssdb";
}

base::Result<ProgramOutput> NssCertificateTool::run(const std::vector<std::string>& arguments) {
  if (arguments.size() == 4 && arguments[0] == "-user" && arguments[1] == "-store" &&
      arguments[2] == "Root") {
    return query(lower_ascii(arguments[3]));
  }
  if (arguments.size() == 5 && arguments[0] == "-f" && arguments[1] == "-user" &&
      arguments[2] == "-addstore" && arguments[3] == "Root") {
    return add(arguments[4]);
  }
  return refusal("certutil: unsupported arguments");
}

base::Result<ProgramOutput> NssCertificateTool::query(const std::string& thumbprint) {
  const std::string db = "sql:" + database_dir().string();
  auto listing = run_program(program_, {"-L", "-d", db});
  if (!listing.ok() || listing->exit_code != 0) return listing;
  for (const std::string& nickname : trusted_nicknames(listing->out)) {
    if (lower_ascii(nickname).find(thumbprint) == std::string::npos) continue;
    auto der = run_program(program_, {"-L", "-d", db, "-n", nickname, "-r"});
    if (!der.ok()) return der;
    // The nickname is only a hint; the hash of the DER output decides. An entry whose export exits
    // with an error is passed over and the search goes on.
    if (der->exit_code == 0 && sha1_hex(der->out) == thumbprint) {
      ProgramOutput found;
      found.out = "Cert Hash(sha1): " + thumbprint + "\n";
      return found;
    }
  }
  // Keeps the listing's own output and turns its exit code 0 into 1, so that "not found" reads as
  // a failed query.
  ProgramOutput missing = std::move(listing).value();
  missing.exit_code = 1;
  missing.err += "certutil: no trusted certificate with the thumbprint " + thumbprint + "\n";
  return missing;
}

base::Result<ProgramOutput> NssCertificateTool::add(const std::string& pem_path) {
  const std::string thumbprint = pem_file_thumbprint(pem_path);
  if (thumbprint.empty()) return refusal("certutil: no certificate in " + pem_path);
  const std::filesystem::path dir = database_dir();
  const std::string db = "sql:" + dir.string();
  std::error_code ec;
  // The database is created only when cert9.db, the file behind the "sql:" form, is absent; the
  // empty password keeps certutil from prompting.
  if (!std::filesystem::exists(dir / "cert9.db", ec)) {
    std::filesystem::create_directories(dir, ec);
    if (ec) return refusal("certutil: " + base::system_error_text(ec));
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    auto created = run_program(program_, {"-N", "-d", db, "--empty-password"});
    if (!created.ok() || created->exit_code != 0) return created;
  }
  // "P,," trusts the certificate as an SSL peer only, not as an authority for others.
  return run_program(program_, {"-A", "-d", db, "-n", kNicknamePrefix + thumbprint, "-t", "P,,",
                                "-i", pem_path});
}

CertificateTool& system_certificate_tool() {
  static NssCertificateTool tool;
  return tool;
}

}  // namespace platform
