#include "core/Util.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "core/AppConst.h"

#include "engine/Engine.h"

std::atomic<engine::Engine*> Util::engine_{nullptr};

bool Util::isLogOpen = true;
bool Util::isWarningOpen = true;
bool Util::isErrorOpen = true;
bool Util::isExceptionOpen = true;

void Util::AttachEngine(engine::Engine* engine) { engine_.store(engine); }

engine::Engine* Util::engine() { return engine_.load(); }

void Util::SetLogLevel(int32_t logType) {
  if (engine::Engine* e = engine()) e->log().SetFilter(logType);
  isLogOpen = logType == 3;
  isWarningOpen = logType == 3 || logType == 2;
  isErrorOpen = true;
  isExceptionOpen = true;
}

void Util::Log(const std::string& str) { Write(engine::LogType::Log, str); }
void Util::LogWarning(const std::string& str) { Write(engine::LogType::Warning, str); }
void Util::LogError(const std::string& str) { Write(engine::LogType::Error, str); }

void Util::Write(engine::LogType type, std::string message, std::source_location where) {
  if (engine::Engine* e = engine()) {
    e->log().Write(type, std::move(message), where);
    return;
  }
  std::fprintf(stderr, "[%s] %s\n", engine::LogTypeName(type), message.c_str());
}

void Util::ResetForTests() { isLogOpen = isWarningOpen = isErrorOpen = isExceptionOpen = true; }

namespace {

engine::Device* DeviceOrNull() {
  engine::Engine* e = Util::engine();
  return e ? &e->device() : nullptr;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

struct DigestDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

class Md5 {
 public:
  Md5() : ctx_(EVP_MD_CTX_new()) {
    if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), EVP_md5(), nullptr) != 1)
      throw std::runtime_error("MD5 is not available");
  }
  void Update(const void* data, size_t size) { EVP_DigestUpdate(ctx_.get(), data, size); }
  std::string HexDigest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx_.get(), digest, &length);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
      out += hex[digest[i] >> 4];
      out += hex[digest[i] & 0xF];
    }
    return out;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, DigestDeleter> ctx_;
};

}  // namespace

std::string Util::DataPath() {
  engine::Device* device = DeviceOrNull();
  std::string persistent = device ? device->persistentDataPath : std::string();
  return persistent + "/" + Lower(Norvane::AppConst::AppName) + "/";
}

std::string Util::AppContentPath() {
  engine::Device* device = DeviceOrNull();
  std::string dataPath = device ? device->dataPath : std::string();
  if (device && device->platform == engine::Platform::Android)
    return "jar:file://" + dataPath + "!/assets/";
  return dataPath + "/StreamingAssets/";
}

std::string Util::md5(const std::string& source) {
  Md5 digest;
  digest.Update(source.data(), source.size());
  return digest.HexDigest();
}

std::string Util::md5file(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("md5file() fail, error:") + std::strerror(errno));
  Md5 digest;
  std::vector<char> buffer(1 << 16);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (in.gcount() > 0) digest.Update(buffer.data(), static_cast<size_t>(in.gcount()));
  }
  if (in.bad())
    throw std::runtime_error(std::string("md5file() fail, error:") + std::strerror(errno));
  return digest.HexDigest();
}
