/*
 * Builds packages from a small content tree in a temporary folder and compares the output with
 * exact bytes. The fixture writes a valid tree; tests change it where needed, call
 * PackageBuilder::Build or RunShellpack, and read the result back from disk. Some also list the
 * temporary folder itself, because a build must leave nothing beside the content and the package,
 * whether it succeeds or fails. Models A and a are separate folders here, so a case-sensitive file
 * system is needed.
 */
#include "tools/shellpack/PackageBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "engine/io/AtomicFile.h"
#include "tests/engine/bundle/BundleFiles.h"
#include "tools/shellpack/PackError.h"
#include "tools/shellpack/Shellpack.h"

namespace {

using shellpack::PackageBuilder;
namespace fs = std::filesystem;

std::string Read(const fs::path& file) { return engine::io::ReadFileBytes(file); }

void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  bundletest::WriteFile(file, bytes);
}

// Names of the entries directly in a folder, sorted.
std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Holds three models: A with one file, B with a nested file, an empty file and an old list, and C
// with no file at all. The constructor builds nothing, so the output folder does not exist until a
// test makes it.
class PackageBuilderTest : public ::testing::Test {
 protected:
  PackageBuilderTest() {
    Write(content() / "StartScene.json", R"({"objects": []})");
    Write(root() / "Config.txt", "language-10\n");
    Write(root() / "Version.txt", "framework-1\ncommon-1\n");
    Write(root() / "B/x/abc.txt", "abc");
    Write(root() / "B/empty.bin", "");
    Write(root() / "B/files.txt", "stale|list|1\n");  // replaced by the generated one
    Write(root() / "A/hello.txt", "hello\n");
    fs::create_directories(root() / "C");
  }
  fs::path content() const { return dir_.path() / "content"; }
  fs::path root() const { return content() / "StreamingAssets"; }
  fs::path out() const { return dir_.path() / "package"; }
  bundletest::TempDir dir_;
};

TEST_F(PackageBuilderTest, WritesListsIndexAndCopiesContentByteForByte) {
  auto models = PackageBuilder::Build(content(), out());
  ASSERT_EQ(models.size(), 3u);
  EXPECT_EQ(models[1].name, "B");
  // Only empty.bin and x/abc.txt count, which gives 2 files and 0 + 3 bytes; the old files.txt in
  // B is neither counted nor listed.
  EXPECT_EQ(models[1].files, 2u);
  EXPECT_EQ(models[1].bytes, 3);

  const fs::path packaged = out() / "StreamingAssets";
  EXPECT_EQ(Read(out() / "StartScene.json"), R"({"objects": []})");
  EXPECT_EQ(Read(packaged / "Config.txt"), "language-10\n");
  EXPECT_EQ(Read(packaged / "Version.txt"), "framework-1\ncommon-1\n");
  EXPECT_EQ(Read(packaged / "B/x/abc.txt"), "abc");
  // A line holds path, hash and size, split by bars, and the path starts at the model folder.
  // Lines are sorted by path, so empty.bin comes before x/abc.txt.
  EXPECT_EQ(Read(packaged / "A/files.txt"), "A/hello.txt|b1946ac92492d2347c6235b4d2611184|6\n");
  EXPECT_EQ(Read(packaged / "B/files.txt"),
            "B/empty.bin|d41d8cd98f00b204e9800998ecf8427e|0\n"
            "B/x/abc.txt|900150983cd24fb0d6963f7d28e17f72|3\n");
  EXPECT_EQ(Read(packaged / "C/files.txt"), "");
  // Model names joined by minus signs, then a semicolon and a number that equals the listed sizes
  // added up: 6 + 0 + 3 = 9.
  EXPECT_EQ(Read(packaged / "forAndriodFiles.txt"), "A-B-C;9");
  EXPECT_EQ(Listing(dir_.path()), (std::vector<std::string>{"content", "package"}));
}

TEST_F(PackageBuilderTest, RootFilesTravelWithTheBaseModel) {
  // A file directly under the root lies in no model folder, so one model has to list it: Common
  // does, and A must not.
  Write(root() / "StreamingAssets", "manifest");
  Write(root() / "Common/a.txt", "a");
  shellpack::PackageBuilder::Build(content(), out());
  std::string common = engine::io::ReadFileBytes(out() / "StreamingAssets/Common/files.txt");
  EXPECT_NE(common.find("StreamingAssets|"), std::string::npos) << common;
  std::string other = engine::io::ReadFileBytes(out() / "StreamingAssets/A/files.txt");
  EXPECT_EQ(other.find("StreamingAssets|"), std::string::npos) << other;
}

TEST_F(PackageBuilderTest, RebuildReplacesTheOldPackageWithTheSameBytes) {
  PackageBuilder::Build(content(), out());
  std::string first = Read(out() / "StreamingAssets/B/files.txt");
  Write(out() / "leftover.txt", "old");
  PackageBuilder::Build(content(), out());
  EXPECT_EQ(Read(out() / "StreamingAssets/B/files.txt"), first);
  EXPECT_FALSE(fs::exists(out() / "leftover.txt"));
  EXPECT_EQ(Listing(dir_.path()), (std::vector<std::string>{"content", "package"}));
}

TEST_F(PackageBuilderTest, BundlesFromTheDescriptionAreBuiltAndListed) {
  Write(content() / "bundles.json", R"({"bundles": [{"name": "a/ui.assetpak",
      "assets": [{"name": "t", "kind": "text", "text": "hi"}]}]})");
  PackageBuilder::Build(content(), out());
  const fs::path packaged = out() / "StreamingAssets";
  ASSERT_TRUE(fs::is_regular_file(packaged / "a/ui.assetpak"));
  EXPECT_TRUE(fs::is_regular_file(packaged / "StreamingAssets"));  // the manifest bundle
  std::string list = Read(packaged / "a/files.txt");
  EXPECT_EQ(list.rfind("a/ui.assetpak|", 0), 0u) << list;
  // Upper case sorts before lower case, so a follows C. The comparison stops at the semicolon
  // because the number after it depends on the size of the built bundle.
  EXPECT_EQ(Read(packaged / "forAndriodFiles.txt").substr(0, 8), "A-B-C-a;");
}

TEST_F(PackageBuilderTest, BadContentFailsAndLeavesTheOldPackage) {
  struct Row {
    const char* name;
    std::function<void()> spoil;
    const char* error;
  };
  // The index format explains two rows: a model x-y would read there as the two models x and y,
  // and a semicolon would end the names early. A bar in a path would split a list line in the
  // wrong place.
  const Row rows[] = {
      {"no Config.txt", [&] { fs::remove(root() / "Config.txt"); }, "Config.txt is missing"},
      {"no Version.txt", [&] { fs::remove(root() / "Version.txt"); }, "Version.txt is missing"},
      {"no start scene", [&] { fs::remove(content() / "StartScene.json"); }, "StartScene.json"},
      {"minus in a model", [&] { fs::create_directories(root() / "x-y"); }, "\"x-y\""},
      {"semicolon in a model", [&] { fs::create_directories(root() / "x;y"); }, "\"x;y\""},
      {"bar in a path", [&] { Write(root() / "A/a|b.txt", "1"); }, "A/a|b.txt"},
      {"symbolic link", [&] { fs::create_symlink("/etc/hostname", root() / "A/link"); },
       "symbolic link"},
      {"bad bundle description", [&] { Write(content() / "bundles.json", "{"); }, "bundles.json"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::path saved = dir_.path() / "saved";
    // The good tree waits in saved while the row damages a copy. Copying comes before spoil, so
    // the copy never meets the symbolic link.
    fs::rename(content(), saved);
    fs::copy(saved, content(), fs::copy_options::recursive);
    Write(out() / "marker.txt", "previous package");
    row.spoil();
    try {
      PackageBuilder::Build(content(), out());
      ADD_FAILURE() << "built";
    } catch (const shellpack::PackError& e) {
      EXPECT_NE(std::string(e.what()).find(row.error), std::string::npos) << e.what();
    }
    // The marker must be the only entry: a failed build neither removes the old package nor leaves
    // part of a new one in it.
    EXPECT_EQ(Listing(out()), std::vector<std::string>{"marker.txt"});
    fs::remove_all(content());
    fs::rename(saved, content());
    EXPECT_EQ(Listing(dir_.path()), (std::vector<std::string>{"content", "package"}));
  }
}

TEST_F(PackageBuilderTest, RefusesAnOutputThatHoldsOrSitsInTheContent) {
  // An output inside the content, one that is its parent, and the content itself. Replacing either
  // of the last two would delete the input.
  for (fs::path bad : {content() / "StreamingAssets" / "out", dir_.path(), content()}) {
    SCOPED_TRACE(bad.string());
    EXPECT_THROW(PackageBuilder::Build(content(), bad), shellpack::PackError);
  }
  EXPECT_TRUE(fs::is_regular_file(root() / "A/hello.txt"));
  EXPECT_FALSE(fs::exists(root() / "out"));
}

TEST_F(PackageBuilderTest, CommandLine) {
  std::ostringstream out, err;
  std::vector<std::string> wrong{"package", content().string()};
  EXPECT_EQ(shellpack::RunShellpack(wrong, out, err), shellpack::kExitUsage);
  // The local stream named out hides the fixture's method, hence this->out().
  std::vector<std::string> args{"package", content().string(), this->out().string()};
  EXPECT_EQ(shellpack::RunShellpack(args, out, err), shellpack::kExitOk) << err.str();
  EXPECT_NE(out.str().find("model B: 2 files, 3 bytes"), std::string::npos) << out.str();
  fs::remove(root() / "Version.txt");
  EXPECT_EQ(shellpack::RunShellpack(args, out, err), shellpack::kExitFailed);
  EXPECT_NE(err.str().find("shellpack package: "), std::string::npos);
}

}  // namespace
