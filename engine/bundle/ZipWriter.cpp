/*
 * Collects named byte strings and turns them into one zip archive inside a growable libzip buffer.
 * Finish opens an archive on that buffer, adds the entries, closes the archive so that it gets
 * written, and then reads the buffer back into a string. The entries stay as they are, so Finish
 * can be called again.
 */
#include "engine/bundle/ZipWriter.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace engine {

namespace {

struct SourceReleaser {
  void operator()(zip_source_t* s) const { zip_source_free(s); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceReleaser>;

// Every entry carries the same time stamp (1980-01-01 00:00, the first date the format can
// hold), so the same entries make the same bytes whenever and wherever they are built.
constexpr zip_uint16_t kEntryTime = 0;
// The day sits in bits 0 to 4, the month from bit 5 and the years since 1980 from bit 9, so 1
// January 1980 is 32 + 1 = 33.
constexpr zip_uint16_t kEntryDate = (1 << 5) | 1;

// Copies the message before finishing the error, because zip_error_fini may free the storage the
// message lies in.
std::string ErrorText(zip_error_t* error) {
  std::string text = zip_error_strerror(error);
  zip_error_fini(error);
  return text;
}

}  // namespace

void ZipWriter::Add(std::string name, std::string bytes) {
  if (std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == name; }))
    throw ZipError("duplicate zip entry \"" + name + "\"");
  entries_.emplace_back(std::move(name), std::move(bytes));
}

std::string ZipWriter::Finish() const {
  zip_error_t error;
  zip_error_init(&error);
  SourcePtr buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!buffer) throw ZipError("cannot create a zip buffer: " + ErrorText(&error));
  zip_source_keep(buffer.get());  // the archive's close would free it otherwise
  zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
  if (archive == nullptr) {
    zip_source_free(buffer.get());  // drop the extra reference taken above
    throw ZipError("cannot create a zip archive: " + ErrorText(&error));
  }
  zip_error_fini(&error);
  for (const auto& [name, bytes] : entries_) {
    // The final 0 leaves the bytes owned by entries_. libzip reads them during zip_close, so they
    // must stay unchanged until then.
    zip_source_t* data = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    zip_int64_t index =
        data == nullptr ? -1 : zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0 || zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), kEntryTime,
                                          kEntryDate, 0) != 0) {
      // A successful zip_file_add takes over the source, so it is freed here only when the add
      // itself failed.
      if (data != nullptr && index < 0) zip_source_free(data);
      std::string reason = zip_strerror(archive);
      zip_discard(archive);
      throw ZipError("cannot add zip entry \"" + name + "\": " + reason);
    }
  }
  if (zip_close(archive) != 0) {
    std::string reason = zip_strerror(archive);
    // A failed zip_close leaves the archive open, so it still has to be discarded, after its error
    // text was copied.
    zip_discard(archive);
    throw ZipError("cannot write the zip archive: " + reason);
  }

  zip_source_t* src = buffer.get();
  if (zip_source_open(src) < 0) throw ZipError("cannot read the zip archive back");
  std::string out;
  char chunk[8192];
  zip_int64_t n;
  while ((n = zip_source_read(src, chunk, sizeof chunk)) > 0)
    out.append(chunk, static_cast<size_t>(n));
  zip_source_close(src);
  if (n < 0) throw ZipError("cannot read the zip archive back");
  return out;
}

}  // namespace engine
