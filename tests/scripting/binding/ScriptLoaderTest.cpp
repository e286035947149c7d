#include "scripting/binding/ScriptLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "scripting/binding/State.h"
#include "tests/scripting/binding/BindingTestSupport.h"

namespace {

namespace fs = std::filesystem;
using bindingtest::Eval;
using ::testing::HasSubstr;
using ::testing::Not;

class ScriptLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("binding_loader_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "first/Logic");
    fs::create_directories(root / "second/Logic");
    loader = std::make_shared<binding::ScriptLoader>();
    state.SetLoader(loader);
  }
  void TearDown() override { fs::remove_all(root); }

  void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  fs::path root;
  std::shared_ptr<binding::ScriptLoader> loader;
  binding::State state;
};

TEST_F(ScriptLoaderTest, SearchPatternsAreNormalisedOnce) {
  loader->AddSearchPath((root / "first").string());
  loader->AddSearchPath((root / "first").string() + "/");
  loader->AddSearchPath((root / "second").string() + "\\");
  EXPECT_EQ(loader->searchPatterns(),
            (std::vector<std::string>{(root / "first").string() + "/?.lua",
                                      (root / "second").string() + "/?.lua"}));
  for (const char* relative : {"Lua", "./Lua", ""}) {
    SCOPED_TRACE(relative);
    try {
      loader->AddSearchPath(relative);
      FAIL();
    } catch (const std::invalid_argument& e) {
      EXPECT_THAT(e.what(), HasSubstr(std::string("absolute path: ") + relative));
    }
  }
  EXPECT_EQ(loader->searchPatterns().size(), 2u);
}

TEST_F(ScriptLoaderTest, LookupOrderAndLuaSuffix) {
  loader->AddSearchPath((root / "first").string());
  loader->AddSearchPath((root / "second").string());
  Write(root / "first/Logic/Game.lua", "x = 1");
  Write(root / "second/Logic/Game.lua", "x = 2");
  Write(root / "second/Logic/Only.lua", "x = 3");
  Write(root / "abs.lua", "x = 4");
  struct Case {
    std::string name;
    std::optional<fs::path> expected;
  };
  const Case cases[] = {
      {"Logic/Game", root / "first/Logic/Game.lua"},
      {"Logic/Game.lua", root / "first/Logic/Game.lua"},
      {"Logic/Only", root / "second/Logic/Only.lua"},
      {(root / "abs").string(), root / "abs.lua"},
      {(root / "abs.lua").string(), root / "abs.lua"},
      {"", std::nullopt},
      {"Logic/None", std::nullopt},
      {"Logic", std::nullopt},  // a folder is not a script
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::string> found = loader->FindFile(c.name);
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (found) {
      EXPECT_EQ(fs::path(*found), *c.expected);
    }
  }
}

TEST_F(ScriptLoaderTest, DoFileAndRequireUseTheFolders) {
  loader->AddSearchPath((root / "first").string());
  Write(root / "first/Logic/Game.lua", "\xEF\xBB\xBFran = (ran or 0) + 1");
  Write(root / "first/mod.lua", "return { value = 7 }");
  Write(root / "first/broken.lua", "this is not lua");
  state.DoFile("Logic/Game");
  state.DoFile("Logic/Game.lua");
  EXPECT_EQ(state.GetObject("ran").AsNumber(), 2);
  state.DoString("value = require('mod').value; again = require('mod') == require('mod')");
  EXPECT_EQ(state.GetObject("value").AsNumber(), 7);
  EXPECT_TRUE(state.GetObject("again").AsBool());

  try {
    state.DoFile("Logic/Missing");
    FAIL();
  } catch (const binding::ScriptError& e) {
    EXPECT_THAT(e.message(), HasSubstr("Logic/Missing"));
  }
  EXPECT_THROW(state.DoFile("broken"), binding::ScriptError);
  EXPECT_THROW(state.Require("nomod"), binding::ScriptError);
  EXPECT_THROW(state.Require("broken"), binding::ScriptError);
  EXPECT_EQ(lua_gettop(state.L()), 0);
}

TEST_F(ScriptLoaderTest, RequireSearchesTheFoldersOnly) {
  loader->AddSearchPath((root / "first").string());
  Write(root / "first/inside.lua", "return 'inside'");
  Write(root / "cwd/outside.lua", "return 'outside'");
  struct WorkingFolder {
    fs::path before = fs::current_path();
    explicit WorkingFolder(const fs::path& folder) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(before); }
  } inCwd(root / "cwd");
  EXPECT_EQ(Eval(state, "found = require('inside')", "found").AsString(), "inside");
  std::string message;
  try {
    state.Require("outside");
  } catch (const binding::ScriptError& e) {
    message = e.message();
  }
  EXPECT_THAT(message, HasSubstr("module 'outside' not found"));
  EXPECT_THAT(message, HasSubstr("no script 'outside' in the search folders"));
  EXPECT_THAT(message, Not(HasSubstr("./outside.lua")));
  EXPECT_THAT(message, Not(HasSubstr(".so")));
  // Modules opened natively are still found.
  EXPECT_TRUE(Eval(state, "result = require('string') == string").AsBool());
}

TEST_F(ScriptLoaderTest, ByteCodeOnlyWhenAllowed) {
  loader->AddSearchPath((root / "first").string());
  state.DoString("code = string.dump(function() compiled = true end)");
  std::string bytes = state.GetObject("code").AsString();
  ASSERT_EQ(bytes.substr(0, 3), "\x1bLJ");
  Write(root / "first/compiled.lua", bytes);
  try {
    state.DoFile("compiled");
    FAIL();
  } catch (const binding::ScriptError& e) {
    EXPECT_THAT(e.message(), HasSubstr("byte code is not allowed"));
  }
  loader->SetByteCodeAllowed(true);
  state.DoFile("compiled");
  EXPECT_TRUE(state.GetObject("compiled").AsBool());
}

}  // namespace
