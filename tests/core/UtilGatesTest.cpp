#include <gtest/gtest.h>

#include "core/Util.h"
#include "engine/Engine.h"
#include "tests/fixtures/ShellHarness.h"

TEST(UtilGatesTest, LevelsSetTheFourGatesAndTheFilter) {
  fixtures::ShellHarness h;
  struct Row {
    int level;
    bool log, warning;
  };
  const Row rows[] = {{0, false, false}, {1, false, false}, {2, false, true},  {3, true, true},
                      {4, false, false}, {7, false, false}, {-1, false, false}};
  for (const Row& r : rows) {
    Util::SetLogLevel(r.level);
    EXPECT_EQ(Util::isLogOpen, r.log) << r.level;
    EXPECT_EQ(Util::isWarningOpen, r.warning) << r.level;
    EXPECT_TRUE(Util::isErrorOpen);
    EXPECT_TRUE(Util::isExceptionOpen);
    EXPECT_EQ(h.engine().log().filter(), r.level);
  }
  // The engine's filter: at 0 only errors and exceptions pass.
  Util::SetLogLevel(0);
  h.logs().Clear();
  Util::Log("info");
  Util::LogWarning("warn");
  Util::LogError("err");
  EXPECT_EQ(h.logs().Messages(), (std::vector<std::string>{"err"}));
}
