#include "engine/http/internal/HttpWorker.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string_view>
#include <system_error>

#include "engine/core/MainThreadQueue.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/TextFile.h"

namespace engine::http::internal {

namespace {

// The longest the worker sleeps; also how often idle transfers get their progress check.
constexpr int kPollMilliseconds = 100;

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

std::string_view TrimLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return line;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

void Post(MainThreadQueue& queue, const std::weak_ptr<TransferTarget>& target,
          TransferEvent event) {
  queue.Post([target, event = std::move(event)]() mutable {
    if (auto live = target.lock()) live->Deliver(std::move(event));
  });
}

}  // namespace

struct HttpWorker::Transfer {
  uint64_t id = 0;
  TransferSpec spec;
  MainThreadQueue* mainThread = nullptr;
  std::unique_ptr<CURL, EasyDeleter> easy;
  std::unique_ptr<curl_slist, ListDeleter> headers;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::string failure;  // our own reason for stopping the transfer
  std::string statusLine;
  std::string body;
  bool blockHasLocation = false;
  bool headersFinal = false;
  std::chrono::steady_clock::time_point lastProgress = std::chrono::steady_clock::now();
  curl_off_t lastMoved = 0;

  bool streaming() const { return spec.mode == TransferSpec::Mode::Stream; }

  long Status() const {
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    return status;
  }

  // A header block has ended. Interim answers (1xx) and redirects that will be followed
  // are skipped; the first other block is the response. Returns false to stop the transfer.
  bool OnHeaderBlockEnd() {
    long status = Status();
    if (status < 200) return true;
    if (status >= 300 && status < 400 && status != 304 && blockHasLocation) return true;
    headersFinal = true;
    curl_off_t length = -1;
    curl_easy_getinfo(easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (!streaming()) {
      if (length > 0 && static_cast<uint64_t>(length) > spec.settings.maxBodyBytes) {
        failure = fmt::format("response body of {} bytes is larger than the limit of {} bytes",
                              length, spec.settings.maxBodyBytes);
        return false;
      }
      return true;
    }
    TransferEvent event;
    event.kind = TransferEvent::Kind::Headers;
    event.status = status;
    event.contentLength = length;
    event.statusLine = statusLine;
    Post(*mainThread, spec.target, std::move(event));
    return true;
  }

  // Fails the transfer once nothing has moved for the no-progress time-out. Time spent
  // connecting is the connect time-out's business.
  static int OnProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
    auto& self = *static_cast<Transfer*>(user);
    const auto now = std::chrono::steady_clock::now();
    curl_off_t connectTime = 0;
    curl_easy_getinfo(self.easy.get(), CURLINFO_CONNECT_TIME_T, &connectTime);
    if (connectTime == 0 || received + sent != self.lastMoved) {
      self.lastMoved = received + sent;
      self.lastProgress = now;
      return 0;
    }
    const auto limit = self.spec.settings.noProgressTimeout;
    if (limit.count() > 0 && now - self.lastProgress > limit) {
      self.failure = fmt::format("no data moved for {} ms", limit.count());
      return 1;
    }
    return 0;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& self = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    self.lastProgress = std::chrono::steady_clock::now();
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
      self.statusLine = TrimLineEnd(line);
      self.blockHasLocation = false;
    } else if (StartsWithNoCase(line, "location:")) {
      self.blockHasLocation = true;
    } else if (TrimLineEnd(line).empty()) {
      if (!self.OnHeaderBlockEnd()) return 0;
    }
    return n;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& self = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (!self.headersFinal && !self.OnHeaderBlockEnd()) return 0;
    if (!self.streaming()) {
      if (self.body.size() + n > self.spec.settings.maxBodyBytes) {
        self.failure = fmt::format("response body is larger than the limit of {} bytes",
                                   self.spec.settings.maxBodyBytes);
        return 0;
      }
      self.body.append(data, n);
      return n;
    }
    for (size_t offset = 0; offset < n; offset += kStreamChunkBytes) {
      TransferEvent event;
      event.kind = TransferEvent::Kind::Chunk;
      event.bytes.assign(data + offset, std::min(kStreamChunkBytes, n - offset));
      Post(*self.mainThread, self.spec.target, std::move(event));
    }
    return n;
  }
};

HttpWorker::HttpWorker(MainThreadQueue& mainThread) : mainThread_(mainThread) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
  thread_ = std::thread([this] { Run(); });
}

HttpWorker::~HttpWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  if (multi_) curl_multi_wakeup(multi_);
  if (thread_.joinable()) thread_.join();
  if (multi_) curl_multi_cleanup(multi_);
  curl_global_cleanup();
}

uint64_t HttpWorker::Submit(TransferSpec spec) {
  uint64_t id;
  {
    std::lock_guard lock(mutex_);
    id = nextId_++;
  }
  Push(Command{id, std::move(spec)});
  return id;
}

void HttpWorker::Cancel(uint64_t id) { Push(Command{id, std::nullopt}); }

void HttpWorker::Push(Command command) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    commands_.push_back(std::move(command));
    curl_multi_wakeup(multi_);
  }
}

void HttpWorker::Run() {
  for (;;) {
    std::vector<Command> commands;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      commands.swap(commands_);
    }
    for (Command& command : commands) Execute(command);
    int running = 0;
    curl_multi_perform(multi_, &running);
    ReapFinished();
    curl_multi_poll(multi_, nullptr, 0, kPollMilliseconds, nullptr);
  }
  std::vector<uint64_t> ids;
  for (auto& [id, transfer] : transfers_) ids.push_back(id);
  for (uint64_t id : ids) Drop(id);
}

void HttpWorker::Execute(Command& command) {
  if (!command.start) {
    Drop(command.id);
  } else if (command.start->localFile) {
    ServeLocalFile(*command.start);
  } else {
    StartTransfer(command.id, std::move(*command.start));
  }
}

void HttpWorker::StartTransfer(uint64_t id, TransferSpec spec) {
  auto transfer = std::make_unique<Transfer>();
  transfer->id = id;
  transfer->spec = std::move(spec);
  transfer->mainThread = &mainThread_;
  transfer->easy.reset(curl_easy_init());
  CURL* easy = transfer->easy.get();
  if (!easy) {
    TransferEvent event;
    event.error = "could not create an HTTP transfer";
    Post(mainThread_, transfer->spec.target, std::move(event));
    return;
  }
  const TransferSpec& s = transfer->spec;
  curl_easy_setopt(easy, CURLOPT_URL, s.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(s.settings.maxRedirects));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(s.settings.connectTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  if (transfer->streaming()) {
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(kStreamChunkBytes));
  }
  if (s.post) {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s.body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, s.body.data());
    if (!s.contentType.empty()) {
      std::string header = "Content-Type: " + s.contentType;
      transfer->headers.reset(curl_slist_append(nullptr, header.c_str()));
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers.get());
    }
  }
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
    TransferEvent event;
    event.error = "could not start the HTTP transfer";
    Post(mainThread_, transfer->spec.target, std::move(event));
    return;
  }
  transfers_.emplace(id, std::move(transfer));
}

void HttpWorker::ServeLocalFile(const TransferSpec& spec) {
  const std::filesystem::path& path = *spec.localFile;
  TransferEvent event;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // The path may come from a list in the package: shown escaped.
  const std::string shown = io::Escaped(path.string());
  if (!std::filesystem::exists(status)) {
    event.error = "file not found: " + shown;
  } else if (!std::filesystem::is_regular_file(status)) {
    event.error = "not a regular file: " + shown;
  } else if (auto size = std::filesystem::file_size(path, ec);
             !ec && size > spec.settings.maxBodyBytes) {
    event.error = fmt::format("file {} of {} bytes is larger than the limit of {} bytes", shown,
                              size, spec.settings.maxBodyBytes);
  } else {
    try {
      event.bytes = io::ReadFileBytes(path);
      event.transportOk = true;
    } catch (const io::FileError& error) {
      event.error = error.what();
    }
  }
  Post(mainThread_, spec.target, std::move(event));
}

void HttpWorker::ReapFinished() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    if (!transfer) continue;
    const CURLcode result = message->data.result;
    TransferEvent event;
    event.status = transfer->Status();
    event.statusLine = transfer->statusLine;
    event.transportOk = result == CURLE_OK;
    if (!event.transportOk) {
      if (!transfer->failure.empty()) {
        event.error = transfer->failure;
      } else if (transfer->errorBuffer[0] != '\0') {
        event.error = transfer->errorBuffer;
      } else {
        event.error = curl_easy_strerror(result);
      }
    }
    event.bytes = std::move(transfer->body);
    Post(mainThread_, transfer->spec.target, std::move(event));
    Drop(transfer->id);  // invalidates message; the loop reads the next one afresh
  }
}

void HttpWorker::Drop(uint64_t id) {
  auto it = transfers_.find(id);
  if (it == transfers_.end()) return;
  curl_multi_remove_handle(multi_, it->second->easy.get());
  transfers_.erase(it);
}

}  // namespace engine::http::internal
