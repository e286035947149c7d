/*
 * Checks the folder that ResourceFolderBuilder writes: one list per lower-case model name, the
 * listed files at their content paths, and a Version.txt with uniform line ends. The fixture's
 * tree is valid, and tests spoil or extend it before they build and compare whole folders as maps
 * from path to bytes. One test builds a package from the same content too, since both tools must
 * list a file with the same line. The last test uses no fixture: it compares the sample package
 * with the sample resources and works out what an update would bring.
 */
#include "tools/shellpack/ResourceFolderBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

#include "engine/io/AtomicFile.h"
#include "tests/fixtures/TempDir.h"
#include "tools/shellpack/PackError.h"
#include "tools/shellpack/PackageBuilder.h"
#include "tools/shellpack/Shellpack.h"

namespace {

using shellpack::ResourceFolderBuilder;
namespace fs = std::filesystem;

std::string Read(const fs::path& file) { return engine::io::ReadFileBytes(file); }

void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  engine::io::WriteFile(file, bytes);
}

// Every file under a folder by its relative path, with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  // Only regular files enter the map, so an empty folder in the output goes unnoticed by
  // comparisons made with it.
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files[e.path().lexically_relative(folder).generic_string()] = Read(e);
  return files;
}

std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class ResourceFolderBuilderTest : public ::testing::Test {
 protected:
  ResourceFolderBuilderTest() {
    // Mixes line ends, has a blank line and lacks a final newline, so the expected output shows
    // all three evened out: each entry on its own line, ended by CR LF.
    Write(root() / "Version.txt", "framework-1.0.0\r\ncommon-2\n\nextra-7");
    Write(root() / "Config.txt", "language-10\n");         // packaged only
    Write(root() / "forAndriodFiles.txt", "Common;1");     // packaged only
    Write(root() / "Common/files.txt", "stale|list|1\n");  // replaced
    Write(root() / "Common/Lua/Game.lua", "print(2)\n");
    Write(root() / "common/ui/panel.assetpak", "");
    Write(root() / "StreamingAssets", "manifest");  // travels with "common"
    Write(root() / "extra/x/y.txt", "abc");
  }
  fs::path content() const { return dir_.path() / "content"; }
  fs::path root() const { return content() / "StreamingAssets"; }
  fs::path out() const { return dir_.path() / "resources"; }
  fixtures::TempDir dir_;
};

TEST_F(ResourceFolderBuilderTest, WritesCrLfVersionsEachModelsListAndTheFiles) {
  auto models = ResourceFolderBuilder::Build(content(), out());
  ASSERT_EQ(models.size(), 2u);
  EXPECT_EQ(models[0].name, "common");
  // The folders Common and common form one model, which also takes the root file: 9 bytes of
  // Game.lua, 0 of panel.assetpak and 8 of the manifest make 3 files and 17 bytes.
  EXPECT_EQ(models[0].files, 3u);
  EXPECT_EQ(models[0].bytes, 17);

  // The whole folder is compared, so an extra file fails the test as well as a missing one.
  // Merging changes only where the list is stored: paths keep their case, and byte order puts
  // Common before StreamingAssets before common.
  const std::map<std::string, std::string> expected{
      {"Version.txt", "framework-1.0.0\r\ncommon-2\r\nextra-7\r\n"},
      {"common/files.txt",
       "Common/Lua/Game.lua|ccb2b99281944a964bd9149f07174af8|9\n"
       "StreamingAssets|7f5cb74af5d7f4b82200738fdbdc5a45|8\n"
       "common/ui/panel.assetpak|d41d8cd98f00b204e9800998ecf8427e|0\n"},
      {"extra/files.txt", "extra/x/y.txt|900150983cd24fb0d6963f7d28e17f72|3\n"},
      {"Common/Lua/Game.lua", "print(2)\n"},
      {"StreamingAssets", "manifest"},
      {"common/ui/panel.assetpak", ""},
      {"extra/x/y.txt", "abc"},
  };
  EXPECT_EQ(Files(out()), expected);
  EXPECT_EQ(Listing(dir_.path()), (std::vector<std::string>{"content", "resources"}));

  // A package of the same content lists the same lines, so its players are current.
  Write(content() / "StartScene.json", "{}");
  shellpack::PackageBuilder::Build(content(), dir_.path() / "package");
  const fs::path packaged = dir_.path() / "package/StreamingAssets";
  EXPECT_EQ(Read(packaged / "extra/files.txt"), expected.at("extra/files.txt"));
  // The package keeps a list for each spelling of the folder. The manifest's line sorts after
  // every Common/ path and before every common/ path, so joining the two lists gives the merged
  // order whichever of them holds it.
  EXPECT_EQ(Read(packaged / "Common/files.txt") + Read(packaged / "common/files.txt"),
            expected.at("common/files.txt"));
}

TEST_F(ResourceFolderBuilderTest, RebuildGivesTheSameBytesAndDropsWhatTheContentLost) {
  Write(content() / "bundles.json", R"({"bundles": [{"name": "extra/ui.assetpak",
      "assets": [{"name": "t", "kind": "text", "text": "hi"}]}]})");
  ResourceFolderBuilder::Build(content(), out());
  const auto first = Files(out());
  // Makes sure that the comparison of the two builds covers a bundle built from the description
  // and not just copied files.
  ASSERT_TRUE(first.contains("extra/ui.assetpak"));
  ResourceFolderBuilder::Build(content(), out());
  EXPECT_EQ(Files(out()), first);

  // Only the file goes. The folder extra stays in the content, so the entry extra-7 still has its
  // model and the build succeeds.
  fs::remove(root() / "extra/x/y.txt");
  ResourceFolderBuilder::Build(content(), out());
  EXPECT_FALSE(fs::exists(out() / "extra/x/y.txt"));
  EXPECT_EQ(Read(out() / "extra/files.txt").find("y.txt"), std::string::npos);
  EXPECT_EQ(Listing(dir_.path()), (std::vector<std::string>{"content", "resources"}));
}

TEST_F(ResourceFolderBuilderTest, BadContentFailsAndLeavesTheOldFolder) {
  struct Row {
    const char* name;
    std::function<void()> spoil;
    const char* error;
  };
  // Returns an action that writes the text when the row runs, not when the table is set up.
  // Keeping the bare pointer works because the rows pass string literals, which live as long as
  // the program.
  auto versions = [&](const char* text) {
    return [this, text] { Write(root() / "Version.txt", text); };
  };
  const Row rows[] = {
      {"no Version.txt", [&] { fs::remove(root() / "Version.txt"); }, "Version.txt"},
      {"no framework", versions("common-2\nextra-7\n"), "no \"framework\" version"},
      {"no common", versions("framework-1\nextra-7\n"), "no \"common\" version"},
      {"model without version", versions("framework-1\ncommon-2\n"),
       "no version of the model \"extra\""},
      {"version without model", versions("framework-1\ncommon-2\nextra-7\nmore-1\n"),
       "\"more\", which has no folder"},
      {"given twice", versions("framework-1\ncommon-2\nextra-7\ncommon-3\n"),
       "line 4: \"common\" is given twice"},
      {"no minus", versions("framework-1\ncommon 2\n"), "line 2: \"common 2\" has no \"-\""},
      {"second minus", versions("framework-1\ncommon-2-beta\n"), "line 2: the version of"},
      {"blank around", versions("framework-1\ncommon- 2\n"), "line 2: the version of"},
      {"empty version", versions("framework-\n"), "line 1: the version of"},
      {"upper-case key", versions("framework-1\nCommon-2\n"), "\"Common\" is not a model name"},
      {"model folder name", [&] { Write(root() / "my.model/a.txt", "1"); }, "\"my.model\""},
      {"framework folder", [&] { Write(root() / "Framework/a.txt", "1"); }, "\"Framework\""},
      {"bar in a path", [&] { Write(root() / "extra/a|b.txt", "1"); }, "extra/a|b.txt"},
      {"control character", [&] { Write(root() / "extra/a\tb", "1"); }, "extra/a\\tb"},
      {"trailing blank", [&] { Write(root() / "extra/a ", "1"); }, "\"extra/a \""},
      {"nested list", [&] { Write(root() / "extra/x/files.txt", "1"); }, "extra/x/files.txt"},
      {"symbolic link", [&] { fs::create_symlink("/etc/hostname", root() / "extra/link"); },
       "symbolic link"},
      {"bad bundles", [&] { Write(content() / "bundles.json", "{"); }, "bundles.json"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path saved = dir_.path() / "saved";
    // The copy is taken before spoil runs, and the row then damages the original. Renaming the
    // copy back at the end gives the next row a valid tree again.
    fs::copy(content(), saved, fs::copy_options::recursive);
    Write(out() / "marker.txt", "previous folder");
    row.spoil();
    try {
      ResourceFolderBuilder::Build(content(), out());
      ADD_FAILURE() << "built";
    } catch (const shellpack::PackError& e) {
      EXPECT_NE(std::string(e.what()).find(row.error), std::string::npos) << e.what();
    }
    // The old folder has to survive untouched, so the marker is still its only entry after the
    // failed build.
    EXPECT_EQ(Listing(out()), std::vector<std::string>{"marker.txt"});
    fs::remove_all(content());
    fs::rename(saved, content());
    EXPECT_EQ(Listing(dir_.path()), (std::vector<std::string>{"content", "resources"}));
  }
}

TEST_F(ResourceFolderBuilderTest, RefusesAnOutputThatIsAFileOrInsideTheContent) {
  // The output path is taken by a regular file, which the build must refuse to replace; its bytes
  // are checked afterwards.
  Write(out(), "a file");
  EXPECT_THROW(ResourceFolderBuilder::Build(content(), out()), shellpack::PackError);
  EXPECT_EQ(Read(out()), "a file");
  EXPECT_THROW(ResourceFolderBuilder::Build(content(), root() / "out"), shellpack::PackError);
  EXPECT_FALSE(fs::exists(root() / "out"));
}

TEST_F(ResourceFolderBuilderTest, CommandLine) {
  std::ostringstream out, err;
  std::vector<std::string> wrong{"lists", content().string()};
  EXPECT_EQ(shellpack::RunShellpack(wrong, out, err), shellpack::kExitUsage);
  std::vector<std::string> args{"lists", content().string(), this->out().string()};
  EXPECT_EQ(shellpack::RunShellpack(args, out, err), shellpack::kExitOk) << err.str();
  EXPECT_NE(out.str().find("model extra: 1 files, 3 bytes"), std::string::npos) << out.str();
  // The same arguments worked a moment ago, so the missing Version.txt alone causes the failure
  // exit code.
  fs::remove(root() / "Version.txt");
  EXPECT_EQ(shellpack::RunShellpack(args, out, err), shellpack::kExitFailed);
  EXPECT_NE(err.str().find("shellpack lists: "), std::string::npos) << err.str();
}

}  // namespace

namespace {

// Each listed path with its line.
std::map<std::string, std::string> ListLines(const std::string& text) {
  // The key is the part before the first bar and the value is the whole line, so a new hash or
  // size shows up as a different value under the same path.
  std::map<std::string, std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines[line.substr(0, line.find('|'))] = line;
  return lines;
}

// The demo's update: the sample's resource folder holds the next version of "common", whose
// files differ from the package's by one changed and one new file.
TEST(SampleResourcesTest, CommonIsOneVersionAheadWithAChangedAndANewFile) {
  const fs::path packaged = fs::path(SAMPLE_PACKAGE) / "StreamingAssets";
  const fs::path resources = SAMPLE_RESOURCES;
  EXPECT_EQ(Read(packaged / "Version.txt"), "framework-1.0.0\ncommon-1\n");
  EXPECT_EQ(Read(resources / "Version.txt"), "framework-1.0.0\r\ncommon-2\r\n");
  // The package has separate lists for Common and common, while the resource folder has one. Both
  // package lists are joined first, or files from one of them would look new.
  const auto installed =
      ListLines(Read(packaged / "Common/files.txt") + Read(packaged / "common/files.txt"));
  const auto latest = ListLines(Read(resources / "common/files.txt"));
  std::vector<std::string> changed, added, removed;
  // A path missing from the package is new, and one whose line differs is changed. The loop after
  // this one goes the other way to find paths that the update would drop.
  for (const auto& [path, line] : latest) {
    if (!installed.contains(path))
      added.push_back(path);
    else if (installed.at(path) != line)
      changed.push_back(path);
  }
  for (const auto& [path, line] : installed)
    if (!latest.contains(path)) removed.push_back(path);
  EXPECT_EQ(changed, std::vector<std::string>{"Common/Lua/lua/Logic/LanguageManager.lua"});
  EXPECT_EQ(added, std::vector<std::string>{"Common/Lua/lua/Logic/UpdateNotes.lua"});
  EXPECT_EQ(removed, std::vector<std::string>{});
  // Listed paths start at the resource folder itself and not at the folder that holds the list.
  for (const auto& [path, line] : latest) EXPECT_TRUE(fs::is_regular_file(resources / path));
}

}  // namespace
