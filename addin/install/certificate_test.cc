#include "addin/install/certificate.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "base/read_file.h"
#include "base/replace_file.h"
#include "base/system_error_text.h"
#include "core/catalogue/temp_data_folder.h"

namespace word_addin {
namespace {

struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};
using Cert = std::unique_ptr<X509, X509Free>;

Cert load(const std::filesystem::path& file) {
  auto der = pem_der(file);
  if (!der.ok()) return nullptr;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der->data());
  return Cert(d2i_X509(nullptr, &p, static_cast<long>(der->size())));
}

std::string text_of(const std::filesystem::path& file) { return base::read_file(file).value_or(""); }

void write(const std::filesystem::path& file, const std::string& text) {
  ASSERT_TRUE(base::replace_file(file, file.string() + ".t", text).ok());
}

// Seconds from the epoch of an ASN.1 time.
int64_t epoch_of(const ASN1_TIME* time) {
  std::tm tm{};
  ASN1_TIME_to_tm(time, &tm);
  return static_cast<int64_t>(timegm(&tm));
}

class Certificate : public testing::Test {
 protected:
  catalogue::TempDataFolder data_;
};

TEST_F(Certificate, FirstCallCreatesAMatchingPairSecondReusesIt) {
  const std::time_t before = std::time(nullptr);
  auto made = ensure_certificate();
  ASSERT_TRUE(made.ok()) << made.error();
  const std::filesystem::path certs = data_.data_dir() / "addin" / "certs";
  EXPECT_EQ(made->first, certs / "localhost.pem");
  EXPECT_EQ(made->second, certs / "localhost-key.pem");

  struct stat st {};
  ASSERT_EQ(::stat(made->second.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(text_of(made->second).rfind("-----BEGIN PRIVATE KEY-----\n", 0), 0u);

  Cert cert = load(made->first);
  ASSERT_TRUE(cert);
  char subject[256];
  X509_NAME_oneline(X509_get_subject_name(cert.get()), subject, sizeof subject);
  EXPECT_STREQ(subject, "/CN=localhost/O=Blanko");
  EXPECT_EQ(X509_NAME_cmp(X509_get_subject_name(cert.get()), X509_get_issuer_name(cert.get())), 0);
  EXPECT_EQ(X509_check_host(cert.get(), "localhost", 0, 0, nullptr), 1);
  EXPECT_EQ(X509_check_ip_asc(cert.get(), "127.0.0.1", 0), 1);
  EXPECT_EQ(X509_check_ca(cert.get()), 0);
  EXPECT_EQ(X509_get_extended_key_usage(cert.get()), static_cast<uint32_t>(XKU_SSL_SERVER));
  EXPECT_EQ(X509_get_signature_nid(cert.get()), NID_ecdsa_with_SHA256);
  // One day before creation to 825 days after it, at the same time of day.
  const int64_t not_before = epoch_of(X509_get0_notBefore(cert.get()));
  const int64_t not_after = epoch_of(X509_get0_notAfter(cert.get()));
  EXPECT_EQ(not_after - not_before, 826 * 86400);
  EXPECT_NEAR(static_cast<double>(not_before), static_cast<double>(before - 86400), 5);

  const std::string cert_text = text_of(made->first);
  const std::string key_text = text_of(made->second);
  ASSERT_TRUE(ensure_certificate().ok());
  EXPECT_EQ(text_of(made->first), cert_text);
  EXPECT_EQ(text_of(made->second), key_text);
}

TEST_F(Certificate, APairThatCannotServeIsMadeAgain) {
  auto first = ensure_certificate();
  ASSERT_TRUE(first.ok());
  const auto [cert_path, key_path] = *first;
  const std::string cert_text = text_of(cert_path);
  const std::string key_text = text_of(key_path);

  struct Case {
    const char* name;
    std::function<void()> spoil;
  } cases[] = {
      {"key missing", [&] { std::filesystem::remove(key_path); }},
      {"certificate missing", [&] { std::filesystem::remove(cert_path); }},
      {"certificate not PEM", [&] { write(cert_path, "not a certificate\n"); }},
      {"key not a key", [&] { write(key_path, "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"); }},
      {"key of another pair", [&] {
         std::filesystem::remove(cert_path);
         auto other = ensure_certificate();
         ASSERT_TRUE(other.ok());
         write(key_path, key_text);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(cert_path, cert_text);
    write(key_path, key_text);
    c.spoil();
    ASSERT_TRUE(ensure_certificate().ok());
    EXPECT_NE(text_of(cert_path), cert_text);
    Cert cert = load(cert_path);
    ASSERT_TRUE(cert);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_file(key_path.c_str(), "r"), BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    ASSERT_TRUE(key);
    EXPECT_EQ(X509_check_private_key(cert.get(), key.get()), 1);
  }
}

TEST_F(Certificate, CertificateCloseToExpiryIsMadeAgain) {
  // A pair valid for ten more days, signed here with the test's own key.
  auto made = ensure_certificate();
  ASSERT_TRUE(made.ok());
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_file(made->second.c_str(), "r"), BIO_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
  Cert cert = load(made->first);
  ASSERT_TRUE(cert && key);
  X509_time_adj_ex(X509_getm_notAfter(cert.get()), 10, 0, nullptr);
  ASSERT_GT(X509_sign(cert.get(), key.get(), EVP_sha256()), 0);
  std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new_file(made->first.c_str(), "w"), BIO_free);
  PEM_write_bio_X509(out.get(), cert.get());
  out.reset();
  const std::string soon = text_of(made->first);

  ASSERT_TRUE(ensure_certificate().ok());
  EXPECT_NE(text_of(made->first), soon);
}

TEST_F(Certificate, ConcurrentCallersEndWithOneMatchingPair) {
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back([] { (void)ensure_certificate(); });
  for (auto& t : threads) t.join();
  auto paths = cert_paths();
  Cert cert = load(paths.first);
  ASSERT_TRUE(cert);
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_file(paths.second.c_str(), "r"), BIO_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
  ASSERT_TRUE(key);
  EXPECT_EQ(X509_check_private_key(cert.get(), key.get()), 1);
}

// A file that is there but cannot be read is not a missing or spoilt one:
// the call fails with the system's message and the pair stays as it was.
TEST_F(Certificate, UnreadableFileFailsAndReplacesNothing) {
  auto made = ensure_certificate();
  ASSERT_TRUE(made.ok());
  const auto [cert_path, key_path] = *made;
  const std::string cert_text = text_of(cert_path);
  const std::string key_text = text_of(key_path);

  // No descriptor left in the process, as under a flood of connections.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  std::vector<int> taken;
  rlimit low = saved;
  low.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  for (int fd; (fd = ::dup(0)) >= 0;) taken.push_back(fd);
  auto starved = ensure_certificate();
  for (int fd : taken) ::close(fd);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_FALSE(starved.ok());
  EXPECT_EQ(starved.error(), "Не удалось прочитать сертификат: " +
                                 base::system_error_text(std::make_error_code(std::errc::too_many_files_open)));

  // A folder in the key's place.
  const auto moved = key_path.string() + ".saved";
  std::filesystem::rename(key_path, moved);
  std::filesystem::create_directories(key_path / "x");
  auto folder = ensure_certificate();
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error(), "Не удалось прочитать ключ: " +
                                base::system_error_text(std::make_error_code(std::errc::is_a_directory)));
  EXPECT_TRUE(std::filesystem::is_directory(key_path / "x"));
  std::filesystem::remove_all(key_path);
  std::filesystem::rename(moved, key_path);

  EXPECT_EQ(text_of(cert_path), cert_text);
  EXPECT_EQ(text_of(key_path), key_text);
  ASSERT_TRUE(ensure_certificate().ok());
  EXPECT_EQ(text_of(cert_path), cert_text);
}

TEST_F(Certificate, FailureToWriteTheKeyWritesNoCertificate) {
  const auto certs = data_.data_dir() / "addin" / "certs";
  std::filesystem::create_directories(certs / "localhost-key.pem.tmp" / "x");
  auto made = ensure_certificate();
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.error(), "Не удалось сохранить ключ: " +
                              base::system_error_text(std::make_error_code(std::errc::is_a_directory)));
  EXPECT_FALSE(std::filesystem::exists(certs / "localhost.pem"));
}

TEST(PemDer, ReadsStrictlyAndDigests) {
  catalogue::TempDataFolder data;
  const auto file = data.data_dir() / "c.pem";
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> der;
  } cases[] = {
      {"LF", "-----BEGIN X-----\nYWJj\nZGVm\n-----END X-----\n", "abcdef"},
      {"CR LF", "-----BEGIN X-----\r\nYWJj\r\nZGVm\r\n-----END X-----\r\n", "abcdef"},
      {"padding", "YWI=\n", "ab"},
      {"no header, no final line feed", "YQ==", "a"},
      {"trailing space", "YWJj \n", std::nullopt},
      {"lone CR kept", "YWJj\r", std::nullopt},
      {"missing padding", "YWI\n", std::nullopt},
      {"stray bits", "YWJ=\n", std::nullopt},
      {"padding inside", "YQ==YWJj\n", std::nullopt},
      {"URL alphabet", "-_8=\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(file, c.text);
    auto der = pem_der(file);
    EXPECT_EQ(der.ok(), c.der.has_value());
    if (der.ok() && c.der) {
      EXPECT_EQ(*der, *c.der);
    }
  }
  auto missing = pem_der(data.data_dir() / "none.pem");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), base::system_error_text(std::make_error_code(std::errc::no_such_file_or_directory)));

  EXPECT_EQ(cert_thumbprint("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

}  // namespace
}  // namespace word_addin
