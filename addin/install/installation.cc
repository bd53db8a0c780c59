/*
 * Installing runs as a chain that stops at the first failure: check the built-in manifest, get a
 * certificate, have it trusted, write the manifest copy, write the registry value, then read the
 * registration back. The copy is written before the registry value, so the value names a file that
 * is already there. The start-up refresh runs the same chain when the installed copy differs from
 * the built-in one, and the status uses the trust answer the chain leaves in a shared cache. The
 * certificate tool and registry come from the Environment, while file places come from the data
 * folder.
 */
#include "addin/install/installation.h"

#include <system_error>

#include "addin/assets/assets.h"
#include "addin/fields/catalog.h"
#include "addin/fields/custom_fields.h"
#include "addin/install/cert_trust.h"
#include "addin/install/certificate.h"
#include "base/read_file.h"
#include "base/replace_file.h"
#include "base/system_error_text.h"
#include "base/utf8.h"
#include "core/paths.h"

namespace word_addin {
namespace {

constexpr char kPaneUrl[] = "https://localhost:8443/taskpane.html";
// Counted in code points, not bytes, and applied only to the tool output quoted in a message.
constexpr size_t kOutputShown = 1200;

// A path as text; bytes that are not UTF-8 become U+FFFD.
std::string text_of(const std::filesystem::path& path) { return base::valid_utf8(path.string()); }

// The first `count` code points of valid UTF-8 text.
std::string first_characters(const std::string& text, size_t count) {
  // Here i counts bytes and seen counts code points. For "жa" and a count of 1, the first step
  // adds 2 to i and the loop ends, giving "ж" and never half a character. Text shorter than count
  // comes back whole.
  size_t i = 0;
  for (size_t seen = 0; i < text.size() && seen < count; ++seen) {
    i += base::decode_utf8(std::string_view(text).substr(i)).length;
  }
  return text.substr(0, i);
}

// Replaces `file` with `bytes`, through a temporary file beside it.
base::Status overwrite(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::path temp = file;
  temp += ".tmp";
  // The temporary file is removed on failure so that no ".tmp" stays beside the target. An error
  // from that removal is dropped, because the write error is the one worth reporting.
  if (auto written = base::replace_file(file, temp, bytes); !written.ok()) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return base::Error(base::system_error_text(written.error()));
  }
  return {};
}

InstallResult failed(bool cert, std::string message) { return InstallResult{false, cert, std::move(message)}; }

// Step 3 of installing: trusted already, or added and then found trusted;
// otherwise the answer to give.
std::optional<InstallResult> make_trusted(const Environment& env, const std::filesystem::path& cert) {
  // Checking first means an already trusted certificate costs one tool run and leaves the root
  // store alone.
  if (is_cert_trusted(*env.tool)) {
    set_cert_trusted_cache(true);
    return std::nullopt;
  }
  auto added = certutil({"-f", "-user", "-addstore", "Root", text_of(cert)}, *env.tool);
  // A tool that could not be run says nothing about trust, so the cache keeps whatever it held.
  if (!added.ok()) return failed(false, added.error());
  std::string reason;
  if (!added->success) {
    set_cert_trusted_cache(false);
    reason = "certutil вернул ошибку. Установите сертификат вручную:\n" + text_of(cert) + "\n\n" +
             first_characters(added->output, kOutputShown);
  } else if (is_cert_trusted(*env.tool)) {
    // A successful exit from adding is not taken as proof. Only this second check lets the
    // installation go on.
    set_cert_trusted_cache(true);
    return std::nullopt;
  } else {
    set_cert_trusted_cache(false);
    reason = "Сертификат добавлен, но проверка не подтвердила доверие.";
  }
  return failed(false, "Сертификат: " + reason);
}

}  // namespace

void to_json(nlohmann::ordered_json& j, const InstallResult& v) {
  j = nlohmann::ordered_json::object();
  j["ok"] = v.ok;
  j["cert"] = v.cert;
  j["message"] = v.message;
}

Environment system_environment() {
  return Environment{&platform::system_certificate_tool(), &platform::system_registry(),
                     assets::manifest()};
}

std::filesystem::path addin_data_dir() { return paths::app_data_dir() / "addin"; }
std::filesystem::path installed_manifest() { return addin_data_dir() / "manifest.xml"; }
std::filesystem::path legacy_wef() {
  return paths::app_data_dir() / "Microsoft" / "Word" / "wef" / "Blanko.xml";
}

InstallResult install_manifest(const Environment& env) {
  if (!env.manifest || !base::is_valid_utf8(*env.manifest)) {
    return failed(false, "В сборку не встроен манифест надстройки.");
  }
  auto certificate = ensure_certificate();
  if (!certificate.ok()) return failed(false, certificate.error());
  // An empty optional means go on, while a value is the finished refusal. Past this point the
  // certificate is trusted, so later failures pass true for cert.
  if (auto refused = make_trusted(env, certificate->first)) return *refused;

  std::error_code ec;
  // A folder that already exists is not an error here, which lets a repeated installation pass.
  std::filesystem::create_directories(addin_data_dir(), ec);
  if (ec) return failed(true, "Не удалось создать папку надстройки.");
  const std::filesystem::path target = installed_manifest();
  if (auto written = overwrite(target, *env.manifest); !written.ok()) {
    return failed(true, "Не удалось скопировать манифест:\n" + written.error());
  }
  // Registry failures also go to the log: one may mean a damaged store that
  // was kept aside, which the user should be able to find later.
  if (auto opened = env.registry->create_key(kRegistryKey); !opened.ok()) {
    const std::string message = "Не удалось открыть реестр: " + opened.error();
    paths::log_line("addin.log", message);
    return failed(true, message);
  }
  if (auto set = env.registry->set_string(kRegistryKey, kAddinId, text_of(target)); !set.ok()) {
    const std::string message = "Не удалось записать манифест в реестр: " + set.error();
    paths::log_line("addin.log", message);
    return failed(true, message);
  }
  // The old copy goes only after the registry names the new one, so an installation that failed
  // earlier leaves it in place. A missing old copy is normal, and ec is not looked at.
  std::filesystem::remove(legacy_wef(), ec);
  if (!is_manifest_installed(*env.registry)) {
    return failed(true,
                  "Манифест записан, но проверка регистрации не прошла. Перезапустите Word и попробуйте снова.");
  }
  return InstallResult{true, true,
                       "Надстройка установлена.\n\nСертификат: доверен\nМанифест: " + text_of(target) +
                           "\n\nТеперь полностью закройте Word (все окна), откройте заново и выберите "
                           "«Главная» → «Blanko» → «Поля шаблона»."};
}

InstallResult uninstall_manifest(const Environment& env) {
  if (env.registry->key_exists(kRegistryKey)) {
    (void)env.registry->delete_value(kRegistryKey, kAddinId);
  }
  bool removed = false;
  for (const std::filesystem::path& file : {installed_manifest(), legacy_wef()}) {
    std::error_code ec;
    // Only deleted files set the flag. A registry value removed without any file still gives the
    // "was not installed" message.
    if (std::filesystem::exists(file, ec) && std::filesystem::remove(file, ec)) removed = true;
  }
  return InstallResult{true, false,
                       removed ? "Надстройка удалена из Word. Перезапустите Word, чтобы кнопка исчезла."
                               : "Надстройка уже не была установлена."};
}

base::Result<bool> sync_installed_manifest(const Environment& env) {
  // Registration is checked first so that the refresh never installs the add-in for a user who
  // does not have it.
  if (!is_manifest_installed(*env.registry)) return false;
  if (!env.manifest || !base::is_valid_utf8(*env.manifest)) return false;
  std::string installed = base::read_file(installed_manifest()).value_or("");
  // An unreadable or non-UTF-8 copy becomes empty text, which differs from a non-empty manifest
  // and so leads to a reinstallation.
  if (!base::is_valid_utf8(installed)) installed.clear();
  if (installed == *env.manifest) return false;
  // This is the full installation, including the trust check, so a refresh can run the certificate
  // tool and fail for certificate reasons.
  InstallResult result = install_manifest(env);
  if (!result.ok) return base::Error(result.message);
  return true;
}

bool is_manifest_installed(platform::Registry& registry) {
  if (!registry.key_exists(kRegistryKey)) return false;
  const std::optional<std::string> target = registry.read_string(kRegistryKey, kAddinId);
  if (!target || target->empty()) return false;
  std::error_code ec;
  // With the error code form, a path that cannot be examined counts as missing instead of
  // throwing.
  return std::filesystem::exists(*target, ec);
}

models::AddinStatus status(const Environment& env) {
  models::AddinStatus facts;
  const CertPaths certs = cert_paths();
  const auto [builtin, custom] = addin_fields::catalog_stats();
  facts.builtin_fields = builtin;
  facts.custom_fields = custom;
  facts.manifest_installed = is_manifest_installed(*env.registry);
  facts.manifest_target = text_of(installed_manifest());
  std::error_code ec;
  facts.cert_exists = std::filesystem::exists(certs.first, ec);
  // This goes through the cache that installing sets, so a status after an installation reflects
  // its outcome.
  facts.cert_trusted = cached_cert_trusted(*env.tool);
  facts.cert_path = text_of(certs.first);
  facts.folder = text_of(addin_data_dir());
  facts.custom_fields_path = text_of(addin_fields::custom_fields_path());
  return facts;
}

base::Status open_panel(platform::DefaultHandler& handler) { return paths::open_url(kPaneUrl, handler); }

}  // namespace word_addin
