// Registering the add-in for the current user's Word, removing it, the
// start-up refresh, and the facts the main window's add-in status shows.
//
// Installing makes sure the certificate exists and is trusted (adding it to
// the user's trusted roots when it is not), copies the built-in manifest to
// "addin/manifest.xml" in the data folder and names that copy in the
// registry value kAddinId under kRegistryKey, where Word looks for developer
// add-ins. Removing deletes the value and the copy (and an old copy of an
// earlier version) but leaves the certificate. Each step works on existing
// state, so installing again repeats everything safely.
//
// Nothing here raises an error to its caller: installing and removing answer
// an InstallResult, the status always answers. The certificate tool, the
// registry and the built-in manifest come in an Environment so tests can
// script them.
//
// Thread safety: meant for the main thread; the certificate tool blocks it.
#ifndef BLANKO_ADDIN_INSTALL_INSTALLATION_H_
#define BLANKO_ADDIN_INSTALL_INSTALLATION_H_

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "core/models.h"
#include "platform/certificate_tool.h"
#include "platform/default_handler.h"
#include "platform/registry.h"

namespace word_addin {

// The manifest's Id, used as the registry value's name.
inline constexpr char kAddinId[] = "7c4f2b9e-6a1d-4e83-9f52-1d8a0c6b3e47";
inline constexpr char kRegistryKey[] = "Software\\Microsoft\\Office\\16.0\\WEF\\Developer";

struct InstallResult {
  bool ok = false;
  bool cert = false;  // installing: the certificate was found trusted
  std::string message;
};
// {"ok", "cert", "message"} in that order.
void to_json(nlohmann::ordered_json& j, const InstallResult& v);

// What installing works with.
struct Environment {
  platform::CertificateTool* tool = nullptr;
  platform::Registry* registry = nullptr;
  std::optional<std::string_view> manifest;  // the built-in manifest text
};

// The system's certificate tool and registry with the built-in manifest.
Environment system_environment();

// The data folder's "addin", its "manifest.xml", and the old copy
// "Microsoft/Word/wef/Blanko.xml"; nothing is created.
std::filesystem::path addin_data_dir();
std::filesystem::path installed_manifest();
std::filesystem::path legacy_wef();

InstallResult install_manifest(const Environment& env);
InstallResult uninstall_manifest(const Environment& env);

// True after a reinstallation because the installed copy differed from the
// built-in manifest, false when nothing was to be done (not registered, no
// built-in manifest, copy equal), or the failed installation's message.
base::Result<bool> sync_installed_manifest(const Environment& env);

// The registry value exists, is a non-empty text and names an existing path.
bool is_manifest_installed(platform::Registry& registry);

// The add-in status with its registration, certificate and catalogue members
// filled; the server members (state, running, port, url, error) are left for
// the caller, who reads them from the server. Creates the certificate
// folder; the trust answer may be cached.
models::AddinStatus status(const Environment& env);

// Opens the pane's address with the default handler (paths::open_url).
base::Status open_panel(platform::DefaultHandler& handler);

}  // namespace word_addin

#endif  // BLANKO_ADDIN_INSTALL_INSTALLATION_H_
