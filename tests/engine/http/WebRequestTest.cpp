/*
 * Drives requests from Get to completion against a local test server and files on disk. The
 * transfer runs on a worker and its completion waits in the main thread's queue, so tests step the
 * frame harness until IsDone() turns true. Cancelling or releasing a request before that step must
 * make the queued completion harmless. Further cases cover the timeout, a waiting routine and a
 * service destroyed with a request in flight.
 */
#include "engine/http/WebRequest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/http/HttpService.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "tests/engine/http/HttpTestSupport.h"
#include "tests/fixtures/FrameHarness.h"
#include "tests/fixtures/HttpTestServer.h"

namespace {

using engine::http::HttpService;
using engine::http::HttpSettings;
using engine::http::WebRequest;
using http_test::StepUntil;

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  // A plain i * 7 would repeat every 256 bytes; the i / 251 term shifts the pattern, so a block
  // lost or doubled at such a boundary shows up in the comparison. For i = 251 the sum is 1757 + 1
  // = 1758, and 1758 & 0xff is 222.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
  return bytes;
}

// Owns a randomly named folder under the system's temporary directory and deletes it with its
// contents at the end of the scope.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("webrequest-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // The error_code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& relative, const std::string& bytes) const {
    auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before Write returns. Binary mode keeps them unchanged.
    std::ofstream(file, std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path path_;
};

class WebRequestTest : public ::testing::Test {
 protected:
  // Steps frames until the request is done, as completions are applied on the main thread. A
  // request that never finishes is reported with EXPECT_TRUE, which does not stop the test, so the
  // request is still returned and the caller's checks run on it.
  std::shared_ptr<WebRequest> Finish(std::shared_ptr<WebRequest> request) {
    EXPECT_TRUE(StepUntil(harness, [&] { return request->IsDone(); })) << request->url();
    return request;
  }

  fixtures::HttpTestServer server;  // outlives the service
  fixtures::FrameHarness harness;
  // Declared last because it is built from the harness's main-thread queue. Members are destroyed
  // in reverse order, so the service goes before that queue does.
  HttpService service{harness.engine().mainThread()};
};

TEST_F(WebRequestTest, NetworkOutcomes) {
  http_test::RefusingPort refusing;
  const std::string big = Pattern(300 * 1024);
  server.ServeBytes("/ok", "hello");
  server.ServeBytes("/empty", "");
  server.ServeBytes("/big", big);
  server.ServeError("/fail", 500);
  server.ServeTruncated("/cut", Pattern(1000), 100);
  struct Case {
    std::string name;
    std::string url;
    bool succeeded;
    long code;
    std::string errorPart;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"ok", server.Url("/ok"), true, 200, "", "hello"},
      {"empty body", server.Url("/empty"), true, 200, "", ""},
      {"large body", server.Url("/big"), true, 200, "", big},
      {"not found", server.Url("/nowhere"), false, 404, "404", "no such route"},
      {"server error", server.Url("/fail"), false, 500, "500", "error 500"},
      {"truncated", server.Url("/cut"), false, 200, "", ""},
      {"refused", "http://127.0.0.1:" + std::to_string(refusing.port()) + "/x", false, 0, "", ""},
      {"scheme in capitals", "HTTP://127.0.0.1:" + std::to_string(server.port()) + "/ok", true, 200,
       "", "hello"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = Finish(service.Get(c.url));
    EXPECT_EQ(request->succeeded(), c.succeeded);
    EXPECT_EQ(request->responseCode(), c.code);
    EXPECT_EQ(request->error().empty(), c.succeeded) << request->error();
    // find("") returns 0, so a row with an empty errorPart accepts whatever text is there. For the
    // truncated and refused rows the check above still demands that the error is not empty.
    EXPECT_NE(request->error().find(c.errorPart), std::string::npos) << request->error();
    // The body of an HTTP error is kept, as with "no such route" for the 404 row. The truncated
    // row (code 200) and the refused row (code 0) fail below 400, so their bytes are left
    // unchecked.
    if (c.succeeded || c.code >= 400) {
      EXPECT_EQ(request->bytes(), c.body);
    }
  }
}

TEST_F(WebRequestTest, HttpsGoesToTheNetworkAndOtherSchemesFailAtOnce) {
  server.ServeBytes("/ok", "hello");
  // A TLS client against a plain server: the handshake fails, so https was really attempted.
  auto secure = Finish(service.Get("https://127.0.0.1:" + std::to_string(server.port()) + "/ok"));
  EXPECT_FALSE(secure->succeeded());
  EXPECT_FALSE(secure->error().empty());
  EXPECT_EQ(secure->error().find("unsupported"), std::string::npos) << secure->error();

  auto ftp = service.Get("ftp://127.0.0.1/file");
  // No frame has been stepped since Get returned, so an unsupported scheme must be refused inside
  // the call itself.
  EXPECT_TRUE(ftp->IsDone());
  EXPECT_FALSE(ftp->succeeded());
  EXPECT_EQ(ftp->error(), "unsupported URL: ftp://127.0.0.1/file");
}

TEST_F(WebRequestTest, StalledServerFailsAfterTheNoProgressTimeout) {
  HttpSettings settings;
  // The stall holds back even the headers, so nothing arrives and this limit ends the request. The
  // same number appears in the expected error text.
  settings.noProgressTimeout = std::chrono::milliseconds(300);
  HttpService impatient(harness.engine().mainThread(), settings);
  server.ServeStallBeforeHeaders("/stall", "late");
  auto request = Finish(impatient.Get(server.Url("/stall")));
  EXPECT_FALSE(request->succeeded());
  EXPECT_EQ(request->error(), "no data moved for 300 ms");
  server.ReleaseStalls();
}

TEST_F(WebRequestTest, PackageAndFileUrlsAreServedFromDisk) {
  TempFolder package;
  package.Write("StreamingAssets/forAndriodFiles.txt", "A-B;750\n");
  package.Write("StreamingAssets/A/files.txt", "A/x.bin|0123|3");
  package.Write("secret.txt", "outside");
  // The part before '!' names the package folder, and the part after "/assets/" is looked up in
  // its StreamingAssets folder: root + "A/files.txt" reads StreamingAssets/A/files.txt. The file
  // secret.txt lies beside that folder, so package addresses must not reach it, though a plain
  // file URL does.
  const std::string root = "jar:file://" + package.path().string() + "!/assets/";
  struct Case {
    std::string name;
    std::string url;
    // True when the address itself is refused inside Get. A missing file or a folder is found out
    // only by the disk read, so that failure arrives later, like a success.
    bool failsAtOnce;
    std::string errorPart;  // empty: succeeds
    std::string body;
  };
  const std::vector<Case> cases = {
      {"index", root + "forAndriodFiles.txt", false, "", "A-B;750\n"},
      {"nested", root + "A/files.txt", false, "", "A/x.bin|0123|3"},
      {"missing", root + "B/files.txt", false, "file not found: ", ""},
      {"folder", root + "A", false, "not a regular file", ""},
      {"traversal", root + "../secret.txt", true, "unsafe path in URL", ""},
      {"nested traversal", root + "A/../../secret.txt", true, "unsafe path in URL", ""},
      {"absolute", root + "/etc/passwd", true, "unsafe path in URL", ""},
      {"no assets part", "jar:file://" + package.path().string() + "!/other/x", true,
       "malformed package URL", ""},
      {"plain file", "file://" + (package.path() / "secret.txt").string(), false, "", "outside"},
      {"plain missing", "file://" + (package.path() / "none.txt").string(), false,
       "file not found: ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = service.Get(c.url);
    // Must be read before Finish steps a frame. Completions need the main thread to run, so even a
    // very quick disk read is not done yet at this point.
    EXPECT_EQ(request->IsDone(), c.failsAtOnce);
    Finish(request);
    EXPECT_EQ(request->succeeded(), c.errorPart.empty()) << request->error();
    EXPECT_NE(request->error().find(c.errorPart), std::string::npos) << request->error();
    EXPECT_EQ(request->bytes(), c.body);
    // Disk reads have no HTTP status, so the code stays 0 on success as well; test success with
    // succeeded(), not by comparing with 200.
    EXPECT_EQ(request->responseCode(), 0);
  }
}

// A routine that waits for one request and keeps what it saw.
class Fetcher : public engine::Component {
 public:
  // The shared_ptr is taken by value, so it is kept in the coroutine frame and holds the request
  // alive while the routine is suspended.
  engine::Routine Fetch(std::shared_ptr<WebRequest> request) {
    co_await engine::WaitOperation{request};
    resumedDone = request->IsDone();
    body = request->bytes();
  }
  bool resumedDone = false;
  std::string body;
};

TEST_F(WebRequestTest, RoutineResumesOnceTheRequestIsDone) {
  server.ServeBytes("/ok", "hello");
  auto& fetcher = harness.scene().CreateObject("fetcher").AddComponent<Fetcher>();
  fetcher.StartRoutine(fetcher.Fetch(service.Get(server.Url("/ok"))));
  // The flag takes the value IsDone() had at the moment of resumption. A routine woken too early
  // would store false and never run again, so StepUntil would give up and the test would fail.
  EXPECT_TRUE(StepUntil(harness, [&] { return fetcher.resumedDone; }));
  EXPECT_EQ(fetcher.body, "hello");
}

TEST_F(WebRequestTest, CancelDropsTheCompletion) {
  server.ServeBytes("/ok", "hello");
  server.ServeStallBeforeHeaders("/stall", "late");

  // Cancelled while the server holds the answer back.
  auto stalled = service.Get(server.Url("/stall"));
  // Without this wait Cancel might come before the request reached the server, and the test would
  // not cover a transfer under way.
  ASSERT_TRUE(server.WaitForStalled(1));
  stalled->Cancel();
  // Cancelled with its completion already waiting in the main-thread queue.
  auto posted = service.Get(server.Url("/ok"));
  // Waits without stepping frames, so the completion stays in the queue. Cancel then has to win
  // over a result that has already arrived but has not been applied.
  ASSERT_TRUE(http_test::WaitForPosted(harness.engine().mainThread()));
  posted->Cancel();
  server.ReleaseStalls();

  auto later = Finish(service.Get(server.Url("/ok")));  // the worker has moved on
  EXPECT_TRUE(later->succeeded());
  // Both must look alike, although "/ok" had already been answered with "hello" and status 200
  // when it was cancelled: no bytes, code 0 and the cancellation as the error.
  for (const auto& request : {stalled, posted}) {
    EXPECT_TRUE(request->IsDone());
    EXPECT_FALSE(request->succeeded());
    EXPECT_EQ(request->error(), "request cancelled");
    EXPECT_EQ(request->bytes(), "");
    EXPECT_EQ(request->responseCode(), 0);
  }
}

TEST_F(WebRequestTest, CompletionAfterReleaseIsDropped) {
  server.ServeBytes("/ok", "hello");
  server.ServeStallBeforeHeaders("/stall", "late");
  auto inFlight = service.Get(server.Url("/stall"));
  ASSERT_TRUE(server.WaitForStalled(1));
  // The weak pointer watches without owning. Once the local shared_ptr is reset, expired() tells
  // at once whether the service still holds a reference.
  std::weak_ptr<WebRequest> inFlightWatch = inFlight;
  inFlight.reset();
  EXPECT_TRUE(inFlightWatch.expired());  // the worker holds no reference of its own

  auto posted = service.Get(server.Url("/ok"));
  ASSERT_TRUE(http_test::WaitForPosted(harness.engine().mainThread()));
  std::weak_ptr<WebRequest> postedWatch = posted;
  posted.reset();
  // The queued completion must not own the request either, or it would stay alive until the next
  // frame drained the queue.
  EXPECT_TRUE(postedWatch.expired());
  server.ReleaseStalls();

  // Draining the dropped completions must touch nothing that is gone (AddressSanitizer).
  auto later = Finish(service.Get(server.Url("/ok")));
  EXPECT_TRUE(later->succeeded());
}

TEST_F(WebRequestTest, StoppingTheServiceFailsRequestsInFlight) {
  server.ServeStallBeforeHeaders("/stall", "late");
  std::shared_ptr<WebRequest> request;
  {
    // The inner scope destroys the service while the server still holds the answer back. The
    // request outlives it and must be finished by the service's shutdown, because no frame is
    // stepped before IsDone() is checked.
    HttpService shortLived(harness.engine().mainThread());
    request = shortLived.Get(server.Url("/stall"));
    ASSERT_TRUE(server.WaitForStalled(1));
  }
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->error(), "HTTP service stopped");
  server.ReleaseStalls();
  // Gives a late completion the chance to run after the server has let go; the outcome set at
  // shutdown must not be overwritten.
  harness.Step(3);
  EXPECT_EQ(request->error(), "HTTP service stopped");
}

}  // namespace
