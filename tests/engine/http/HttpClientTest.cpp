#include "engine/http/HttpClient.h"

#include <gtest/gtest.h>

#include "engine/http/HttpService.h"
#include "tests/engine/http/HttpTestSupport.h"
#include "tests/fixtures/FrameHarness.h"
#include "tests/fixtures/HttpTestServer.h"
#include "tests/fixtures/ManualHttpClock.h"

namespace {

using engine::http::HttpClient;
using engine::http::HttpService;
using engine::http::HttpSettings;
using engine::http::kStreamChunkBytes;
using engine::http::StreamHandlers;
using engine::http::StreamRequest;
using fixtures::HttpTestServer;
using http_test::Pattern;
using http_test::Recorder;
using http_test::StepUntil;
using Answer = HttpTestServer::Answer;

class HttpClientTest : public ::testing::Test {
 protected:
  void Finish(const std::shared_ptr<StreamRequest>& request) {
    EXPECT_TRUE(StepUntil(harness, [&] { return request->finished(); }));
  }

  fixtures::HttpTestServer server;
  fixtures::FrameHarness harness;
  HttpService service{harness.engine().mainThread()};
  HttpClient client{service};
};

TEST_F(HttpClientTest, BodyArrivesInOrderedChunksOfAtMost8192Bytes) {
  const std::string body = Pattern(200 * 1024 + 17);
  server.ServeBytes("/sized", body);
  server.ServeChunked("/unsized", body);
  struct Case {
    std::string path;
    std::optional<uint64_t> length;
  };
  for (const Case& c : {Case{"/sized", body.size()}, Case{"/unsized", std::nullopt}}) {
    SCOPED_TRACE(c.path);
    Recorder seen;
    auto request = client.Get(server.Url(c.path), seen.Handlers());
    Finish(request);
    EXPECT_TRUE(request->succeeded()) << request->error();
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(request->contentLength(), c.length);
    EXPECT_EQ(request->bytesReceived(), body.size());
    EXPECT_EQ(seen.events, (std::vector<std::string>{"headers", "chunk", "finished"}));
    EXPECT_TRUE(seen.body == body);  // order kept
    EXPECT_LE(seen.largestChunk, kStreamChunkBytes);
    EXPECT_GE(seen.chunks, static_cast<int>(body.size() / kStreamChunkBytes));
  }
}

TEST_F(HttpClientTest, RequestIsDoneAtTheHeadersBeforeTheBody) {
  const std::string body = Pattern(50000);
  server.ServeStallInBody("/slow", body, 1000);
  Recorder seen;
  auto request = client.Get(server.Url("/slow"), seen.Handlers());
  ASSERT_TRUE(StepUntil(harness, [&] { return request->IsDone(); }));
  EXPECT_TRUE(request->headersReceived());
  EXPECT_EQ(request->status(), 200);
  EXPECT_EQ(request->contentLength(), body.size());
  ASSERT_TRUE(server.WaitForStalled(1));
  EXPECT_FALSE(request->finished());

  server.ReleaseStalls();
  Finish(request);
  EXPECT_TRUE(request->succeeded());
  EXPECT_TRUE(seen.body == body);
}

TEST_F(HttpClientTest, FailuresEndTheBodyWithAnError) {
  http_test::RefusingPort refusing;
  server.ServeError("/missing", 404);
  server.ServeTruncated("/cut", Pattern(30000), 10000);
  struct Case {
    std::string name;
    std::string url;
    bool headers;
    long status;
    bool succeeded;
    uint64_t received;
  };
  const std::vector<Case> cases = {
      // An error status is a complete answer; judging it is the caller's matter.
      {"error status", server.Url("/missing"), true, 404, true, 9},
      {"truncated", server.Url("/cut"), true, 200, false, 10000},
      {"refused", "http://127.0.0.1:" + std::to_string(refusing.port()) + "/", false, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder seen;
    auto request = client.Get(c.url, seen.Handlers());
    Finish(request);
    EXPECT_EQ(request->headersReceived(), c.headers);
    EXPECT_EQ(request->status(), c.status);
    EXPECT_EQ(request->succeeded(), c.succeeded);
    EXPECT_EQ(request->error().empty(), c.succeeded) << request->error();
    EXPECT_EQ(request->bytesReceived(), c.received);
    EXPECT_EQ(seen.events.back(), "finished");
  }

  auto local = client.Get("file:///etc/hostname");
  EXPECT_TRUE(local->finished());
  EXPECT_FALSE(local->succeeded());
}

TEST_F(HttpClientTest, PostSendsItsBody) {
  server.ServeEcho("/echo");
  Recorder seen;
  auto request = client.Post(server.Url("/echo"), "a=1&b=2", "application/x-www-form-urlencoded",
                             seen.Handlers());
  Finish(request);
  EXPECT_TRUE(request->succeeded()) << request->error();
  EXPECT_EQ(seen.body, "a=1&b=2");
  auto received = server.LastRequest("/echo");
  ASSERT_TRUE(received);
  EXPECT_EQ(received->method, "POST");
  EXPECT_EQ(received->contentType, "application/x-www-form-urlencoded");
}

TEST_F(HttpClientTest, BodyThatStopsMovingTimesOut) {
  HttpSettings settings;
  settings.noProgressTimeout = std::chrono::milliseconds(300);
  HttpClient impatient(service, settings);
  server.ServeStallInBody("/stuck", Pattern(5000), 100);
  Recorder seen;
  auto request = impatient.Get(server.Url("/stuck"), seen.Handlers());
  Finish(request);
  EXPECT_TRUE(request->headersReceived());
  EXPECT_FALSE(request->succeeded());
  EXPECT_EQ(request->error(), "no data moved for 300 ms");
  EXPECT_EQ(request->bytesReceived(), 100u);
  server.ReleaseStalls();
}

TEST_F(HttpClientTest, CancelInsideAChunkHandlerStopsEverythingAfter) {
  server.ServeStallInBody("/slow", Pattern(40000), 2000);
  Recorder seen;
  std::shared_ptr<StreamRequest> request;
  StreamHandlers handlers = seen.Handlers();
  auto record = handlers.onChunk;
  handlers.onChunk = [&](StreamRequest& self, std::string_view chunk) {
    record(self, chunk);
    self.Cancel();
  };
  request = client.Get(server.Url("/slow"), std::move(handlers));
  ASSERT_TRUE(StepUntil(harness, [&] { return seen.chunks > 0; }));
  ASSERT_TRUE(server.WaitForStalled(1));
  server.ReleaseStalls();

  server.ServeBytes("/ok", "ok");
  auto later = client.Get(server.Url("/ok"));  // the worker has moved on
  Finish(later);
  EXPECT_EQ(seen.chunks, 1);
  EXPECT_EQ(seen.events, (std::vector<std::string>{"headers", "chunk"}));
  EXPECT_TRUE(request->finished());
  EXPECT_EQ(request->error(), "request cancelled");
}

TEST_F(HttpClientTest, ReleasedRequestsAndClientsDropTheirCompletions) {
  server.ServeBytes("/ok", Pattern(20000));
  server.ServeStallInBody("/slow", Pattern(20000), 500);
  Recorder droppedByOwner;
  Recorder droppedWithClient;
  std::shared_ptr<StreamRequest> keptByTest;
  {
    // The owner lets go while its chunks wait in the main-thread queue.
    auto request = client.Get(server.Url("/ok"), droppedByOwner.Handlers());
    ASSERT_TRUE(http_test::WaitForPosted(harness.engine().mainThread()));
    std::weak_ptr<StreamRequest> watch = request;
    request.reset();
    EXPECT_TRUE(watch.expired());

    // The client goes away with a request in flight that someone still holds.
    HttpClient shortLived(service);
    keptByTest = shortLived.Get(server.Url("/slow"), droppedWithClient.Handlers());
    ASSERT_TRUE(server.WaitForStalled(1));
  }
  EXPECT_TRUE(keptByTest->finished());
  EXPECT_EQ(keptByTest->error(), "request cancelled");
  server.ReleaseStalls();

  auto later = client.Get(server.Url("/ok"));
  Finish(later);
  EXPECT_TRUE(droppedByOwner.events.empty());
  EXPECT_TRUE(droppedWithClient.events.empty());
}

// The main thread stops taking chunks: the bytes waiting for it stay bounded, because the
// transfer pauses, and the pause counts for no time-out; once the main thread takes them
// again the transfer goes on, every byte intact.
TEST_F(HttpClientTest, ASlowConsumerPausesTheTransferUntilItCatchesUp) {
  constexpr uint64_t kSize = uint64_t{32} * 1024 * 1024;
  constexpr uint64_t kQueued = 1024 * 1024;
  constexpr uint64_t kOneRead = 256 * 1024;  // one read from the socket may overshoot
  server.Serve("/large", Answer::Large(kSize));
  auto clock = std::make_shared<fixtures::ManualHttpClock>();
  engine::http::HttpServiceOptions options;
  options.clock = clock;
  HttpService manualService(harness.engine().mainThread(), {}, options);
  HttpClient manualClient(manualService);
  HttpSettings settings;
  settings.maxQueuedBytes = kQueued;
  uint64_t offset = 0;
  bool intact = true;
  uint64_t mostQueued = 0;
  StreamHandlers handlers;
  handlers.onChunk = [&](StreamRequest& self, std::string_view chunk) {
    mostQueued = std::max(mostQueued, self.queuedBytes());
    for (const char c : chunk) intact = intact && c == HttpTestServer::PatternByte(offset++);
  };
  auto request = manualClient.Get(server.Url("/large"), std::move(handlers), settings);

  for (int i = 0; i < 50; ++i) {
    mostQueued = std::max(mostQueued, request->queuedBytes());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  clock->Advance(std::chrono::minutes(2));  // far past every stall window
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_GE(mostQueued, kQueued / 2);  // it did fill up
  EXPECT_LT(mostQueued, kQueued + kOneRead);
  EXPECT_EQ(offset, 0u);

  ASSERT_TRUE(StepUntil(harness, [&] { return request->finished(); }));
  EXPECT_TRUE(request->succeeded()) << request->error();
  EXPECT_EQ(offset, kSize);
  EXPECT_TRUE(intact);
  EXPECT_LT(mostQueued, kQueued + kOneRead);
}

// Only the final response reaches the handlers; POST becomes GET on 301, 302 and 303 and
// stays POST, body and all, on 307 and 308.
TEST_F(HttpClientTest, RedirectsAreFollowedOutOfSight) {
  server.Serve("/a", Answer::Redirect("/b", 301));
  server.Serve("/b", Answer::Redirect(server.Url("/ok"), 302));
  server.ServeBytes("/ok", "final");
  server.Serve("/see-other", Answer::Redirect("/echo", 303));
  server.Serve("/temporary", Answer::Redirect("/echo", 307));
  server.ServeEcho("/echo");
  struct Case {
    std::string name;
    std::string path;
    bool post;
    std::string body;
    std::vector<std::string> visited;  // "METHOD path", in order
  };
  const std::vector<Case> cases = {
      {"chain", "/a", false, "final", {"GET /a", "GET /b", "GET /ok"}},
      {"303 after POST", "/see-other", true, "", {"POST /see-other", "GET /echo"}},
      {"307 after POST", "/temporary", true, "a=1", {"POST /temporary", "POST /echo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t logged = server.Requests().size();
    Recorder seen;
    auto request = c.post ? client.Post(server.Url(c.path), "a=1", "text/plain", seen.Handlers())
                          : client.Get(server.Url(c.path), seen.Handlers());
    ASSERT_TRUE(StepUntil(harness, [&] { return request->finished(); }));
    EXPECT_TRUE(request->succeeded()) << request->error();
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(seen.body, c.body);
    const std::vector<std::string> expectedEvents =
        c.body.empty() ? std::vector<std::string>{"headers", "finished"}
                       : std::vector<std::string>{"headers", "chunk", "finished"};
    EXPECT_EQ(seen.events, expectedEvents);
    std::vector<std::string> visited;
    const auto log = server.Requests();
    for (size_t i = logged; i < log.size(); ++i) {
      visited.push_back(log[i].method + " " + log[i].path);
    }
    EXPECT_EQ(visited, c.visited);
  }
}

}  // namespace
