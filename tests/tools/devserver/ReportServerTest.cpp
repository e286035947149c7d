/*
 * Posts log text through Util to a ReportServer in the same process. The fixture points the log
 * URL at the server's port, and the tests step the shell until a report is counted. Reports come
 * back through a vector that the server's callback and the reader share under a mutex.
 */
#include "tools/devserver/ReportServer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "core/AppConst.h"
#include "core/Util.h"
#include "tests/engine/http/HttpTestSupport.h"
#include "tests/fixtures/ShellHarness.h"

namespace {

using devserver::ReportServer;

class ReportServerTest : public ::testing::Test {
 protected:
  ReportServerTest() {
    Norvane::AppConst::SetLogUrl("http://127.0.0.1:" + std::to_string(server.port()));
  }
  std::vector<ReportServer::Report> Reports() {
    std::lock_guard lock(mutex);
    return reports;
  }

  // The server's callback uses the mutex and the vector, so both are declared before it and
  // outlive it.
  std::mutex mutex;
  std::vector<ReportServer::Report> reports;
  ReportServer server{"127.0.0.1", 0, [this](const ReportServer::Report& r) {
                        std::lock_guard lock(mutex);
                        reports.push_back(r);
                      }};
  fixtures::ShellHarness h;
};

TEST_F(ReportServerTest, RecordsWhatTheShellSendsAndPrintsItSafely) {
  Util::PostLogInfo("<--id:7--opraSys:Linux--devMd:headless\nerror: a \x1b[2J\nat b-->\n", nullptr);
  ASSERT_TRUE(http_test::StepUntil(h, [&] { return server.received() == 1; }));
  auto got = Reports();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].path, "/");
  EXPECT_EQ(got[0].contentType, "text/plain; charset=utf-8");
  // The text is 61 bytes and the marker sent in front of it adds 4. The escape byte prints as four
  // visible characters.
  EXPECT_EQ(ReportServer::Printable(got[0]),
            "devserver: report 1 (65 bytes)\n"
            "  <--id:7--opraSys:Linux--devMd:headless\n"
            "  error: a \\x1b[2J\n"
            "  at b-->\n");
  ReportServer::Report unmarked{2, "/", "text/plain", "plain"};
  EXPECT_EQ(ReportServer::Printable(unmarked),
            "devserver: report 2 (5 bytes, without the report marker)\n  plain\n");
}

TEST_F(ReportServerTest, RefusesABodyOverTheLimit) {
  Util::PostLogInfo(std::string(ReportServer::kMaxBody + 1, 'x'), nullptr);
  Util::PostLogInfo("small", nullptr);
  ASSERT_TRUE(http_test::StepUntil(h, [&] { return server.received() == 1; }));
  // Keeps stepping so that a late arrival of the oversized report would still raise the count.
  h.Step(30);
  EXPECT_EQ(server.received(), 1u);
  EXPECT_EQ(Reports().at(0).body, std::string(Util::kFixdLogBytes) + "small");
}

}  // namespace
