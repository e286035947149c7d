#include "core/Util.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/IScriptHost.h"
#include "core/Manager.h"
#include "core/ServiceContext.h"
#include "engine/Engine.h"
#include "engine/io/AtomicFile.h"
#include "tests/fixtures/ShellHarness.h"

namespace fs = std::filesystem;

namespace {

// A folder of its own under the system's temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    path_ = fs::temp_directory_path() /
            ("util_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  std::string Write(const std::string& relative, const std::string& bytes) const {
    fs::path file = path_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

TEST(UtilPathsTest, PathsAndUrlsFollowThePlatformKind) {
  struct Case {
    const char* name;
    engine::Platform platform;
    bool editor;
    std::string dataPath, contentPath, relativePath;
  };
  const std::string cwd = fs::current_path().string();
  const Case cases[] = {
      {"desktop", engine::Platform::Desktop, false, "/home/p/data/brakkor/",
       "/opt/game/StreamingAssets/", "file:///opt/game/StreamingAssets/"},
      {"android", engine::Platform::Android, false, "/home/p/data/brakkor/",
       "jar:file:///opt/game!/assets/", "file:////home/p/data/brakkor/"},
      {"editor", engine::Platform::Desktop, true, "/home/p/data/brakkor/",
       "/opt/game/StreamingAssets/", "file://" + cwd + "/Assets/StreamingAssets/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::ShellHarness h;
    engine::Device& device = h.engine().device();
    device.platform = c.platform;
    device.isEditor = c.editor;
    device.persistentDataPath = "/home/p/data";
    device.dataPath = "/opt/game";
    EXPECT_EQ(Util::DataPath(), c.dataPath);
    EXPECT_EQ(Util::AppContentPath(), c.contentPath);
    EXPECT_EQ(Util::GetRelativePath(), c.relativePath);
  }
}

TEST(UtilPathsTest, RuntimeFilesAreCheckedInTheEditorOnly) {
  fixtures::ShellHarness h;
  TempFolder root;
  engine::Device& device = h.engine().device();
  device.dataPath = root.path().string();
  device.isEditor = false;
  EXPECT_EQ(Util::CheckRuntimeFile(), 0);  // a built player, whatever the folders hold

  device.isEditor = true;
  EXPECT_EQ(Util::CheckRuntimeFile(), -1);  // no content folder
  fs::create_directories(root.path() / "StreamingAssets" / "sub");
  root.Write("StreamingAssets/sub/Version.txt", "1");
  EXPECT_EQ(Util::CheckRuntimeFile(), -1);  // files only below
  root.Write("StreamingAssets/a.assetpak", "x");
  EXPECT_EQ(Util::CheckRuntimeFile(), -1);  // no Version.txt
  root.Write("StreamingAssets/Version.txt", "1");
  EXPECT_EQ(Util::CheckRuntimeFile(), -2);  // no generated bindings
  fs::create_directories(root.path() / "Norvane/Quenlet/Source/Generate");
  EXPECT_EQ(Util::CheckRuntimeFile(), -2);  // empty
  root.Write("Norvane/Quenlet/Source/Generate/Wrap.cs", "x");
  EXPECT_EQ(Util::CheckRuntimeFile(), 0);
}

TEST(UtilDigestTest, TextAndFileDigestsAreStandardMd5) {
  struct Case {
    std::string bytes;
    const char* digest;
  };
  std::string large(3 * (1 << 20) + 7, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 31 + i / 977);
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"h\xc3\xa9llo w\xc3\xb6rld \xe2\x9c\x93 \xe6\x97\xa5\xe6\x9c\xac",
       "6c8cb9273db580f0f1802155f11c8cfe"},
      {large, nullptr},  // longer than one read chunk: both forms must agree
  };
  TempFolder folder;
  for (const Case& c : cases) {
    std::string file = folder.Write("f.bin", c.bytes);
    std::string text = Util::md5(c.bytes);
    if (c.digest != nullptr) {
      EXPECT_EQ(text, c.digest);
    }
    EXPECT_EQ(text.size(), 32u);
    EXPECT_EQ(Util::md5file(file), text);
  }
}

TEST(UtilDigestTest, AnUnreadableFileRaisesWithTheSystemsReason) {
  TempFolder folder;
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {{(folder.path() / "missing.txt").string(), "No such file or directory"},
               {folder.path().string(), "Is a directory"}};
  for (const auto& c : cases) {
    try {
      Util::md5file(c.path);
      ADD_FAILURE() << c.path;
    } catch (const Md5FileError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("md5file() fail, error:") + c.reason);
    }
  }
}

TEST(UtilConversionTest, NumbersBooleansAndTextsConvert) {
  struct IntCase {
    engine::Variant value;
    int64_t expected;
  };
  const IntCase ints[] = {{2.5, 2},
                          {3.5, 4},
                          {-2.5, -2},
                          {-3.5, -4},
                          {2.4999, 2},
                          {true, 1},
                          {false, 0},
                          {"42", 42},
                          {" -7 ", -7},
                          {"+5", 5},
                          {2147483647.4, 2147483647},
                          {-2147483648.5, -2147483648LL}};
  for (const IntCase& c : ints) {
    EXPECT_EQ(Util::Int(c.value), c.expected) << c.expected;
    EXPECT_EQ(Util::Long(c.value), c.expected) << c.expected;
  }
  EXPECT_EQ(Util::Long(4611686018427387904.0), 4611686018427387904LL);
  EXPECT_EQ(Util::Long("9223372036854775807"), std::numeric_limits<int64_t>::max());

  struct FloatCase {
    engine::Variant value;
    float expected;
  };
  const FloatCase floats[] = {{2.125, 2.12f}, {2.375, 2.38f},   {"2.125", 2.12f},  {-0.125, -0.12f},
                              {true, 1.0f},   {"1e3", 1000.0f}, {1.0 / 3.0, 0.33f}};
  for (const FloatCase& c : floats) EXPECT_EQ(Util::Float(c.value), c.expected) << c.expected;
}

TEST(UtilConversionTest, BadValuesRaiseAClearError) {
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* which;
    engine::Variant value;
    const char* message;  // a part of the error text
  };
  const Case cases[] = {
      {"Int", nan, "Int: not a finite number"},
      {"Int", inf, "Int: not a finite number"},
      {"Int", 2147483647.5, "Int: value out of range"},
      {"Int", -2147483649.0, "Int: value out of range"},
      {"Int", "99999999999", "Int: value out of range"},
      {"Int", "abc", "Int: not a number: \"abc\""},
      {"Int", "1.5", "Int: not a number"},
      {"Int", "", "Int: not a number"},
      {"Int", "+-5", "Int: not a number"},
      {"Int", engine::Variant(), "Int: cannot convert nil"},
      {"Long", 9.3e18, "Long: value out of range"},
      {"Long", "9223372036854775808", "Long: value out of range"},
      {"Long", engine::VariantArray{1, 2}, "Long: cannot convert an array"},
      {"Float", nan, "Float: not a finite number"},
      {"Float", -inf, "Float: not a finite number"},
      {"Float", 1e39, "Float: value out of range"},
      {"Float", "1e39", "Float: value out of range"},
      {"Float", "nan", "Float: not a finite number"},
      {"Float", "inf", "Float: not a finite number"},
      {"Float", "2,5", "Float: not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      std::string which = c.which;
      if (which == "Int") Util::Int(c.value);
      if (which == "Long") Util::Long(c.value);
      if (which == "Float") Util::Float(c.value);
      ADD_FAILURE() << "no error";
    } catch (const ConversionError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(UtilConversionTest, UidIsTheTextAfterTheLastUnderscore) {
  const std::pair<const char*, const char*> cases[] = {
      {"room_12_345", "345"}, {"345", "345"}, {"abc_", ""}, {"", ""}, {"_x", "x"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(Util::Uid(in), out) << in;
}

TEST(UtilConversionTest, RandomStaysInItsRange) {
  for (int i = 0; i < 1000; ++i) {
    float f = Util::Random(-1.5f, 2.5f);
    EXPECT_GE(f, -1.5f);
    EXPECT_LE(f, 2.5f);
    EXPECT_EQ(Util::Random(3, 4), 3);  // max excluded
  }
  EXPECT_EQ(Util::Random(1.25f, 1.25f), 1.25f);
  EXPECT_EQ(Util::Random(5, 5), 5);
}

TEST(UtilDeviceTest, DeviceFactsAndFiles) {
  fixtures::ShellHarness h;
  engine::Device& device = h.engine().device();
  const struct {
    engine::Reachability reach;
    bool available, wifi;
  } nets[] = {{engine::Reachability::NotReachable, false, false},
              {engine::Reachability::ViaCarrier, true, false},
              {engine::Reachability::ViaLocalArea, true, true}};
  for (const auto& n : nets) {
    device.reachability = n.reach;
    EXPECT_EQ(Util::NetAvailable(), n.available);
    EXPECT_EQ(Util::IsWifi(), n.wifi);
  }
  device.operatingSystem = "Android OS 13";
  device.deviceModel = "Pixel";
  EXPECT_EQ(Util::GetSystemInfo(1), "Android OS 13");
  EXPECT_EQ(Util::GetSystemInfo(2), "Pixel");
  EXPECT_EQ(Util::GetSystemInfo(0), std::nullopt);
  EXPECT_EQ(Util::GetSystemInfo(3), std::nullopt);

  TempFolder folder;
  EXPECT_EQ(Util::GetFileText(folder.Write("t.txt", "\xEF\xBB\xBFhi")), "hi");
  EXPECT_THROW(Util::GetFileText((folder.path() / "none").string()), engine::io::FileError);

  auto before =
      std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  double stamp = Util::GetTimestamp();
  auto after =
      std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  EXPECT_LE(before, stamp);
  EXPECT_LE(stamp, after);
}

// A Lua host stand-in that records the names it is asked to call.
class FakeHost : public Manager, public IScriptHost {
 public:
  std::vector<std::string> calls;
  int collections = 0;

  bool IsInitLua() const override { return true; }
  void CallFunctionNoReture(const std::string& name) override { calls.push_back(name); }
  void CallFunctionArgNoReture(const std::string& name, const engine::Variant& obj) override {
    calls.push_back(name + "(" + obj.AsString() + ")");
  }
  void CallFunctionArg2NoReture(const std::string& name, const engine::Variant& obj,
                                const engine::Variant& obj2) override {
    calls.push_back(name + "(" + obj.AsString() + "," + obj2.AsString() + ")");
  }
  void CallFunctionArg3NoReture(const std::string&, const engine::Variant&, const engine::Variant&,
                                const engine::Variant&) override {}
  engine::Variant CallFunctionAndReture(const std::string& name) override {
    calls.push_back(name);
    return engine::Variant("result");
  }
  engine::Variant CallFunctionArgAndReture(const std::string& name,
                                           const engine::Variant& obj) override {
    calls.push_back(name + "(" + obj.AsString() + ")");
    return obj;
  }
  void LuaGC() override { ++collections; }
};

class TestContext : public ServiceContext {
 public:
  engine::Injector& bindings() { return *injector_; }
};

TEST(UtilScriptCallTest, CallsReachTheLuaHostByDottedName) {
  fixtures::ShellHarness h;
  // No context yet: nothing happens, the returning forms give nil.
  Util::CallFunctionNoReturn("Game", "Close");
  EXPECT_TRUE(Util::CallFunctionAndReturn("Game", "New").IsNil());
  Util::LuaGC();

  auto context = std::make_shared<TestContext>();
  ServiceContext::mySelf = context;
  engine::SceneObject& object = h.scene().CreateObject("GameManager");
  FakeHost& host = object.AddComponent<FakeHost>();
  context->bindings().BindAs<IScriptHost>(engine::Ref<FakeHost>(host));

  Util::CallFunctionNoReturn("Game", "Close");
  Util::CallFunctionArgNoReturn("Game", "Open", "a");
  EXPECT_EQ(Util::CallFunctionAndReturn("Panel", "New").AsString(), "result");
  EXPECT_EQ(Util::CallFunctionArgAndReturn("LanguageManager", "GetVal", "7").AsString(), "7");
  Util::CallFunctionArg2NoReturn("Network.OnSocket", "1", "2");
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"Game.Close", "Game.Open(a)", "Panel.New",
                                      "LanguageManager.GetVal(7)", "Network.OnSocket(1,2)"}));
  Util::LuaGC();
  Util::ClearMemory();
  EXPECT_EQ(host.collections, 2);

  // A destroyed host reads as none.
  h.scene().Destroy(object);
  h.Step();
  EXPECT_TRUE(Util::CallFunctionArgAndReturn("LanguageManager", "GetVal", "7").IsNil());
  Util::CallFunctionNoReturn("Game", "Close");
  Util::ClearMemory();
}

}  // namespace
