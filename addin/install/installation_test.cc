/*
 * Runs installing, removal, the start-up refresh and the status against a temporary data folder, a
 * scripted certificate tool and a fake registry. Most tests queue the tool's answers, call one
 * entry point, then compare the result with the files, registry values and cached trust left
 * behind. Two tests use the file-backed registry instead, to see how a damaged store is handled.
 * The trust cache outlives a single test, so the fixture empties it before each one. A last test
 * checks the real built-in manifest against the program's constants and assets.
 */
#include "addin/install/installation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "addin/assets/assets.h"
#include "addin/install/cert_trust.h"
#include "addin/install/certificate.h"
#include "base/read_file.h"
#include "base/replace_file.h"
#include "core/catalogue/temp_data_folder.h"
#include "platform/fake_certificate_tool.h"
#include "platform/fake_default_handler.h"
#include "platform/fake_registry.h"
#include "platform/file_registry.h"

namespace word_addin {
namespace {

using platform::FakeCertificateTool;

// The first three bytes are a UTF-8 byte order mark. It must survive installing, and the refresh
// test cuts it off to get a copy that differs only there.
constexpr char kManifest[] = "\xEF\xBB\xBF<?xml version=\"1.0\"?><OfficeApp/>\n";
// The "{}" stands for the manifest path, which is known only once the temporary folder exists.
constexpr char kInstalled[] =
    "Надстройка установлена.\n\nСертификат: доверен\nМанифест: {}\n\nТеперь полностью закройте Word (все окна), "
    "откройте заново и выберите «Главная» → «Blanko» → «Поля шаблона».";

class Installation : public testing::Test {
 protected:
  void SetUp() override {
    // The lock is held because the cache is shared by the whole process. Without the reset, an
    // answer from an earlier test could stand in for a tool run.
    std::lock_guard<std::mutex> hold(cert_trust_cache().lock);
    cert_trust_cache().entry.reset();
  }
  Environment env() { return Environment{&tool_, &registry_, std::string_view(kManifest)}; }
  // Creates the certificate if needed, so calling this also writes files to the data folder. The
  // value has to come from the actual certificate, because a trusted answer must carry its
  // thumbprint.
  std::string thumbprint() {
    auto made = ensure_certificate();
    EXPECT_TRUE(made.ok());
    return cert_thumbprint(pem_der(made->first).value());
  }
  // Exit code 0 together with the thumbprint of the current certificate.
  base::Result<platform::ProgramOutput> trusted() { return FakeCertificateTool::exits(0, thumbprint()); }
  static base::Result<platform::ProgramOutput> untrusted() { return FakeCertificateTool::exits(1, "not found"); }
  // Three outcomes matter: trusted, not trusted, and nothing cached. The last shows that no
  // verdict was recorded.
  std::optional<bool> cached() {
    std::lock_guard<std::mutex> hold(cert_trust_cache().lock);
    if (!cert_trust_cache().entry) return std::nullopt;
    return cert_trust_cache().entry->second;
  }
  std::string registered() { return registry_.read_string(kRegistryKey, kAddinId).value_or("<none>"); }
  std::string success_message() {
    std::string text = kInstalled;
    return text.replace(text.find("{}"), 2, installed_manifest().string());
  }

  catalogue::TempDataFolder data_;
  FakeCertificateTool tool_;
  platform::FakeRegistry registry_;
};

TEST_F(Installation, TrustedCertificateInstallsWithOneToolRun) {
  std::filesystem::create_directories(legacy_wef().parent_path());
  // An old copy is planted so that the first round can show it being removed.
  ASSERT_TRUE(base::replace_file(legacy_wef(), legacy_wef().string() + ".t", "old").ok());
  tool_.script = {trusted()};
  // The second round installs over the first and must give the same message, the same single
  // registry value and again one tool run.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    tool_.calls.clear();
    InstallResult result = install_manifest(env());
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.cert);
    EXPECT_EQ(result.message, success_message());
    ASSERT_EQ(tool_.calls.size(), 1u);
    // The single run is a query of the store. An "-addstore" here would mean a trusted certificate
    // was added again.
    EXPECT_EQ(tool_.calls[0][1], "-store");
    EXPECT_EQ(base::read_file(installed_manifest()).value(), kManifest);
    EXPECT_EQ(registered(), installed_manifest().string());
    EXPECT_EQ(registry_.keys.size(), 1u);
    EXPECT_EQ(registry_.keys[kRegistryKey].size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(legacy_wef()));
    EXPECT_EQ(cached(), true);
  }
  nlohmann::ordered_json json = InstallResult{true, false, "m"};
  EXPECT_EQ(json.dump(), R"({"ok":true,"cert":false,"message":"m"})");
}

TEST_F(Installation, UntrustedCertificateIsAddedThenCheckedAgain) {
  // The three answers match the order of the calls: the check, the adding, then the check that
  // confirms it.
  tool_.script = {untrusted(), FakeCertificateTool::exits(0, "added"), trusted()};
  InstallResult result = install_manifest(env());
  EXPECT_TRUE(result.ok) << result.message;
  ASSERT_EQ(tool_.calls.size(), 3u);
  // The exact arguments matter: "-user" keeps the change to the current user's store, and the path
  // must be the certificate file itself.
  EXPECT_EQ(tool_.calls[1], (std::vector<std::string>{"-f", "-user", "-addstore", "Root",
                                                      cert_paths().first.string()}));
}

TEST_F(Installation, CertificateToolOutcomesThatStopTheInstallation) {
  const std::string cert = [] { return cert_paths().first.string(); }();
  // One-byte letters followed by two-byte ones show how the output is cut. The limit of 1200 code
  // points keeps 1000 "a" and 200 "ж", which is 1400 bytes. A cut at 1200 bytes would keep only
  // 100 "ж".
  std::string long_output = std::string(1000, 'a');
  for (int i = 0; i < 4000; ++i) long_output += "ж";
  struct Case {
    const char* name;
    std::vector<base::Result<platform::ProgramOutput>> script;
    std::string message;
    std::optional<bool> cached;
  } cases[] = {
      {"adding fails",
       {untrusted(), FakeCertificateTool::exits(5, "", long_output)},
       "Сертификат: certutil вернул ошибку. Установите сертификат вручную:\n" + cert + "\n\n" +
           std::string(1000, 'a') + [] { std::string s; for (int i = 0; i < 200; ++i) s += "ж"; return s; }(),
       false},
      {"added but still untrusted",
       {untrusted(), FakeCertificateTool::exits(0, ""), untrusted()},
       "Сертификат: Сертификат добавлен, но проверка не подтвердила доверие.",
       false},
      {"tool missing",
       {FakeCertificateTool::missing("No such file or directory")},
       "Не удалось запустить certutil: No such file or directory",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Called by hand because the cases share one fixture, and a verdict cached by one case would
    // show up in the next.
    SetUp();
    // Each case gets its own tool, so answers and calls do not carry over.
    FakeCertificateTool tool;
    tool.script = c.script;
    Environment e = env();
    e.tool = &tool;
    InstallResult result = install_manifest(e);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.cert);
    EXPECT_EQ(result.message, c.message);
    // A failed adding and an unconfirmed one both cache false, while a tool that cannot start
    // leaves the cache empty.
    EXPECT_EQ(cached(), c.cached);
    // Stopping at the certificate must leave neither a manifest copy nor a registry key.
    EXPECT_FALSE(std::filesystem::exists(installed_manifest()));
    EXPECT_TRUE(registry_.keys.empty());
  }
}

TEST_F(Installation, FailuresAfterTheCertificate) {
  tool_.script = {trusted()};
  Environment none = env();
  none.manifest = std::nullopt;
  Environment not_utf8 = env();
  not_utf8.manifest = std::string_view("\xFF<x/>");
  // A missing manifest and one that is not UTF-8 get the same message. Both are refused before the
  // certificate step, which is why cert is false even though the tool would answer trusted.
  for (const Environment& e : {none, not_utf8}) {
    InstallResult result = install_manifest(e);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.cert);
    EXPECT_EQ(result.message, "В сборку не встроен манифест надстройки.");
  }

  registry_.create_failure = "Access is denied.";
  InstallResult result = install_manifest(env());
  EXPECT_FALSE(result.ok);
  // From here on cert is true with ok false: the certificate step passed and a later one failed.
  EXPECT_TRUE(result.cert);
  EXPECT_EQ(result.message, "Не удалось открыть реестр: Access is denied.");

  // Clearing the first failure lets the key be created, so that writing the value is the next step
  // to fail.
  registry_.create_failure.clear();
  registry_.set_failure = "Access is denied.";
  result = install_manifest(env());
  EXPECT_EQ(result.message, "Не удалось записать манифест в реестр: Access is denied.");
  EXPECT_TRUE(result.cert);

  // The add-in folder's place is taken by a file.
  registry_.set_failure.clear();
  // The earlier installations created this folder, so it has to go before a file can take its
  // name.
  std::filesystem::remove_all(addin_data_dir());
  std::filesystem::create_directories(data_.data_dir());
  ASSERT_TRUE(base::replace_file(addin_data_dir(), data_.data_dir() / "t", "file").ok());
  Environment e = env();
  FakeCertificateTool tool;  // trusted check needs a certificate file, which cannot be made now
  e.tool = &tool;
  result = install_manifest(e);
  // Only the refusal is checked here, not its wording.
  EXPECT_FALSE(result.ok);
}

// A registry store that does not parse is kept whole beside it, the install
// says where and writes the same to the log; the next install succeeds.
TEST_F(Installation, DamagedRegistryStoreIsKeptAndLogged) {
  const auto store = data_.root() / "registry" / "user.json";
  std::filesystem::create_directories(store.parent_path());
  // The text breaks off inside an object, so it cannot parse. It also names another program's key,
  // content that would be lost if the store were simply overwritten.
  const std::string damaged = "{\"keys\": {\"Software\\\\Other\": {";
  ASSERT_TRUE(base::replace_file(store, store.string() + ".t", damaged).ok());
  platform::FileRegistry registry(store);
  Environment e = env();
  e.registry = &registry;
  tool_.script = {trusted(), trusted()};

  InstallResult first = install_manifest(e);
  EXPECT_FALSE(first.ok);
  EXPECT_THAT(first.message, testing::StartsWith("Не удалось открыть реестр: файл реестра"));
  EXPECT_THAT(first.message, testing::HasSubstr("сохранён как"));
  const std::string log = base::read_file(data_.data_dir() / "addin.log").value_or("");
  // The log must hold the same text the user saw, including where the damaged file went.
  EXPECT_THAT(log, testing::HasSubstr(first.message));
  int kept = 0;
  for (const auto& entry : std::filesystem::directory_iterator(store.parent_path())) {
    // The kept file's name has a varying ending, so it is found by its prefix. The value 0 from
    // rfind means the name starts with it.
    if (entry.path().filename().string().rfind("user.json.damaged-", 0) != 0) continue;
    ++kept;
    EXPECT_EQ(base::read_file(entry.path()).value_or(""), damaged);
  }
  // Exactly one copy: the damaged store is moved aside once, and its bytes are compared above.
  EXPECT_EQ(kept, 1);

  // The same registry object is used again, so it must recover without being rebuilt.
  EXPECT_TRUE(install_manifest(e).ok);
  EXPECT_EQ(registry.read_string(kRegistryKey, kAddinId), installed_manifest().string());
}

// A store whose value nests 50,000 levels deep is damage like any other: the
// start-up refresh and the status answer, and installing keeps the file aside.
TEST_F(Installation, RegistryStoreNestedTooDeepIsDamaged) {
  const auto store = data_.root() / "registry" / "user.json";
  // The brackets are balanced, so the text is well formed and only its depth is the problem. It
  // sits under the add-in's own key, where both the refresh and the status look.
  const std::string deep = R"({"keys":{"Software\\Microsoft\\Office\\16.0\\WEF\\Developer":{"v":)" +
                           std::string(50000, '[') + std::string(50000, ']') + "}}}";
  ASSERT_TRUE(base::replace_file(store, store.string() + ".t", deep).ok());
  platform::FileRegistry registry(store);
  Environment e = env();
  e.registry = &registry;
  // The fallback is true, so an error would fail this line just as a reinstallation would. Only a
  // plain false passes.
  EXPECT_EQ(sync_installed_manifest(e).value_or(true), false);
  EXPECT_FALSE(status(e).manifest_installed);
  tool_.script = {trusted(), trusted()};
  EXPECT_THAT(install_manifest(e).message, testing::HasSubstr("сохранён как"));
  EXPECT_TRUE(install_manifest(e).ok);
}

TEST_F(Installation, ManifestCopyThatCannotBeWritten) {
  tool_.script = {trusted()};
  // The folder is given a child so that it is not empty and cannot be replaced by the file.
  std::filesystem::create_directories(installed_manifest() / "x");  // a folder in its place
  InstallResult result = install_manifest(env());
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.cert);
  EXPECT_EQ(result.message, "Не удалось скопировать манифест:\nэто папка, а не файл (Is a directory)");
}

TEST_F(Installation, Removal) {
  // Only the registry value is left: it goes, and nothing counts as removed.
  ASSERT_TRUE(registry_.create_key(kRegistryKey).ok());
  // The value names a path that does not exist, so there are no files for the removal to count.
  ASSERT_TRUE(registry_.set_string(kRegistryKey, kAddinId, "/gone").ok());
  InstallResult result = uninstall_manifest(env());
  EXPECT_TRUE(result.ok);
  // False on removal does not mean the certificate is untrusted, since removing does not examine
  // it.
  EXPECT_FALSE(result.cert);
  EXPECT_EQ(result.message, "Надстройка уже не была установлена.");
  EXPECT_EQ(registered(), "<none>");

  tool_.script = {trusted()};
  ASSERT_TRUE(install_manifest(env()).ok);
  // Read before the removal, so the comparison below catches a certificate that was made anew as
  // well as one that was deleted.
  const std::string cert_text = base::read_file(cert_paths().first).value();
  result = uninstall_manifest(env());
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.message, "Надстройка удалена из Word. Перезапустите Word, чтобы кнопка исчезла.");
  EXPECT_FALSE(std::filesystem::exists(installed_manifest()));
  EXPECT_EQ(registered(), "<none>");
  EXPECT_EQ(base::read_file(cert_paths().first).value(), cert_text);  // the certificate stays
  // Removing twice is still a success, with the message for nothing to do.
  EXPECT_EQ(uninstall_manifest(env()).message, "Надстройка уже не была установлена.");
}

TEST_F(Installation, StartUpRefresh) {
  tool_.script = {trusted()};
  // Not registered: nothing happens even with an outdated copy.
  std::filesystem::create_directories(addin_data_dir());
  ASSERT_TRUE(base::replace_file(installed_manifest(), data_.data_dir() / "t", "old").ok());
  EXPECT_EQ(sync_installed_manifest(env()).value(), false);
  // The outdated text must still be there, which shows that an unregistered copy is not even
  // rewritten.
  EXPECT_EQ(base::read_file(installed_manifest()).value(), "old");
  // Registered to a file that no longer exists: counts as not installed.
  ASSERT_TRUE(registry_.create_key(kRegistryKey).ok());
  ASSERT_TRUE(registry_.set_string(kRegistryKey, kAddinId, (data_.root() / "gone.xml").string()).ok());
  EXPECT_EQ(sync_installed_manifest(env()).value(), false);

  ASSERT_TRUE(install_manifest(env()).ok);
  EXPECT_EQ(sync_installed_manifest(env()).value(), false);  // equal copy
  const std::string without_bom = std::string(kManifest).substr(3);
  // Each variant differs in a way a loose comparison could miss: no byte order mark, a different
  // line ending, and a byte that is not UTF-8. All three must be replaced by the exact built-in
  // bytes.
  for (const std::string& changed : {without_bom, std::string("\xEF\xBB\xBF<?xml version=\"1.0\"?><OfficeApp/>\r\n"),
                                     std::string("\xFF")}) {
    ASSERT_TRUE(base::replace_file(installed_manifest(), data_.data_dir() / "t", changed).ok());
    EXPECT_EQ(sync_installed_manifest(env()).value(), true);
    EXPECT_EQ(base::read_file(installed_manifest()).value(), kManifest);
  }
  // A refresh whose installation fails answers the installation's message.
  ASSERT_TRUE(base::replace_file(installed_manifest(), data_.data_dir() / "t", "old").ok());
  // The outdated copy forces a reinstallation, which now gets as far as writing the registry value
  // and fails there.
  registry_.set_failure = "Access is denied.";
  auto failed = sync_installed_manifest(env());
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "Не удалось записать манифест в реестр: Access is denied.");
}

TEST_F(Installation, StatusOnAFreshSystem) {
  models::AddinStatus facts = status(env());
  EXPECT_FALSE(facts.manifest_installed);
  EXPECT_FALSE(facts.cert_exists);
  EXPECT_FALSE(facts.cert_trusted);
  EXPECT_TRUE(tool_.calls.empty());  // no certificate file: the tool is not asked
  EXPECT_EQ(facts.builtin_fields, 41u);
  EXPECT_EQ(facts.custom_fields, 0u);
  EXPECT_EQ(facts.manifest_target, (data_.data_dir() / "addin" / "manifest.xml").string());
  EXPECT_EQ(facts.cert_path, (data_.data_dir() / "addin" / "certs" / "localhost.pem").string());
  EXPECT_EQ(facts.folder, (data_.data_dir() / "addin").string());
  EXPECT_EQ(facts.custom_fields_path, (data_.data_dir() / "addin-fields.json").string());
  // Asking for the status creates the certificate folder but, as checked above, no certificate.
  EXPECT_TRUE(std::filesystem::is_directory(data_.data_dir() / "addin" / "certs"));

  tool_.script = {trusted()};
  ASSERT_TRUE(install_manifest(env()).ok);
  facts = status(env());
  EXPECT_TRUE(facts.manifest_installed);
  EXPECT_TRUE(facts.cert_exists);
  // The earlier status answered false. True here shows that the installation's result replaces
  // that answer.
  EXPECT_TRUE(facts.cert_trusted);
}

TEST_F(Installation, OpenPanelOpensThePaneAddress) {
  platform::FakeDefaultHandler handler;
  ASSERT_TRUE(open_panel(handler).ok());
  // The address is written out rather than shared with the code, so a change of port or page has
  // to be made here too.
  EXPECT_EQ(handler.opened, (std::vector<std::string>{"https://localhost:8443/taskpane.html"}));
}

// The built-in manifest names the registry value and only files the server has.
TEST(BuiltinManifest, IdAndAddressesMatchTheProgram) {
  auto manifest = assets::manifest();
  ASSERT_TRUE(manifest.has_value());
  EXPECT_THAT(std::string(*manifest), testing::HasSubstr(std::string("<Id>") + kAddinId + "</Id>"));
  const std::string text(*manifest);
  const std::string prefix = "https://localhost:8443/";
  int addresses = 0;
  // Searching on from at + 1 finds the next address, and npos ends the loop.
  for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
    // The path runs from the end of the prefix to the closing quote. With the address starting at
    // 1 and the quote at 37, the length is 37 - 1 - 23 = 13, which is "taskpane.html".
    const std::string path = text.substr(at + prefix.size(), text.find('"', at) - at - prefix.size());
    SCOPED_TRACE(path);
    EXPECT_TRUE(assets::get(path).has_value());
    ++addresses;
  }
  // The exact count keeps the loop from passing with nothing found. It must be updated when the
  // manifest gains or loses an address.
  EXPECT_EQ(addresses, 8);
}

}  // namespace
}  // namespace word_addin
