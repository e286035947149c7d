#include "startup/DownloadManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/GameEvent2.h"
#include "core/Md5Digest.h"
#include "core/Messenger.h"
#include "core/NotiConst.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/http/HttpClient.h"
#include "engine/http/HttpService.h"
#include "engine/io/StagedFile.h"
#include "engine/io/TextFile.h"
#include "startup/GameManager.h"
#include "startup/internal/FetchSettings.h"

namespace {

bool SameHex(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The MD5 of a body, computed on the HTTP worker as the bytes arrive, so the main thread
// only writes them.
class BodyMd5 final : public engine::http::BodyObserver {
 public:
  void Take(std::string_view bytes) noexcept override {
    try {
      if (!failed_) md5_.Update(bytes);
    } catch (const std::exception&) {
      failed_ = true;
    }
  }
  void Restart() noexcept override {
    try {
      md5_.Reset();
      failed_ = false;
    } catch (const std::exception&) {
      failed_ = true;
    }
  }
  // Main thread, once the body has ended; empty when the digest failed.
  std::string Hex() {
    if (failed_) return "";
    try {
      return md5_.Hex();
    } catch (const std::exception&) {
      return "";
    }
  }

 private:
  Md5Digest md5_;
  bool failed_ = false;
};

}  // namespace

// One download: its run, its place in the list, its target and the bytes staged so far.
struct DownloadManager::Download {
  uint64_t run = 0;
  int32_t index = 0;
  std::string url;
  std::string file;
  std::optional<ExpectedFile> expected;
  std::unique_ptr<engine::io::StagedFile> staged;
  std::shared_ptr<BodyMd5> md5;  // files that are verified
  bool retryWaiting = false;
  std::shared_ptr<engine::http::StreamRequest> request;
};

DownloadManager::DownloadManager() = default;
DownloadManager::~DownloadManager() = default;

double DownloadManager::Now() const { return sw ? sw->ElapsedSeconds() * 1000.0 : 0.0; }

void DownloadManager::BeginDownload() {
  if (!updateLanguageStr) updateLanguageStr = Norvane::GameManager::GetLanguageVal(11);
  if (client) StopDownload();
  client = std::make_unique<engine::http::HttpClient>(engine().http());
  if (!sw) sw.emplace(engine().clock());
  sw->Reset();
  sw->Start();
  broadcastTime = 0;
  ++run_;
  runOpen_ = true;
}

void DownloadManager::StopDownload() {
  active_.reset();  // its staged bytes go; its request is cancelled with the client
  client.reset();
  if (sw) sw->Stop();
  fileList.reset();
  beforeReplace_ = nullptr;
  runOpen_ = false;
}

bool DownloadManager::HasRunFailed(uint64_t run) const {
  return run == 0 || run != this->run() || failedRun_ == run;
}

bool DownloadManager::IsRetryWaiting() const { return active_ && active_->retryWaiting; }

void DownloadManager::DownloadFileList(std::vector<DownloadEntry> list,
                                       std::function<bool()> beforeReplace) {
  if (list.empty()) return;
  if (active_) {
    Util::LogError("DownloadFileList refused: a download is in flight: " +
                   engine::io::Quoted(currDownFile));
    return;
  }
  fileList = std::move(list);
  beforeReplace_ = std::move(beforeReplace);
  listIndex = 0;
  DownloadEntry first = fileList->front();  // a copy: listeners may drop the list
  DownloadFile(first.url, first.file, std::move(first.expected));
}

void DownloadManager::DownloadFile(const std::string& url, const std::string& file) {
  DownloadFile(url, file, std::nullopt);
}

void DownloadManager::DownloadFile(const std::string& url, const std::string& file,
                                   std::optional<ExpectedFile> expected) {
  auto refused = [&] {
    Util::LogError("DownloadFile refused: a download is in flight: " +
                   engine::io::Quoted(currDownFile));
  };
  if (active_) return refused();
  downloadProgress = {};
  Messenger::Broadcast<std::string>(GameEvent2::DownloadFileUpdate,
                                    updateLanguageStr.value_or("") + Util::md5(file));
  if (active_) return refused();  // a listener started one
  currDownFile = file;
  DownloadFileAsync(url, file, std::move(expected));
}

void DownloadManager::DownloadFileAsync(const std::string& url, const std::string& filePath,
                                        std::optional<ExpectedFile> expected) {
  auto download = std::make_shared<Download>();
  download->run = run_;
  download->index = listIndex;
  download->url = url;
  download->file = filePath;
  download->expected = std::move(expected);
  active_ = download;
  if (!client) {
    Fail(*download, "no download run is open");
    return;
  }
  std::error_code ec;
  // A script's download never replaces a file; the model update replaces what it verified.
  if (!download->expected &&
      std::filesystem::exists(std::filesystem::symlink_status(filePath, ec))) {
    Fail(*download, "cannot write " + engine::io::Escaped(filePath) + ": File exists");
    return;
  }
  engine::http::HttpSettings settings = startup_internal::FetchSettings(client->settings());
  if (download->expected) settings.maxBodyBytes = download->expected->size;
  engine::Ref<DownloadManager> self(this);
  std::weak_ptr<Download> weak = download;
  // Each handler finds its download again, and does nothing for one that is no longer current.
  auto with = [self, weak](auto&& step) {
    return [self, weak, step](engine::http::StreamRequest& request, auto&&... args) {
      DownloadManager* manager = self.get();
      std::shared_ptr<Download> d = weak.lock();
      if (manager && d && manager->IsCurrent(*d)) step(*manager, *d, request, args...);
    };
  };
  engine::http::StreamHandlers handlers;
  handlers.onHeaders =
      with([](DownloadManager& m, Download& d, engine::http::StreamRequest&) { m.OnHeaders(d); });
  handlers.onChunk = with([](DownloadManager& m, Download& d, engine::http::StreamRequest& r,
                             std::string_view chunk) { m.OnChunk(d, chunk, r.bytesReceived()); });
  handlers.onRetry = with([](DownloadManager& m, Download& d, engine::http::StreamRequest&,
                             const std::string&) { m.OnRetry(d); });
  handlers.onFinished =
      with([](DownloadManager& m, Download& d, engine::http::StreamRequest&) { m.OnFinished(d); });
  if (download->expected) {
    download->md5 = std::make_shared<BodyMd5>();
    handlers.observer = download->md5;
    handlers.onVerify = [weak](engine::http::StreamRequest& request) -> std::string {
      std::shared_ptr<Download> d = weak.lock();
      if (!d || !d->expected) return "the download was dropped";
      const uint64_t got = d->staged->size();
      if (request.contentLength() && *request.contentLength() != got)
        return fmt::format("{} bytes arrived of the {} announced", got, *request.contentLength());
      if (got != d->expected->size)
        return fmt::format("{} bytes arrived of the {} listed", got, d->expected->size);
      const std::string md5 = d->md5->Hex();
      if (md5.empty()) return "MD5 could not be computed";
      if (!SameHex(md5, d->expected->md5))
        return "MD5 " + md5 + " differs from the listed " + d->expected->md5;
      return "";
    };
  }
  download->request = client->Get(url, std::move(handlers), settings);
  if (download->request->finished()) {
    if (IsCurrent(*download))
      Fail(*download, download->request->error());  // refused at once (not http or https)
    return;
  }
  // Made while the request is on its way: no handler runs before this returns.
  try {
    download->staged = std::make_unique<engine::io::StagedFile>(filePath);
  } catch (const engine::io::FileError& e) {
    FailAndCancel(*download, e.what());
  }
}

void DownloadManager::OnHeaders(Download& download) {
  const long status = download.request->status();
  download.retryWaiting = false;
  if (status < 200 || status > 299) {
    FailAndCancel(download, fmt::format("HTTP status {}", status));
    return;
  }
  downloadProgress.totalBytesToReceive = download.request->contentLength().value_or(0);
  preProgressTime = Now();
  preReceived = 0;
}

void DownloadManager::OnChunk(Download& download, std::string_view chunk, uint64_t received) {
  try {
    download.staged->Append(chunk);
  } catch (const engine::io::FileError& e) {
    FailAndCancel(download, e.what());
    return;
  }
  downloadProgress.bytesReceived = received;
  OnProgressChanged();
}

void DownloadManager::OnRetry(Download& download) {
  // The next attempt starts from nothing.
  try {
    download.staged->Restart();
  } catch (const engine::io::FileError& e) {
    FailAndCancel(download, e.what());
    return;
  }
  download.retryWaiting = true;
  downloadProgress.bytesReceived = 0;
  preProgressTime = Now();
  preReceived = 0;
}

void DownloadManager::OnProgressChanged() {
  const uint64_t received = downloadProgress.bytesReceived;
  Messenger::Broadcast<uint64_t>(GameEvent2::DownloadFileSizeChange, received);
  const double now = Now();
  if (now - broadcastTime <= 500) return;
  // The rate over the time since the last speed message: chunks reach the main thread in
  // bursts, so one chunk's own span says nothing.
  const std::string speed = SpeedText(received - preReceived, now - preProgressTime);
  preProgressTime = now;
  preReceived = received;
  broadcastTime = now;
  Messenger::Broadcast<std::string>(GameEvent2::DownloadFileSpeed, speed);
}

void DownloadManager::OnFinished(Download& download) {
  engine::http::StreamRequest& request = *download.request;
  if (!request.succeeded()) {
    Fail(download, request.error());
    return;
  }
  if (request.status() < 200 || request.status() > 299) {
    Fail(download, fmt::format("HTTP status {}", request.status()));
    return;
  }
  std::shared_ptr<Download> keep = active_;
  if (!download.expected && download.staged->size() == 0) {
    active_.reset();  // an empty body: no file, no message, the chain ends
    return;
  }
  if (download.expected && beforeReplace_ && !beforeReplace_()) {
    if (IsCurrent(download)) Fail(download, "the old file may not be replaced");
    return;
  }
  if (!IsCurrent(download)) return;  // the hook stopped the run
  try {
    download.staged->MoveIn(download.expected ? engine::io::StagedFile::Commit::Replace
                                              : engine::io::StagedFile::Commit::CreateNew);
  } catch (const engine::io::FileError& e) {
    Fail(download, e.what());
    return;
  }
  active_.reset();
  Messenger::Broadcast<std::string>(NotiConst::UPDATE_DOWNLOAD, download.file);
  // A listener may have stopped the run or started another download.
  if (active_ || !fileList || !runOpen_ || run_ != download.run || listIndex != download.index)
    return;
  ++listIndex;
  if (static_cast<size_t>(listIndex) < fileList->size()) {
    DownloadEntry next = (*fileList)[static_cast<size_t>(listIndex)];
    DownloadFile(next.url, next.file, std::move(next.expected));
  }
}

void DownloadManager::Fail(Download& download, const std::string& reason) {
  std::shared_ptr<Download> keep = active_;
  failedRun_ = download.run;
  active_.reset();
  Util::LogError("download of " + engine::io::Quoted(download.url) + " failed: " + reason);
}

void DownloadManager::FailAndCancel(Download& download, const std::string& reason) {
  // Held here: failing may release the download, and with it the request.
  std::shared_ptr<engine::http::StreamRequest> request = download.request;
  Fail(download, reason);
  request->Cancel();
}

int32_t DownloadManager::GetTotalBytesToReceive() const {
  return static_cast<int32_t>(static_cast<uint32_t>(downloadProgress.totalBytesToReceive));
}

int32_t DownloadManager::GetBytesReceived() const {
  return static_cast<int32_t>(static_cast<uint32_t>(downloadProgress.bytesReceived));
}

std::string DownloadManager::SpeedText(uint64_t bytes, double milliseconds) {
  const double seconds = milliseconds == 0 ? 0.001 : milliseconds / 1000.0;
  const double rate = (static_cast<double>(bytes) / 1024.0) / seconds;
  if (rate > 1024) return fmt::format("{:.2f} m/s", rate / 1024.0);
  return fmt::format("{:.2f} kb/s", rate);
}
