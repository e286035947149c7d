/*
 * Wraps one OpenSSL digest context that is ready for input from construction on: Update feeds it,
 * and Hex finishes the digest and prepares the context for the next one.
 */
#include "core/Md5Digest.h"

#include <openssl/evp.h>

#include <stdexcept>

void Md5Digest::Free::operator()(evp_md_ctx_st* context) const { EVP_MD_CTX_free(context); }

Md5Digest::Md5Digest() : context_(EVP_MD_CTX_new()) {
  if (!context_) throw std::runtime_error("md5: digest unavailable");
  Reset();
}

Md5Digest::~Md5Digest() = default;

void Md5Digest::Reset() {
  if (EVP_DigestInit_ex(context_.get(), EVP_md5(), nullptr) != 1)
    throw std::runtime_error("md5: digest unavailable");
}

void Md5Digest::Update(std::string_view bytes) {
  // An empty view may carry a null pointer and adds nothing to the digest, so OpenSSL is not
  // called for it.
  if (!bytes.empty() && EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()) != 1)
    throw std::runtime_error("md5: digest failed");
}

std::string Md5Digest::Hex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context_.get(), digest, &length) != 1)
    throw std::runtime_error("md5: digest failed");
  // A finished context takes no more input until it is initialised again.
  Reset();
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(length * 2, '\0');
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: the byte 0xa7 becomes "a7".
    out[2 * i] = kHex[digest[i] >> 4];
    out[2 * i + 1] = kHex[digest[i] & 0xf];
  }
  return out;
}
