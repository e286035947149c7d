#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/scene/Component.h"

namespace engine::http {
class HttpClient;
}

// Counters of the download in flight. They live on the main thread, where the client hands
// over every chunk, so they need no lock.
struct HttpDownloadProgress {
  uint64_t bytesReceived = 0;
  // The announced body length; 0 when none was announced.
  uint64_t totalBytesToReceive = 0;
};

// What a file of the model update must be before it replaces the old one.
struct ExpectedFile {
  uint64_t size = 0;
  std::string md5;  // 32 hex digits, compared without regard to case
};

// One entry of a download list: the local path and {URL, size as listed}. Only the model
// update sets `expected`; a file without it must not exist yet and is moved in once complete.
struct DownloadEntry {
  std::string file;
  std::string url;
  std::string size;
  std::optional<ExpectedFile> expected;
};

// Downloads files over HTTP into local paths, one at a time, singly or as a list in which
// each written file starts the next, and reports on the bus which file is fetched, the bytes
// after every chunk, the speed at most twice a second and each file written. Each body is
// streamed into a sibling ".part" file with its MD5 computed on the HTTP worker as it arrives,
// so no file is ever held in memory or seen half-written. A plain engine component (not a
// manager); engine-owned.
class DownloadManager : public engine::Component {
 public:
  static constexpr size_t BufferSize = 8192;

  // Created by BeginDownload, released by StopDownload (which cancels what it has in flight).
  std::unique_ptr<engine::http::HttpClient> client;
  std::optional<engine::Stopwatch> sw;
  std::string currDownFile;
  HttpDownloadProgress downloadProgress;
  std::optional<std::vector<DownloadEntry>> fileList;
  int32_t listIndex = 0;
  std::optional<std::string> updateLanguageStr;
  // Start of the current speed window: stopwatch milliseconds and the byte count then.
  double preProgressTime = 0;
  uint64_t preReceived = 0;
  double broadcastTime = 0;

  DownloadManager();
  ~DownloadManager() override;

  void BeginDownload();
  void StopDownload();
  void DownloadFile(const std::string& url, const std::string& file);
  // An empty list does nothing. `beforeReplace` runs before each verified file replaces its
  // target; when it answers false the download fails and nothing is replaced.
  void DownloadFileList(std::vector<DownloadEntry> list,
                        std::function<bool()> beforeReplace = nullptr);
  // The low 32 bits of the counters.
  int32_t GetTotalBytesToReceive() const;
  int32_t GetBytesReceived() const;

  // The open run; 0 while none is open. A new BeginDownload opens a new one.
  uint64_t run() const { return runOpen_ ? run_ : 0; }
  // Whether a download of `run` failed (so its chain stopped), or `run` is no longer open.
  bool HasRunFailed(uint64_t run) const;
  // A download is in flight.
  bool IsDownloading() const { return active_ != nullptr; }
  // The download in flight failed and waits to try again, so nothing moves meanwhile.
  bool IsRetryWaiting() const;

  // "12.50 kb/s", or above 1024 kilobytes a second "1.50 m/s": `bytes` over `milliseconds`
  // (a span of 0 counts as 1 ms).
  static std::string SpeedText(uint64_t bytes, double milliseconds);

 private:
  struct Download;

  void DownloadFile(const std::string& url, const std::string& file,
                    std::optional<ExpectedFile> expected);
  void DownloadFileAsync(const std::string& url, const std::string& filePath,
                         std::optional<ExpectedFile> expected);
  void OnHeaders(Download& download);
  void OnChunk(Download& download, std::string_view chunk, uint64_t received);
  void OnRetry(Download& download);
  void OnFinished(Download& download);
  void OnProgressChanged();
  // Ends the download in flight with its error line; the chain stops.
  void Fail(Download& download, const std::string& reason);
  // Fail, and the transfer stops at once: nothing it brings later has a use.
  void FailAndCancel(Download& download, const std::string& reason);
  double Now() const;
  bool IsCurrent(const Download& download) const { return active_.get() == &download; }

  uint64_t run_ = 0;
  bool runOpen_ = false;
  uint64_t failedRun_ = 0;
  std::function<bool()> beforeReplace_;
  std::shared_ptr<Download> active_;
};
