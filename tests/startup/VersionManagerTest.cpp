#include "startup/VersionManager.h"

#include "core/AppConst.h"
#include "engine/scene/Scene.h"
#include "tests/startup/StartupFixture.h"

namespace {

using namespace startuptest;

class VersionManagerTest : public StartupTest {
 protected:
  VersionManager& NewManager() {
    return h.scene().CreateObject("managers").AddComponent<VersionManager>();
  }
  fs::path file() const { return data() / "Version.txt"; }
};

TEST_F(VersionManagerTest, ReadWriteRoundTripKeepsOrderAndBlanks) {
  Write(file(),
        "\xEF\xBB\xBF"
        "framework-1.0.0\r\ncommon-10 \r\nmaps-3-beta\r\n");
  VersionManager& versions = NewManager();
  EXPECT_EQ(versions.versionPath, file().string());
  versions.ReadVersion();
  EXPECT_EQ(versions.versionDic.Get("common"), "10 ");  // nothing trimmed
  EXPECT_EQ(versions.versionDic.Get("maps"), "3");

  versions.versionDic.Set("common", "11");
  versions.versionDic.Remove("framework");
  versions.versionDic.Set("framework", "2.0.0");
  versions.WriteVersion();
  EXPECT_EQ(Read(file()), "common-11\nmaps-3\nframework-2.0.0\n");
  EXPECT_EQ(FilesUnder(data()), Lines{"Version.txt"});

  VersionManager& again = NewManager();
  again.ReadVersion();
  again.SetVersionAndNeedVersion();
  EXPECT_EQ(again.needVersion.entries(), versions.versionDic.entries());
}

TEST_F(VersionManagerTest, UpdateModeOffAnswersAtOnceAndBadFilesStopTheCheck) {
  struct Row {
    const char* name;
    const char* text;  // null: no file
    bool completes;
  };
  const Row rows[] = {
      {"installed", "framework-1\ncommon-1\n", true},
      {"missing", nullptr, false},
      {"line without minus", "framework-1\ncommon\n", false},
      {"repeated key", "common-1\ncommon-2\n", false},
  };
  Norvane::AppConst::UpdateMode = false;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(data());
    if (row.text) Write(file(), row.text);
    h.logs().Clear();
    trace->lines.clear();
    VersionManager& versions = NewManager();
    Messenger::Broadcast<>("BeginUpdateVersion");
    Lines expected{"BeginUpdateVersion"};
    if (row.completes) expected.insert(expected.end(), {"OnUpdataComplete", "EndUpdateVersion"});
    EXPECT_EQ(trace->lines, expected);
    EXPECT_EQ(h.logs().Contains("broadcast error:"), !row.completes);
    if (row.completes) {
      EXPECT_EQ(versions.needVersion.Get("common"), "1");
    }
    versions.Release();
  }
}

}  // namespace
