#include "engine/bundle/TextAsset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/bundle/AssetBundle.h"
#include "engine/core/Ref.h"
#include "tests/engine/bundle/BundleFiles.h"

namespace {

using engine::AssetBundle;
using engine::TextAsset;
using json = nlohmann::json;
using namespace bundletest;

// Incompressible, so the stored archive holds it verbatim and a test can find and damage it.
std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (auto& b : bytes) b = static_cast<char>(random());
  return bytes;
}

class TextAssetTest : public ::testing::Test {
 protected:
  TextAssetTest()
      : payload_(RandomBytes(64u << 10, 7)),
        zip_(BundleBytes(json::array({{{"name", "big"}, {"kind", "text"}, {"entry", "big.bin"}},
                                      {{"name", "small"}, {"kind", "text"}, {"entry", "s.txt"}}}),
                         {{"big.bin", payload_}, {"s.txt", "small text"}})),
        file_(WriteFile(dir_.path() / "text.assetpak", zip_)) {}

  std::shared_ptr<AssetBundle> Open() {
    auto result = AssetBundle::LoadFromFile(file_);
    EXPECT_TRUE(result) << result.error;
    return result.bundle;
  }
  // Where the payload's bytes from its middle sit in the archive (away from what opening
  // read, so no buffer of the open archive still holds them).
  size_t PayloadAt() const {
    // Deflate keeps incompressible data in stored blocks; step past any block header.
    for (size_t from = payload_.size() / 2; from < payload_.size() - 64; from += 100) {
      size_t at = zip_.find(payload_.substr(from, 64));
      if (at != std::string::npos) return at;
    }
    ADD_FAILURE() << "payload not found verbatim";
    return 0;
  }

  TempDir dir_;
  std::string payload_;
  std::string zip_;
  std::filesystem::path file_;
};

TEST_F(TextAssetTest, BytesAreReadOnFirstUseAlsoAfterTheBundleIsUnloaded) {
  for (bool thorough : {false, true}) {
    auto bundle = Open();
    ASSERT_TRUE(bundle);
    auto big = bundle->LoadAsset<TextAsset>("big");
    auto small = bundle->LoadAsset<TextAsset>("small");
    ASSERT_TRUE(big && small);
    EXPECT_EQ(small->text(), "small text");  // read while open
    engine::Ref<TextAsset> bigRef(big.get());

    bundle->Unload(thorough);
    bundle.reset();

    EXPECT_EQ(static_cast<bool>(bigRef), !thorough);
    EXPECT_TRUE(big->text() == payload_) << thorough;  // first read after unload
    EXPECT_EQ(big->error(), "");
    EXPECT_EQ(small->text(), "small text");
  }
}

TEST_F(TextAssetTest, ABundleFromMemoryKeepsItsOwnCopy) {
  auto bytes = std::make_unique<std::string>(zip_);
  auto result = AssetBundle::LoadFromMemory(*bytes);
  ASSERT_TRUE(result) << result.error;
  bytes.reset();
  auto big = result.bundle->LoadAsset<TextAsset>("big");
  result.bundle->Unload(false);
  result.bundle.reset();
  ASSERT_TRUE(big);
  EXPECT_TRUE(big->text() == payload_);
}

struct FileChange {
  const char* name;
  // Changes the archive's bytes after the bundle opened.
  std::function<void(std::string& bytes, size_t payloadAt)> change;
  const char* reason;
};

TEST_F(TextAssetTest, AReadThatFailsGivesEmptyTextAndTheReason) {
  const FileChange cases[] = {
      {"damaged data", [](std::string& b, size_t at) { b[at + 10] ^= 0x20; }, "is damaged"},
      {"truncated in the data", [](std::string& b, size_t at) { b.resize(at + 100); }, ""},
      {"truncated to nothing", [](std::string& b, size_t) { b.clear(); }, ""},
  };
  for (const auto& c : cases) {
    WriteFile(file_, zip_);
    auto bundle = Open();
    ASSERT_TRUE(bundle) << c.name;
    auto big = bundle->LoadAsset<TextAsset>("big");
    ASSERT_TRUE(big);

    std::string changed = zip_;
    c.change(changed, PayloadAt());
    // Rewritten in place (not replaced), so the open archive sees the change.
    WriteFile(file_, changed);

    EXPECT_EQ(big->text(), "") << c.name;
    EXPECT_NE(big->error().find(file_.generic_string()), std::string::npos)
        << c.name << ": " << big->error();
    EXPECT_NE(big->error().find("\"big.bin\""), std::string::npos) << big->error();
    EXPECT_NE(big->error().find(c.reason), std::string::npos) << c.name << ": " << big->error();
    EXPECT_EQ(big->text(), "") << "a failed read stays failed";
  }
}

TEST_F(TextAssetTest, DamagedDataInMemoryIsCaughtOnFirstRead) {
  std::string damaged = zip_;
  damaged[PayloadAt() + 10] ^= 0x20;
  auto result = AssetBundle::LoadFromMemory(damaged);
  ASSERT_TRUE(result) << "the directory is intact, so the bundle opens";
  auto big = result.bundle->LoadAsset<TextAsset>("big");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->text(), "");
  EXPECT_NE(big->error().find("memory: entry \"big.bin\" is damaged"), std::string::npos)
      << big->error();
  EXPECT_EQ(result.bundle->LoadAsset<TextAsset>("small")->text(), "small text");
}

}  // namespace
