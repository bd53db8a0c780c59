// Owning handles for the OpenSSL objects the add-in makes, and OpenSSL's
// text for the latest error of the calling thread.
//
// Thread safety: OpenSSL's error queue is per thread; the handles are plain
// unique_ptrs.
#ifndef BLANKO_ADDIN_INSTALL_OPENSSL_HANDLES_H_
#define BLANKO_ADDIN_INSTALL_OPENSSL_HANDLES_H_

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace word_addin {

template <typename T, void (*Free)(T*)>
struct OpenSslFree {
  void operator()(T* p) const { Free(p); }
};
using KeyHandle = std::unique_ptr<EVP_PKEY, OpenSslFree<EVP_PKEY, EVP_PKEY_free>>;
using CertHandle = std::unique_ptr<X509, OpenSslFree<X509, X509_free>>;
using BioHandle = std::unique_ptr<BIO, OpenSslFree<BIO, BIO_free_all>>;
using BignumHandle = std::unique_ptr<BIGNUM, OpenSslFree<BIGNUM, BN_free>>;

// The text of the thread's latest OpenSSL error, or `fallback` when there is
// none; the thread's error queue is emptied.
std::string openssl_error(const char* fallback = "unknown OpenSSL error");

}  // namespace word_addin

#endif  // BLANKO_ADDIN_INSTALL_OPENSSL_HANDLES_H_
