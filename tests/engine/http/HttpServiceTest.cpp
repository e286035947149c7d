/*
 * Runs web requests and streams against purpose-built test servers and checks how they end: the
 * error text, the status, the body, the order of stream events and the number of requests the
 * server saw. Two tables, one of faults and one of retries, feed loops that build a fresh server,
 * service and client per row. A service does its transfers on a worker, so a test steps the
 * harness frame by frame until a request reports that it is done. Time-outs and back-off run on a
 * manual clock shared through the fixture, so a test first waits for the server to hold the
 * request and then moves the clock; the connect time-out test leaves that clock alone.
 */
#include "engine/http/HttpService.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>

#include "engine/http/HttpClient.h"
#include "tests/engine/http/HttpTestSupport.h"
#include "tests/fixtures/FrameHarness.h"
#include "tests/fixtures/HttpTestServer.h"
#include "tests/fixtures/ManualHttpClock.h"

namespace {

using namespace std::chrono_literals;
using engine::http::HttpClient;
using engine::http::HttpService;
using engine::http::HttpServiceOptions;
using engine::http::HttpSettings;
using engine::http::RetrySettings;
using engine::http::StreamHandlers;
using engine::http::StreamRequest;
using engine::http::WebRequest;
using fixtures::HttpTestServer;
using http_test::Recorder;
using http_test::StepUntil;
using Answer = HttpTestServer::Answer;

constexpr uint64_t kMiB = 1024 * 1024;
constexpr size_t kLongestError = 203;  // 200 characters and "..."

// Services on a manual HTTP clock: a test moves time on to make a time-out come due.
class HttpServiceTest : public ::testing::Test {
 protected:
  // The service shares the fixture's clock, so one Advance is felt by whichever services the test
  // has alive. Tests keep the returned pointer in a local variable, which ends the service before
  // the harness whose main thread it was given.
  std::unique_ptr<HttpService> MakeService(const HttpSettings& settings = {},
                                           int maxConcurrentTransfers = 16) {
    HttpServiceOptions options;
    options.clock = clock;
    options.maxConcurrentTransfers = maxConcurrentTransfers;
    return std::make_unique<HttpService>(harness.engine().mainThread(), settings, options);
  }

  // GoogleTest builds a new fixture per test, so harness and clock start afresh there. Inside one
  // test they carry on from table row to table row: the clock keeps the time earlier rows added,
  // and expectations must rest on time passed, not on absolute time.
  fixtures::FrameHarness harness;
  std::shared_ptr<fixtures::ManualHttpClock> clock = std::make_shared<fixtures::ManualHttpClock>();
};

// How a fault comes to a head once the server has the request.
enum class Trigger {
  None,     // it ends by itself
  Stall,    // the server holds still: the clock jumps past the stall window
  Trickle,  // bytes trickle in: the clock moves a second per frame
};

// One row describes both kinds of request against the same answer. The web request is expected to
// fail in each row, so webError is filled in even where the stream succeeds. Rows are filled by
// position: a new field belongs at the end with a default, or the values of existing rows shift.
struct FaultCase {
  std::string name;
  Answer answer;
  Trigger trigger;
  std::string webError;
  std::string streamError;  // "": the stream succeeds
  long streamStatus = 0;    // of a stream that succeeds
  // Whether onHeaders runs before the end. When false, the first recorded event must be something
  // other than "headers".
  bool streamHeaders = false;
  std::function<void(HttpSettings&)> adjust = nullptr;
  bool reuseConnection = false;  // a first request leaves a kept-alive connection behind
  bool partialText = false;      // the error is libcurl's; the case names part of it
};

// The 30000 ms, 64 bytes/s, 65536 bytes and 10 redirects in the expected texts come from the
// service's own defaults, as no row sets them. Changing such a default means changing the texts
// here, and for the stall window also the 31 s jumps in the test.
std::vector<FaultCase> FaultCases() {
  const std::string stalled = "no data moved for 30000 ms";
  const std::string slow = "transfer slower than 64 bytes/s over 30000 ms";
  const std::string headersTooLarge = "response headers larger than 65536 bytes";
  // The body is 3 MiB = 3145728 bytes against a cap of 1 MiB = 1048576. With an announced length
  // the transfer fails before the stream sees headers; without one the headers are shown first and
  // the error comes once the cap is crossed, so its text cannot give a total.
  auto smallCap = [](HttpSettings& s) { s.maxBodyBytes = kMiB; };
  // Rows with an empty streamError are complete answers: the web request counts a 404, a 500 or a
  // 302 that leads nowhere as a failure, while the stream succeeds and hands over the status. The
  // attempt limit of 5 s falls due well inside the 30 s slowness window, which is why the same
  // drip gives two different errors.
  return {
      {"stall before the headers", Answer::StallBeforeHeaders("late"), Trigger::Stall, stalled,
       stalled},
      {"stall after the headers", Answer::StallInBody("late"), Trigger::Stall, stalled, stalled, 0,
       true},
      {"stall on a kept-alive connection", Answer::StallBeforeHeaders("late"), Trigger::Stall,
       stalled, stalled, 0, false, nullptr, true},
      {"drip in the body", Answer::Drip(std::string(5000, 'd'), 10ms), Trigger::Trickle, slow, slow,
       0, true},
      {"drip in the headers", Answer::DripHeaders(2ms), Trigger::Trickle, slow, slow},
      {"attempt over its time", Answer::Drip(std::string(5000, 'd'), 10ms), Trigger::Trickle,
       "no complete answer within 5000 ms", "no complete answer within 5000 ms", 0, true,
       [](HttpSettings& s) { s.attemptTimeout = 5s; }},
      {"body cut short", Answer::Truncated(http_test::Pattern(30000), 10000), Trigger::None,
       "transfer closed", "transfer closed", 0, true, nullptr, false, true},
      {"cut inside the headers", Answer::CutInHeaders(), Trigger::None,
       "connection closed inside the response headers",
       "connection closed inside the response headers"},
      {"10 MB header line", Answer::HugeHeader(10 * kMiB), Trigger::None, headersTooLarge,
       headersTooLarge},
      {"80 KB header line", Answer::HugeHeader(80 * 1024), Trigger::None, headersTooLarge,
       headersTooLarge},
      {"announced body over the limit", Answer::Large(3 * kMiB), Trigger::None,
       "response body of 3145728 bytes is larger than the limit of 1048576 bytes",
       "response body of 3145728 bytes is larger than the limit of 1048576 bytes", 0, false,
       smallCap},
      {"unannounced body over the limit", Answer::Large(3 * kMiB, false), Trigger::None,
       "response body is larger than the limit of 1048576 bytes",
       "response body is larger than the limit of 1048576 bytes", 0, true, smallCap},
      {"not found", Answer::Error(404), Trigger::None, "HTTP/1.1 404 Not Found", "", 404, true},
      {"server error", Answer::Error(500), Trigger::None, "HTTP/1.1 500 Internal Server Error", "",
       500, true},
      {"redirect with an empty Location", Answer::Redirect(""), Trigger::None, "HTTP/1.1 302 Found",
       "", 302, true},
      {"redirect loop", Answer::Redirect("/fault"), Trigger::None, "more than 10 redirects",
       "more than 10 redirects"},
      {"redirect off the web", Answer::Redirect("ftp://127.0.0.1/x"), Trigger::None,
       "redirect to a URL that is not http or https",
       "redirect to a URL that is not http or https"},
  };
}

// With partialText the expected words need only occur somewhere, as in "transfer closed" within a
// longer message that also counts the missing bytes. The length bound holds in both branches, so
// an oversized answer cannot swell the message.
void ExpectError(const FaultCase& c, const std::string& expected, const std::string& actual) {
  if (c.partialText) {
    EXPECT_NE(actual.find(expected), std::string::npos) << actual;
  } else {
    EXPECT_EQ(actual, expected);
  }
  EXPECT_LE(actual.size(), kLongestError);
}

// Each case against a server of its own: the web request and the stream end with the
// case's outcome, the stream's events keep their order, and requests cancelled in the
// middle of the fault report nothing afterwards.
TEST_F(HttpServiceTest, HostileServersEndInAClearError) {
  for (const FaultCase& c : FaultCases()) {
    SCOPED_TRACE(c.name);
    HttpSettings settings;
    if (c.adjust) c.adjust(settings);
    HttpTestServer server;
    server.ServeBytes("/ok", "ok");
    server.Serve("/fault", c.answer);
    auto service = MakeService(settings);
    HttpClient client(*service);
    // The first request has to be finished before the faulty ones start, or there would be no idle
    // connection for them to pick up.
    if (c.reuseConnection) {
      auto first = service->Get(server.Url("/ok"));
      ASSERT_TRUE(StepUntil(harness, [&] { return first->IsDone(); }));
    }

    // Brings the requests to the fault and through it.
    auto drive = [&](int requests, const std::function<bool()>& done) {
      // EXPECT is used because a fatal ASSERT needs a function returning void, and this lambda
      // returns bool. The clock must not move before the server has the requests: a jump made
      // earlier would not count as a stall in the middle of the answer.
      EXPECT_TRUE(server.WaitForRequests("/fault", requests));
      if (c.trigger == Trigger::Stall) {
        EXPECT_TRUE(server.WaitForStalled(requests));
        std::this_thread::sleep_for(100ms);  // what was sent before the stall arrives first
        // 31 s is one second past the 30000 ms window, so a single jump brings the time-out due.
        // The clock then stands still while frames are stepped.
        clock->Advance(31s);
      }
      if (c.trigger == Trigger::Trickle) {
        // Frames are about 15 ms of real time apart but count as 1 s, so a window of 30 s passes
        // in roughly half a real second while bytes still arrive.
        return http_test::StepAndAdvanceUntil(harness, *clock, 1s, done);
      }
      return StepUntil(harness, done);
    };

    // Both requests are under way before any waiting, hence the count of 2 passed to drive.
    auto web = service->Get(server.Url("/fault"));
    Recorder seen;
    auto stream = client.Get(server.Url("/fault"), seen.Handlers());
    ASSERT_TRUE(drive(2, [&] { return web->IsDone() && stream->finished(); }));
    EXPECT_FALSE(web->succeeded());
    ExpectError(c, c.webError, web->error());
    // Only a complete answer (an error status) keeps its body.
    EXPECT_EQ(web->bytes().empty(), !c.streamError.empty()) << web->bytes().size();
    // A stream reports an error status as success; only a transfer that broke off or was refused
    // is a failure to it.
    EXPECT_EQ(stream->succeeded(), c.streamError.empty());
    if (c.streamError.empty()) {
      EXPECT_EQ(stream->status(), c.streamStatus);
    } else {
      ExpectError(c, c.streamError, stream->error());
    }
    // Fatal, because front() and back() on an empty vector are undefined.
    ASSERT_FALSE(seen.events.empty());
    EXPECT_EQ(seen.events.front() == "headers", c.streamHeaders);
    EXPECT_EQ(seen.events.back(), "finished");
    EXPECT_EQ(std::count(seen.events.begin(), seen.events.end(), "finished"), 1);
    server.ReleaseStalls();

    // Cancelled while the fault is under way.
    auto cancelledWeb = service->Get(server.Url("/fault"));
    Recorder cancelledSeen;
    auto cancelledStream = client.Get(server.Url("/fault"), cancelledSeen.Handlers());
    // The count runs from the server's start: the two requests of the first round plus these two.
    ASSERT_TRUE(server.WaitForRequests("/fault", 4));
    if (c.trigger == Trigger::Stall) {
      ASSERT_TRUE(server.WaitForStalled(2));
    }
    cancelledWeb->Cancel();
    cancelledStream->Cancel();
    // A copy taken after both cancels, so events reported by Cancel itself are part of it and only
    // later ones would make a difference.
    const auto eventsAtCancel = cancelledSeen.events;
    // Brings the stall window of the cancelled requests due as well; a time-out still pending for
    // them would now show up as an extra event or replace the "request cancelled" text.
    clock->Advance(31s);
    server.ReleaseStalls();
    auto later = service->Get(server.Url("/ok"));  // the worker has moved on
    ASSERT_TRUE(
        http_test::StepAndAdvanceUntil(harness, *clock, 1s, [&] { return later->IsDone(); }));
    // A few more frames give late callbacks a chance to run before the events are compared.
    harness.Step(3);
    EXPECT_TRUE(later->succeeded()) << later->error();
    EXPECT_EQ(cancelledSeen.events, eventsAtCancel);
    EXPECT_EQ(cancelledStream->error(), "request cancelled");
    EXPECT_EQ(cancelledWeb->error(), "request cancelled");
    EXPECT_TRUE(cancelledWeb->bytes().empty());
  }
}

// How a request is made in the retry table.
enum class Mode {
  Web,
  Stream,            // plain handlers: a stream that showed something cannot start again
  RestartingStream,  // with onRetry
};

// Answers are served in turn and the last one repeats: a single 503 with 2 retries stands for 3
// requests. The field requests counts attempts including the first, so a row that uses up its
// retries expects retries + 1.
struct RetryCase {
  std::string name;
  std::vector<Answer> answers;
  Mode mode;
  int retries;
  std::string error;  // "": succeeds
  int requests;
  int retriesSeen = -1;  // onRetry calls of a restarting stream; -1: not checked
  long status = 200;
  std::function<void(HttpSettings&)> adjust = nullptr;
  bool verify = false;  // the stream rejects any body but kBody
};

// The bytes vary with their position, so a lost, doubled or shifted piece shows up in a
// comparison. The length matters too: cut after 10000 of 40000 bytes, the expected error names
// 30000 remaining.
const std::string kBody = http_test::Pattern(40000);

// Keeps the length but changes every byte, for example 0x0D to 0xF2. The transfer itself is then
// faultless and only onVerify can reject it. The cast to unsigned char keeps a negative char from
// being sign-extended before the bits are flipped.
std::string Inverted(std::string bytes) {
  for (char& c : bytes) c = static_cast<char>(~static_cast<unsigned char>(c));
  return bytes;
}

// The rows separate failures worth another attempt (503, a cut, a stall, rejected bytes) from
// final ones (404, a body over the limit). A plain stream is retried only while it has shown
// nothing: a 503 or a cut inside the headers is hidden from it, whereas a cut body ends it after 1
// request.
std::vector<RetryCase> RetryCases() {
  const Answer whole = Answer::Bytes(kBody);
  const Answer unavailable = Answer::Error(503);
  const Answer cut = Answer::Truncated(kBody, 10000);
  const std::string cutText = "transfer closed with 30000 bytes remaining to read";
  return {
      {"503 twice, then the answer", {unavailable, unavailable, whole}, Mode::Web, 3, "", 3},
      {"503s are held back from a stream",
       {unavailable, unavailable, whole},
       Mode::Stream,
       3,
       "",
       3},
      {"503 past the retries", {unavailable}, Mode::Web, 2, "HTTP/1.1 503 Service Unavailable", 3},
      {"503 past the retries reaches a stream", {unavailable}, Mode::Stream, 2, "", 3, -1, 503},
      {"no retries", {unavailable, whole}, Mode::Web, 0, "HTTP/1.1 503 Service Unavailable", 1},
      {"404 is final", {Answer::Error(404), whole}, Mode::Web, 3, "HTTP/1.1 404 Not Found", 1},
      {"cut body, then whole", {cut, whole}, Mode::Web, 3, "", 2},
      {"cut body of a stream that cannot start again", {cut, whole}, Mode::Stream, 3, cutText, 1},
      {"cut body of a restarting stream", {cut, whole}, Mode::RestartingStream, 3, "", 2, 1},
      {"cut inside the headers, then whole",
       {Answer::CutInHeaders(), whole},
       Mode::Stream,
       3,
       "",
       2},
      {"stall, then whole", {Answer::StallBeforeHeaders("late"), whole}, Mode::Web, 3, "", 2},
      {"body over the limit is final",
       {Answer::Large(3 * kMiB), whole},
       Mode::Web,
       3,
       "response body of 3145728 bytes is larger than the limit of 1048576 bytes",
       1,
       -1,
       200,
       [](HttpSettings& s) { s.maxBodyBytes = kMiB; }},
      {"wrong bytes rejected, then right",
       {Answer::Bytes(Inverted(kBody)), whole},
       Mode::RestartingStream,
       3,
       "",
       2,
       1,
       200,
       nullptr,
       true},
      {"wrong bytes on every attempt",
       {Answer::Bytes(Inverted(kBody))},
       Mode::RestartingStream,
       1,
       "wrong bytes",
       2,
       1,
       200,
       nullptr,
       true},
      {"an error status is not verified",
       {Answer::Error(404), whole},
       Mode::RestartingStream,
       3,
       "",
       1,
       0,
       404,
       nullptr,
       true},
      {"wrong bytes, stream that cannot start again",
       {Answer::Bytes(Inverted(kBody)), whole},
       Mode::Stream,
       3,
       "wrong bytes",
       1,
       -1,
       200,
       nullptr,
       true},
  };
}

TEST_F(HttpServiceTest, TransientFailuresAreRetriedAfterABackOff) {
  for (const RetryCase& c : RetryCases()) {
    SCOPED_TRACE(c.name);
    HttpSettings settings;
    settings.retry.retries = c.retries;
    if (c.adjust) c.adjust(settings);
    HttpTestServer server;
    server.ServeInTurn("/file", c.answers);
    auto service = MakeService(settings);
    HttpClient client(*service);

    bool succeeded = false;
    std::string error;
    long status = 0;
    std::string body;
    Recorder seen;
    // The lambdas stored here capture web and stream by reference, so those pointers are declared
    // at loop level to outlive the branch that sets them.
    std::function<bool()> done;
    std::shared_ptr<WebRequest> web;
    std::shared_ptr<StreamRequest> stream;
    if (c.mode == Mode::Web) {
      web = service->Get(server.Url("/file"));
      done = [&] { return web->IsDone(); };
    } else {
      StreamHandlers handlers =
          c.mode == Mode::RestartingStream ? seen.RestartingHandlers() : seen.Handlers();
      if (c.verify) {
        // An empty string accepts the body; other text becomes the stream's error. The check
        // relies on onRetry having cleared seen.body, otherwise the second attempt's bytes would
        // be appended to the rejected ones and fail too.
        handlers.onVerify = [&](StreamRequest&) {
          return seen.body == kBody ? std::string() : std::string("wrong bytes");
        };
      }
      stream = client.Get(server.Url("/file"), std::move(handlers));
      done = [&] { return stream->finished(); };
    }
    // A second a frame: back-off waits and stall windows pass quickly.
    ASSERT_TRUE(http_test::StepAndAdvanceUntil(harness, *clock, 1s, done));
    if (web) {
      succeeded = web->succeeded();
      error = web->error();
      status = web->responseCode();
      body = web->bytes();
      EXPECT_EQ(web->attempts(), c.requests);
    } else {
      succeeded = stream->succeeded();
      error = stream->error();
      status = stream->status();
      body = seen.body;
      EXPECT_EQ(stream->attempt(), c.requests);
      // A restarting stream sees headers once per attempt. A plain one sees them once in total,
      // even after two 503s, since the held-back answers leave no event.
      EXPECT_EQ(std::count(seen.events.begin(), seen.events.end(), "headers"),
                c.mode == Mode::RestartingStream ? c.requests : 1);
    }
    EXPECT_EQ(succeeded, c.error.empty()) << error;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(server.RequestCount("/file"), c.requests);
    if (c.retriesSeen >= 0) {
      EXPECT_EQ(static_cast<int>(seen.retryReasons.size()), c.retriesSeen);
    }
    if (succeeded) {
      EXPECT_EQ(status, c.status);
      // Error statuses carry a body of their own, so only a 200 is compared with kBody.
      // EXPECT_TRUE on the comparison avoids printing 40000 bytes on a mismatch.
      if (c.status == 200) {
        EXPECT_TRUE(body == kBody);
      }
    }
    server.ReleaseStalls();
  }
}

TEST_F(HttpServiceTest, BackOffWaitsOnTheClockAndDoublesUpToItsLimit) {
  RetrySettings retry;
  retry.firstDelay = 500ms;
  retry.maxDelay = 3s;
  struct Delay {
    int retry;
    std::chrono::milliseconds wait;
  };
  // The wait is 500 ms doubled per retry: 500, 1000, 2000, then 4000 cut to the limit of 3000.
  // Retry 40 checks that a very large number of doublings still ends at the limit.
  for (const Delay& d :
       {Delay{1, 500ms}, Delay{2, 1000ms}, Delay{3, 2000ms}, Delay{4, 3000ms}, Delay{40, 3000ms}}) {
    EXPECT_EQ(retry.DelayBefore(d.retry), d.wait) << d.retry;
  }

  HttpSettings settings;
  settings.retry.retries = 1;
  settings.retry.firstDelay = 2s;
  HttpTestServer server;
  server.ServeInTurn("/file", {Answer::Error(503), Answer::Bytes("ok")});
  auto service = MakeService(settings);
  auto request = service->Get(server.Url("/file"));
  // The attempt count reaches 2 when the back-off begins, before the second request is sent; the
  // server's count is still 1 below.
  ASSERT_TRUE(StepUntil(harness, [&] { return request->attempts() == 2; }));
  // Frames alone must not use up the back-off, as they do not move the clock.
  harness.Step(20);
  clock->Advance(1900ms);
  std::this_thread::sleep_for(200ms);  // the worker looks at the clock every 100 ms
  EXPECT_EQ(server.RequestCount("/file"), 1);
  // 1900 ms + 200 ms = 2100 ms, just past the 2 s delay; the 1900 ms before fell just short of it.
  clock->Advance(200ms);
  ASSERT_TRUE(StepUntil(harness, [&] { return request->IsDone(); }));
  EXPECT_TRUE(request->succeeded()) << request->error();
  EXPECT_EQ(server.RequestCount("/file"), 2);
}

// A burst of requests far beyond the sockets the process may open: the ones beyond the
// transfer limit wait their turn instead of failing to connect.
TEST_F(HttpServiceTest, RequestsBeyondTheTransferLimitWaitTheirTurn) {
  HttpTestServer server;
  server.ServeBytes("/ok", "ok");
  server.ServeStallBeforeHeaders("/stall", "late");
  {
    // With a limit of 2 the stalled requests take both places, so the third must not reach the
    // server until the cancel below frees one.
    auto service = MakeService({}, 2);
    auto first = service->Get(server.Url("/stall"));
    auto second = service->Get(server.Url("/stall"));
    auto third = service->Get(server.Url("/ok"));
    ASSERT_TRUE(server.WaitForStalled(2));
    harness.Step(20);
    EXPECT_EQ(server.RequestCount("/ok"), 0);
    first->Cancel();
    ASSERT_TRUE(StepUntil(harness, [&] { return third->IsDone(); }));
    EXPECT_TRUE(third->succeeded()) << third->error();
    server.ReleaseStalls();
  }

  auto service = MakeService();
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit lowered = saved;
  // The minimum keeps the soft limit from being raised where it is already under 256. The limit
  // applies to the whole process, so it has to be put back afterwards.
  lowered.rlim_cur = std::min<rlim_t>(256, saved.rlim_cur);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (int i = 0; i < 1000; ++i) requests.push_back(service->Get(server.Url("/ok")));
  // The result is stored rather than asserted at once: a failing ASSERT leaves the function, and
  // the lowered limit would then stay in force for the tests that follow. The bound of 60000
  // frames, at least 1 ms each, leaves a minute or more for 1000 requests.
  const bool done = StepUntil(
      harness,
      [&] {
        return std::all_of(requests.begin(), requests.end(), [](auto& r) { return r->IsDone(); });
      },
      60000);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  ASSERT_TRUE(done);
  int failed = 0;
  std::string anError;
  // Counts the failures and keeps one sample error, so a bad run gives a single message instead of
  // hundreds.
  for (const auto& request : requests) {
    if (request->succeeded()) continue;
    ++failed;
    anError = request->error();
  }
  EXPECT_EQ(failed, 0) << anError;
}

// The manual clock is not advanced here, so the 300 ms pass in real time. The port leaves the
// handshake unanswered instead of refusing it, which makes the time-out the way this request ends.
TEST_F(HttpServiceTest, ConnectingTakesNoLongerThanTheConnectTimeOut) {
  http_test::UnansweredPort unanswered;
  HttpSettings settings;
  settings.connectTimeout = 300ms;
  auto service = MakeService(settings);
  auto request = service->Get(unanswered.Url());
  ASSERT_TRUE(StepUntil(
      harness, [&] { return request->IsDone(); }, 5000));
  std::string error = request->error();
  // Lower-cased so that the search does not depend on how the message capitalises the word.
  std::transform(error.begin(), error.end(), error.begin(), ::tolower);
  EXPECT_NE(error.find("timeout"), std::string::npos) << request->error();
}

// The two servers redirect to each other by URL, so both must exist before the redirects are
// registered. The service trusts the TLS server's own certificate, which lets the https rows
// succeed.
TEST_F(HttpServiceTest, HttpsIsVerifiedAndNeverRedirectedToHttp) {
  HttpTestServer plain;
  plain.ServeBytes("/ok", "plain");
  HttpTestServer secure(HttpTestServer::Security::Tls);
  secure.ServeBytes("/ok", "secure");
  secure.Serve("/down", Answer::Redirect(plain.Url("/ok")));
  secure.Serve("/across", Answer::Redirect(secure.Url("/ok")));
  plain.Serve("/up", Answer::Redirect(secure.Url("/ok")));
  HttpSettings trusting;
  trusting.caCertificates = secure.certificatePem();
  auto service = MakeService(trusting);
  struct Case {
    std::string name;
    std::string url;
    std::string error;  // "": the body below
    std::string body;
  };
  const std::vector<Case> cases = {
      {"https", secure.Url("/ok"), "", "secure"},
      {"https to https", secure.Url("/across"), "", "secure"},
      {"http to https", plain.Url("/up"), "", "secure"},
      {"https to http", secure.Url("/down"), "redirect from https to http refused", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = service->Get(c.url);
    ASSERT_TRUE(StepUntil(harness, [&] { return request->IsDone(); }));
    EXPECT_EQ(request->error(), c.error);
    EXPECT_EQ(request->bytes(), c.body);
  }
  // The refusal has to come before the request goes out: the plain server's /ok is reachable only
  // through the https to http row, so a count above 0 would mean the redirect was followed.
  EXPECT_EQ(plain.RequestCount("/ok"), 0);

  // Without the certificate among the trusted ones, the server is refused.
  auto untrusting = MakeService();
  auto request = untrusting->Get(secure.Url("/ok"));
  ASSERT_TRUE(StepUntil(harness, [&] { return request->IsDone(); }));
  EXPECT_FALSE(request->succeeded());
  EXPECT_NE(request->error().find("certificate"), std::string::npos) << request->error();
}

}  // namespace
