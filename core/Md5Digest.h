#pragma once

#include <memory>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

// An MD5 computed piece by piece, as bytes arrive (a download, a file read in blocks).
// Throws std::runtime_error when the digest is unavailable.
class Md5Digest {
 public:
  Md5Digest();
  ~Md5Digest();
  Md5Digest(const Md5Digest&) = delete;
  Md5Digest& operator=(const Md5Digest&) = delete;

  void Update(std::string_view bytes);
  // 32 lower-case hex digits of everything added since the start or the last Reset.
  std::string Hex();
  void Reset();

 private:
  struct Free {
    void operator()(evp_md_ctx_st* context) const;
  };
  std::unique_ptr<evp_md_ctx_st, Free> context_;
};
