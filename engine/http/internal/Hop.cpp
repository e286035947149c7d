/*
 * Runs one request against one URL through a libcurl easy handle and turns what the callbacks
 * report into a single HopEnd. Open() wires the callbacks to this object. OnHeader collects header
 * lines until OnHeaderBlockEnd decides what the response is, and OnBody then stores, forwards or
 * throws away the body accordingly. The callbacks and CheckTime share the progress counters, so a
 * pause made for a slow consumer has to be taken out of them on resume. End() is called once,
 * last, because it moves the results out.
 */
#include "engine/http/internal/Hop.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace engine::http::internal {

namespace {

constexpr size_t kShowableLength = 200;
// libcurl's receive buffer for streams: several chunks per callback, fewer wake-ups.
constexpr long kStreamBufferBytes = 256 * 1024;

// libcurl hands over header lines with their line end. Once it is stripped, the blank line that
// closes a header block is simply empty, which is what OnHeader tests for.
std::string_view TrimLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return line;
}

// Other 3xx answers, such as 304, are not followed and end the hop as ordinary complete responses.
bool IsFollowedRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// `location` (absolute, or relative to `base`) as an absolute URL; nothing if malformed.
std::optional<std::string> ResolveLocation(const std::string& base, const std::string& location) {
  // Setting a second URL on a handle that already holds one makes libcurl resolve it against the
  // first: a base path of /a/b with location "c" gives /a/c.
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  // Unknown schemes are let through here so that the worker can refuse them with its own message
  // instead of having them reported as malformed. Raw spaces are tolerated too.
  const unsigned flags = CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE | CURLU_ALLOW_SPACE;
  if (curl_url_set(url.get(), CURLUPART_URL, location.c_str(), flags) != CURLUE_OK) {
    return std::nullopt;
  }
  char* resolved = nullptr;
  if (curl_url_get(url.get(), CURLUPART_URL, &resolved, 0) != CURLUE_OK) return std::nullopt;
  // The string belongs to libcurl, so it is copied before being released with curl_free.
  std::string text(resolved);
  curl_free(resolved);
  return text;
}

std::string HeadersTooLarge(uint64_t limit) {
  return fmt::format("response headers larger than {} bytes", limit);
}

}  // namespace

// Covers failures of the network or the peer. Everything else is final, including a certificate
// that fails verification and CURLE_WRITE_ERROR, which is what stopping from a callback produces.
bool IsTransient(CURLcode result) {
  switch (result) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_PARTIAL_FILE:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return true;
    default:
      return false;
  }
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           // tolower is undefined for negative values, which a plain char above 0x7f can be, hence
           // the casts.
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

std::string ShowableText(std::string_view text) {
  std::string shown;
  const size_t length = std::min(text.size(), kShowableLength);
  shown.reserve(length + 3);
  for (size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Control bytes become '?', so "a\tb" is shown as "a?b" and a text cannot break a log line.
    // Bytes from 0x80 up pass unchanged, which keeps UTF-8 readable.
    shown += c < 0x20 || c == 0x7f ? '?' : text[i];
  }
  if (text.size() > kShowableLength) shown += "...";
  return shown;
}

// Keeps references to `spec` and `clock`, so both must outlive the hop. The URL is its own copy.
Hop::Hop(const TransferSpec& spec, std::string url, bool post, const HttpClock& clock,
         bool retryServerErrors)
    : spec_(spec),
      url_(std::move(url)),
      post_(post),
      clock_(clock),
      retryServerErrors_(retryServerErrors) {}

Hop::~Hop() = default;

// Gives libcurl raw pointers to this object and its error buffer, so the hop must stay at one
// address while the handle lives. `owner` comes back through CURLINFO_PRIVATE, which is how the
// worker finds the job of a finished transfer.
bool Hop::Open(void* owner) {
  easy_.reset(curl_easy_init());
  CURL* easy = easy_.get();
  if (!easy) return false;
  const HttpSettings& s = spec_.settings;
  curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are hops of their own, judged by the worker.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  // One transfer per connection: pausing one stream never holds up another.
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.connectTimeout.count()));
  // Keeps libcurl from using signals for time-outs, which would be unsuitable away from the main
  // thread.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, owner);
  // The progress callback is only called while this option is off, and it is the sole source of
  // upload progress.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Hop::OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Hop::OnConnected);
  curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Hop::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Hop::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  if (streaming()) curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kStreamBufferBytes);
  if (!s.caCertificates.empty()) {
    // The blob struct is a local, but with CURL_BLOB_COPY libcurl keeps its own copy of the
    // certificates. The const_cast is only there because the field is a non-const pointer.
    curl_blob blob{const_cast<char*>(s.caCertificates.data()), s.caCertificates.size(),
                   CURL_BLOB_COPY};
    curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
  }
  if (post_) {
    // libcurl does not copy POSTFIELDS; it reads spec_.body in place during the transfer. The
    // explicit size allows bodies that contain zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(spec_.body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, spec_.body.data());
    if (!spec_.contentType.empty()) {
      const std::string header = "Content-Type: " + spec_.contentType;
      // The append copies the text, so `header` may go out of scope, but the list itself must last
      // as long as the transfer and is therefore a member.
      requestHeaders_.reset(curl_slist_append(nullptr, header.c_str()));
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, requestHeaders_.get());
    }
  }
  return true;
}

long Hop::Status() const {
  long status = 0;
  curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
  return status;
}

void Hop::Moved(uint64_t bytes) {
  moved_ += bytes;
  lastProgress_ = clock_.Now();
}

// The first reason wins; a later refusal does not overwrite it.
void Hop::Refuse(std::string error) {
  if (!refused_) refused_ = std::move(error);
}

// Returns nothing before the connection is up or while paused, since silence is expected then. A
// limit of zero switches its check off.
std::optional<std::string> Hop::CheckTime(TimePoint now) {
  if (!connected_ || paused_) return std::nullopt;
  const HttpSettings& s = spec_.settings;
  if (s.noProgressTimeout.count() > 0 && now - lastProgress_ > s.noProgressTimeout) {
    return fmt::format("no data moved for {} ms", s.noProgressTimeout.count());
  }
  if (s.minBytesPerSecond > 0 && s.minRateWindow.count() > 0 &&
      now - windowStart_ >= s.minRateWindow) {
    // The window is in milliseconds, so 1000 bytes/s over 5000 ms needs 5000 bytes. Windows follow
    // one another without overlap: the next starts only when this one has passed.
    const uint64_t needed =
        s.minBytesPerSecond * static_cast<uint64_t>(s.minRateWindow.count()) / 1000;
    if (moved_ - movedAtWindowStart_ < needed) {
      return fmt::format("transfer slower than {} bytes/s over {} ms", s.minBytesPerSecond,
                         s.minRateWindow.count());
    }
    windowStart_ = now;
    movedAtWindowStart_ = moved_;
  }
  return std::nullopt;
}

void Hop::ResumeIfRoom(TimePoint now) {
  if (!paused_ || !spec_.channel->ResumeIfRoom()) return;
  // The time the consumer held the transfer up is nobody's stall.
  const auto held = now - pausedSince_;
  // Both marks move forward by the length of the pause. With a window begun at 10 s and a pause
  // from 12 s to 20 s, the start becomes 18 s, so only the 2 s before the pause count.
  pausedTotal_ += held;
  lastProgress_ += held;
  windowStart_ += held;
  paused_ = false;
  curl_easy_pause(easy_.get(), CURLPAUSE_CONT);  // may hand the held bytes over at once
}

std::chrono::nanoseconds Hop::PausedFor(TimePoint now) const {
  return paused_ ? pausedTotal_ + (now - pausedSince_) : pausedTotal_;
}

// A header block has ended. Interim answers (1xx) are skipped; the first other block is
// this hop's response.
bool Hop::OnHeaderBlockEnd() {
  const long status = Status();
  // Returning true without setting headersFinal_ leaves the hop waiting for the next header block.
  if (status < 200) return true;
  headersFinal_ = true;
  // A redirect status without a Location falls through and is treated as a normal response.
  if (IsFollowedRedirect(status) && !location_.empty()) {
    std::optional<std::string> target = ResolveLocation(url_, location_);
    if (!target) {
      Refuse("redirect to a malformed URL");
      return false;
    }
    location_ = std::move(*target);
    redirect_ = true;
    // The redirect's own body is still read, but neither stored nor shown.
    discard_ = true;
    return true;
  }
  if (status >= 500 && retryServerErrors_) {
    heldBack_ = true;
    discard_ = true;
    return true;
  }
  // The length stays -1 when the server declares none; OnBody then enforces the limit as the bytes
  // arrive.
  curl_off_t length = -1;
  curl_easy_getinfo(easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (length > 0 && static_cast<uint64_t>(length) > spec_.settings.maxBodyBytes) {
    Refuse(fmt::format("response body of {} bytes is larger than the limit of {} bytes", length,
                       spec_.settings.maxBodyBytes));
    return false;
  }
  if (!streaming()) {
    // The declared length has just been checked against the limit, so a server cannot make this
    // reserve more than maxBodyBytes.
    if (length > 0) body_.reserve(static_cast<size_t>(length));
    return true;
  }
  TransferEvent event;
  event.kind = TransferEvent::Kind::Headers;
  event.status = status;
  event.contentLength = length;
  event.statusLine = statusLine_;
  spec_.channel->Send(std::move(event));
  shown_ = true;
  return true;
}

// Called by libcurl for each header line. Returning anything but the size received aborts the
// transfer. The header limit covers the sum of all blocks in the hop, interim answers and trailers
// included.
size_t Hop::OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& self = *static_cast<Hop*>(user);
  const size_t n = size * count;
  self.headerBytes_ += n;
  self.Moved(n);
  if (self.headerBytes_ > self.spec_.settings.maxHeaderBytes) {
    self.Refuse(HeadersTooLarge(self.spec_.settings.maxHeaderBytes));
    return 0;
  }
  if (self.headersFinal_) return n;  // trailers
  const std::string_view line = TrimLineEnd(std::string_view(data, n));
  if (line.starts_with("HTTP/")) {
    self.statusLine_ = ShowableText(line);
    // A status line opens a new block, so a Location from an earlier interim block must not carry
    // over.
    self.location_.clear();
  } else if (StartsWithNoCase(line, "location:")) {
    // The first non-empty Location of a block is kept and later ones are ignored. 9 is the length
    // of "location:".
    if (self.location_.empty()) self.location_ = Trim(line.substr(9));
  } else if (line.empty() && !self.OnHeaderBlockEnd()) {
    return 0;
  }
  return n;
}

size_t Hop::OnBody(char* data, size_t size, size_t count, void* user) {
  auto& self = *static_cast<Hop*>(user);
  const size_t n = size * count;
  if (!self.headersFinal_ && !self.OnHeaderBlockEnd()) return 0;
  // Tested before anything is counted: the same bytes arrive again after the pause and would
  // otherwise be added twice. Discarded bodies never pause, since nothing of them goes to the
  // channel.
  if (self.streaming() && !self.discard_ && self.spec_.channel->PauseIfFull()) {
    // libcurl hands these bytes over again on resume.
    self.paused_ = true;
    self.pausedSince_ = self.clock_.Now();
    return CURL_WRITEFUNC_PAUSE;
  }
  self.bodyBytes_ += n;
  self.Moved(n);
  // Applies to discarded bodies as well, and catches a response that declared no length.
  if (self.bodyBytes_ > self.spec_.settings.maxBodyBytes) {
    self.Refuse(fmt::format("response body is larger than the limit of {} bytes",
                            self.spec_.settings.maxBodyBytes));
    self.body_ = {};
    return 0;
  }
  return self.TakeBody(data, n);
}

size_t Hop::TakeBody(char* data, size_t n) {
  // Claiming the bytes as taken lets the transfer run to its normal end, without which libcurl
  // could not reuse the connection.
  if (discard_) return n;
  if (!streaming()) {
    // Grow by doubling, but never past the limit: a body near the limit must not need twice
    // the memory.
    if (body_.capacity() < body_.size() + n) {
      // With capacity 1000, size 900 and 200 new bytes, 2000 is wanted; under a limit of 1500 it
      // becomes 1500. OnBody has already checked the total, so the capped value still has room for
      // the new bytes.
      const uint64_t wanted = std::max<uint64_t>(body_.capacity() * 2, body_.size() + n);
      body_.reserve(static_cast<size_t>(std::min(wanted, spec_.settings.maxBodyBytes)));
    }
    body_.append(data, n);
    return n;
  }
  // One event per read; the target hands it on in chunks of at most kStreamChunkBytes.
  TransferEvent event;
  event.kind = TransferEvent::Kind::Chunk;
  if (spec_.observer) spec_.observer->Take(std::string_view(data, n));
  event.bytes.assign(data, n);
  spec_.channel->Send(std::move(event));
  shown_ = true;
  return n;
}

int Hop::OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) {
  auto& self = *static_cast<Hop*>(user);
  // `sent` is a running total, so only the difference counts: 300 after 100 adds 200. Received
  // bytes are counted in OnHeader and OnBody instead.
  if (sent > self.sent_) {
    self.Moved(static_cast<uint64_t>(sent - self.sent_));
    self.sent_ = sent;
  }
  return 0;
}

// Called once the connection is there (new or reused, TLS done), right before the request
// goes out: from here on the stall checks apply; before, the connect time-out does.
int Hop::OnConnected(void* user, char*, char*, int, int) {
  auto& self = *static_cast<Hop*>(user);
  self.connected_ = true;
  // Both stall checks start from this moment, so time spent resolving and connecting is not held
  // against the transfer.
  self.lastProgress_ = self.clock_.Now();
  self.windowStart_ = self.lastProgress_;
  self.movedAtWindowStart_ = self.moved_;
  return CURL_PREREQFUNC_OK;
}

// The order of the checks matters: our own refusal comes first, because libcurl reports a stop
// from a callback only as a generic error. Refusals leave `transient` false and so are not
// retried.
HopEnd Hop::End(CURLcode result) {
  HopEnd end;
  end.status = FinalStatus();
  if (refused_) {
    end.error = *refused_;
    return end;
  }
  if (result != CURLE_OK) {
    if (result == CURLE_OUT_OF_MEMORY && !headersFinal_) {
      // libcurl's own limit on one header line.
      end.error = HeadersTooLarge(spec_.settings.maxHeaderBytes);
      return end;
    }
    // The error buffer holds the more specific message, but libcurl may leave it empty; the
    // generic text for the code then stands in.
    end.error = ShowableText(errorBuffer_[0] != '\0' ? errorBuffer_ : curl_easy_strerror(result));
    end.transient = IsTransient(result);
    return end;
  }
  if (!headersFinal_) {
    end.error = "connection closed inside the response headers";
    end.transient = true;
    return end;
  }
  if (redirect_) {
    end.kind = HopEnd::Kind::Redirect;
    end.location = std::move(location_);
    return end;
  }
  // A 5xx the worker said it would retry is reported as a transient failure, with the status line
  // as its error text. Without that permission the same answer ends as Complete.
  if (heldBack_) {
    end.error = statusLine_.empty() ? fmt::format("HTTP status {}", end.status) : statusLine_;
    end.transient = true;
    return end;
  }
  end.kind = HopEnd::Kind::Complete;
  end.statusLine = statusLine_;
  end.body = std::move(body_);
  return end;
}

}  // namespace engine::http::internal
