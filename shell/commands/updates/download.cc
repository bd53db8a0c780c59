/*
 * Performs one blocking GET with libcurl and turns its outcome into either text or an error. Each
 * call has its own handle and body buffer, and on_data fills that buffer while curl_easy_perform
 * runs; the only thing calls share is the one-time global set-up. A transfer must pass the size,
 * transport and status checks in that order before its bytes are converted to UTF-8.
 */
#include "shell/commands/updates/download.h"

#include <curl/curl.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

#include "shell/commands/app_identity.h"

namespace updates {
namespace {

constexpr long kConnectSeconds = 6;
constexpr long kStallSeconds = 6;
constexpr size_t kMaxBody = 1 << 20;

struct Body {
  std::string bytes;
  bool too_long = false;
};

size_t on_data(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  size_t n = size * count;
  // The check precedes the append, so the buffer never grows past 1,048,576 bytes; a body of
  // exactly that size still passes.
  if (body->bytes.size() + n > kMaxBody) {
    body->too_long = true;
    return 0;  // makes the transfer fail
  }
  body->bytes.append(data, n);
  return n;
}

struct CurlCleanup {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

std::string valid_utf8(const std::string& bytes) {
  std::string out;
  icu::UnicodeString::fromUTF8(bytes).toUTF8String(out);
  return out;
}

}  // namespace

base::Result<std::string> download(const std::string& url) {
  static std::once_flag init;
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
  if (!curl) return base::Error("curl_easy_init failed");
  CURL* c = curl.get();
  Body body;
  const std::string agent = std::string(commands::kProductName) + "/" + commands::kVersion;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
  // Keeps libcurl from using signals for time-outs, which does not work in a process with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_data);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);

  CURLcode rc = curl_easy_perform(c);
  // Tested before rc, because the refused write also makes curl report an error and its text would
  // hide the real cause.
  if (body.too_long) return base::Error("response body too long");
  if (rc != CURLE_OK) return base::Error(curl_easy_strerror(rc));
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 400) return base::Error("HTTP status " + std::to_string(status));
  return valid_utf8(body.bytes);
}

}  // namespace updates
