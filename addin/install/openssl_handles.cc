/*
 * Turns OpenSSL's queued errors into one string for callers' messages.
 */
#include "addin/install/openssl_handles.h"

#include <openssl/err.h>

namespace word_addin {

std::string openssl_error(const char* fallback) {
  const unsigned long code = ERR_peek_last_error();
  // Clearing discards the code, so it is peeked first.
  ERR_clear_error();
  if (code == 0) return fallback;
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

}  // namespace word_addin
