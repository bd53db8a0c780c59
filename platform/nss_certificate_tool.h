// NssCertificateTool: the certificate tool on Linux. The user's trusted roots
// are the NSS database in `$HOME/.pki/nssdb`, which Chromium and other NSS
// programs read; NSS's own "certutil" does the work.
//
//   trust query  lists the database (certutil -L) and looks for an entry
//                whose nickname carries the thumbprint and whose SSL trust
//                holds "P" or "C"; the entry's certificate is read back
//                (certutil -L -n NICK -r) and its SHA-1 digest compared. A
//                match answers 0 and "Cert Hash(sha1): THUMBPRINT"; anything
//                else answers 1 and NSS's listing.
//   trust        creates the database when it is missing (certutil -N
//                --empty-password) and adds the certificate as a trusted peer
//                ("P,,") under the nickname "Blanko localhost THUMBPRINT".
//
// Errors: the system's message when certutil cannot be started.
// Thread safety: run() may be called from any thread; NSS guards its database.
#ifndef BLANKO_PLATFORM_NSS_CERTIFICATE_TOOL_H_
#define BLANKO_PLATFORM_NSS_CERTIFICATE_TOOL_H_

#include <filesystem>
#include <string>
#include <vector>

#include "platform/certificate_tool.h"

namespace platform {

class NssCertificateTool : public CertificateTool {
 public:
  // `program` is NSS's certutil, looked up in PATH unless it holds a slash.
  explicit NssCertificateTool(std::string program = "certutil") : program_(std::move(program)) {}

  base::Result<ProgramOutput> run(const std::vector<std::string>& arguments) override;

  // $HOME/.pki/nssdb (HOME, else the account's home folder).
  static std::filesystem::path database_dir();

 private:
  base::Result<ProgramOutput> query(const std::string& thumbprint);
  base::Result<ProgramOutput> add(const std::string& pem_path);

  std::string program_;
};

}  // namespace platform

#endif  // BLANKO_PLATFORM_NSS_CERTIFICATE_TOOL_H_
