#include "addin/install/cert_trust.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "addin/install/certificate.h"
#include "base/replace_file.h"
#include "core/catalogue/temp_data_folder.h"
#include "platform/fake_certificate_tool.h"
#include "platform/nss_certificate_tool.h"

namespace word_addin {
namespace {

using platform::FakeCertificateTool;

class CertTrust : public testing::Test {
 protected:
  std::string thumbprint() {
    auto made = ensure_certificate();
    EXPECT_TRUE(made.ok());
    return cert_thumbprint(pem_der(made->first).value());
  }
  catalogue::TempDataFolder data_;
  FakeCertificateTool tool_;
};

TEST_F(CertTrust, RunnerJoinsOutputsAndReportsStartFailures) {
  tool_.script = {FakeCertificateTool::exits(0, "out\xFF", "err"),
                  FakeCertificateTool::exits(5, "", ""),
                  FakeCertificateTool::missing("No such file or directory")};
  auto ok = certutil({"a", "b c"}, tool_);
  ASSERT_TRUE(ok.ok());
  EXPECT_TRUE(ok->success);
  EXPECT_EQ(ok->output, "out\xEF\xBF\xBD" "err");
  EXPECT_FALSE(certutil({}, tool_)->success);
  auto missing = certutil({}, tool_);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "Не удалось запустить certutil: No such file or directory");
  EXPECT_EQ(tool_.calls.front(), (std::vector<std::string>{"a", "b c"}));
}

TEST_F(CertTrust, TrustCheckFindsTheThumbprintInTheOutput) {
  const std::string thumb = thumbprint();
  std::string upper_spaced;
  for (size_t i = 0; i < thumb.size(); i += 2) {
    upper_spaced += (i ? "\xC2\xA0" : "") + std::string(1, std::toupper(thumb[i])) +
                    std::string(1, std::toupper(thumb[i + 1]));
  }
  struct Case {
    const char* name;
    base::Result<platform::ProgramOutput> answer;
    bool trusted;
  } cases[] = {
      {"plain", FakeCertificateTool::exits(0, "Cert Hash(sha1): " + thumb + "\n"), true},
      {"upper case with spaces", FakeCertificateTool::exits(0, "", "hash: " + upper_spaced), true},
      {"exit code 1", FakeCertificateTool::exits(1, thumb), false},
      {"other thumbprint", FakeCertificateTool::exits(0, std::string(40, 'a')), false},
      {"tool missing", FakeCertificateTool::missing("gone"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCertificateTool tool;
    tool.script = {c.answer};
    EXPECT_EQ(is_cert_trusted(tool), c.trusted);
    ASSERT_EQ(tool.calls.size(), 1u);
    EXPECT_EQ(tool.calls[0], (std::vector<std::string>{"-user", "-store", "Root", thumb}));
  }
}

TEST_F(CertTrust, NoUsableCertificateFileMeansUntrustedWithoutRunningTheTool) {
  EXPECT_FALSE(is_cert_trusted(tool_));
  const auto cert = cert_paths().first;
  ASSERT_TRUE(base::replace_file(cert, cert.string() + ".t", "-----BEGIN-----\nYWJj \n").ok());
  EXPECT_FALSE(is_cert_trusted(tool_));
  EXPECT_TRUE(tool_.calls.empty());
}

TEST(TrustCacheTest, ReusesAnAnswerForFortyFourWholeSeconds) {
  using namespace std::chrono;
  TrustCache cache;
  int checks = 0;
  auto check = [&] { return ++checks % 2 == 1; };  // true, false, true, ...
  const auto t0 = steady_clock::time_point{} + hours(1);
  EXPECT_TRUE(cached_trust(cache, t0, check));
  EXPECT_TRUE(cached_trust(cache, t0 + milliseconds(44900), check));
  EXPECT_EQ(checks, 1);
  EXPECT_FALSE(cached_trust(cache, t0 + seconds(45), check));
  EXPECT_EQ(checks, 2);
  set_cert_trusted_cache(true, cache);
  EXPECT_TRUE(cached_trust(cache, steady_clock::now(), check));
  EXPECT_EQ(checks, 2);
}

// The NSS stand-in with the real certutil on a fresh $HOME.
TEST_F(CertTrust, NssDatabaseTrustsTheCertificateAfterAdding) {
  const auto home = data_.root() / "home";
  std::filesystem::create_directories(home);
  const char* saved = std::getenv("HOME");
  const std::string saved_home = saved ? saved : "";
  ::setenv("HOME", home.c_str(), 1);
  platform::NssCertificateTool nss;

  const std::string thumb = thumbprint();
  EXPECT_FALSE(is_cert_trusted(nss));  // no database yet
  auto added = certutil({"-f", "-user", "-addstore", "Root", cert_paths().first.string()}, nss);
  ASSERT_TRUE(added.ok()) << added.error();
  EXPECT_TRUE(added->success) << added->output;
  EXPECT_TRUE(std::filesystem::exists(home / ".pki" / "nssdb" / "cert9.db"));
  EXPECT_TRUE(is_cert_trusted(nss));

  auto listing = platform::run_program("certutil", {"-L", "-d", "sql:" + (home / ".pki/nssdb").string()});
  ASSERT_TRUE(listing.ok());
  EXPECT_NE(listing->out.find("Blanko localhost " + thumb), std::string::npos) << listing->out;
  EXPECT_NE(listing->out.find("P,,"), std::string::npos);

  // A new certificate is not trusted until it is added in its turn.
  std::filesystem::remove(cert_paths().first);
  ASSERT_NE(thumbprint(), thumb);
  EXPECT_FALSE(is_cert_trusted(nss));
  EXPECT_FALSE(nss.run({"-user", "-delstore", "Root", thumb})->exit_code == 0);

  if (saved) {
    ::setenv("HOME", saved_home.c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
}

}  // namespace
}  // namespace word_addin
