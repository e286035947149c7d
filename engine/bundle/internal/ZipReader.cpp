/*
 * Reads entries of a zip archive through libzip, from a region of a file or from a string in
 * memory. Both ways in check the first four bytes, make a libzip source and meet in Open, which
 * opens the archive and limits its entry count. An entry is read in two steps: Locate finds it by
 * name and refuses a claimed size above the caller's cap, then Read decompresses it into a buffer
 * of that size. Failures come back as null or nullopt with the reason in `error`.
 */
#include "engine/bundle/internal/ZipReader.h"

#include <zip.h>

#include <cstdio>
#include <fstream>

#include <fmt/format.h>

#include "engine/bundle/BundleFormat.h"

namespace engine::internal {

namespace {

// Owns libzip's error state, so early returns release it too. Text copies the message, which would
// otherwise die with the struct.
struct ZipError {
  zip_error_t error;
  ZipError() { zip_error_init(&error); }
  ~ZipError() { zip_error_fini(&error); }
  std::string Text() { return zip_error_strerror(&error); }
};

struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Every archive with entries starts with a local file header; anything else means the
// offset is wrong or the file is not a bundle, whatever libzip would make of it.
bool StartsLikeAnArchive(std::string_view head) {
  // An archive without entries begins with its end record instead, so it is refused as well.
  return head.size() >= 4 && head.substr(0, 4) == std::string_view("PK\x03\x04", 4);
}

constexpr const char* kNotAnArchive = "not a zip archive at this offset";

}  // namespace

std::shared_ptr<ZipReader> ZipReader::OpenFile(const std::filesystem::path& file, uint64_t offset,
                                               uint64_t length, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return nullptr;
  }
  char head[4] = {};
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(head, sizeof head);
  // With an offset past the end, or fewer than four bytes left, gcount() is short and the check
  // fails.
  if (!StartsLikeAnArchive(std::string_view(head, static_cast<size_t>(in.gcount())))) {
    error = kNotAnArchive;
    return nullptr;
  }
  in.close();
  // Unbuffered: libzip reads entry data straight into the caller's buffer, and an open bundle
  // should not hold a stdio buffer for as long as it lives.
  std::FILE* stream = std::fopen(file.c_str(), "rbe");
  if (stream == nullptr || std::setvbuf(stream, nullptr, _IONBF, 0) != 0) {
    if (stream != nullptr) std::fclose(stream);
    error = "cannot open the file";
    return nullptr;
  }
  ZipError zerr;
  // Once created, the source owns `stream` and closes it when freed. Only when creation fails must
  // it be closed here.
  zip_source_t* source =
      zip_source_filep_create(stream, offset, static_cast<zip_int64_t>(length), &zerr.error);
  if (source == nullptr) {
    std::fclose(stream);
    error = "cannot read the archive: " + zerr.Text();
    return nullptr;
  }
  return Open(source, nullptr, error);
}

std::shared_ptr<ZipReader> ZipReader::OpenMemory(std::shared_ptr<const std::string> bytes,
                                                 std::string& error) {
  if (!StartsLikeAnArchive(*bytes)) {
    error = kNotAnArchive;
    return nullptr;
  }
  ZipError zerr;
  // libzip neither copies nor frees this buffer (the 0), so the string has to outlive the archive;
  // the reader's bytes_ sees to that.
  zip_source_t* source = zip_source_buffer_create(bytes->data(), bytes->size(), 0, &zerr.error);
  if (source == nullptr) {
    error = "cannot read the archive: " + zerr.Text();
    return nullptr;
  }
  return Open(source, std::move(bytes), error);
}

// Takes over `source` in every case: a successful open hands it to the archive, a failed one
// leaves it to be freed here.
std::shared_ptr<ZipReader> ZipReader::Open(zip_source* source,
                                           std::shared_ptr<const std::string> bytes,
                                           std::string& error) {
  ZipError zerr;
  // ZIP_CHECKCONS also compares the central directory with the local headers and fails the open
  // when they disagree.
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr.error);
  if (archive == nullptr) {
    zip_source_free(source);
    error = "not a valid zip archive: " + zerr.Text();
    return nullptr;
  }
  // From here the reader owns the archive, so the return below discards it through the destructor.
  std::shared_ptr<ZipReader> reader(new ZipReader(archive, std::move(bytes)));
  zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count < 0 || count > BundleFormat::kMaxArchiveEntries) {
    error = fmt::format("archive has {} entries, more than the limit {}", count,
                        BundleFormat::kMaxArchiveEntries);
    return nullptr;
  }
  return reader;
}

// Closes without writing anything. It runs before bytes_ is released, so the source's memory is
// still there.
ZipReader::~ZipReader() { zip_discard(archive_); }

std::optional<ZipReader::EntryInfo> ZipReader::Locate(std::string_view name, size_t cap,
                                                      std::string& error) {
  std::string entry(name);
  zip_int64_t index = zip_name_locate(archive_, entry.c_str(), 0);
  if (index < 0) {
    error = "entry \"" + entry + "\" is missing";
    return std::nullopt;
  }
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
      (st.valid & ZIP_STAT_SIZE) == 0) {
    error = "entry \"" + entry + "\" has no readable size";
    return std::nullopt;
  }
  // Read allocates the claimed size up front, so this check is what bounds its memory. It also
  // makes the cast to size_t below lossless.
  if (st.size > cap) {
    error =
        fmt::format("entry \"{}\" claims {} bytes, more than the limit {}", entry, st.size, cap);
    return std::nullopt;
  }
  return EntryInfo{static_cast<uint64_t>(index), static_cast<size_t>(st.size)};
}

std::optional<std::string> ZipReader::Read(const EntryInfo& info, std::string_view name,
                                           std::string& error) {
  std::string entry(name);
  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive_, info.index, 0));
  if (!file) {
    error = "entry \"" + entry + "\" cannot be opened: " + zip_strerror(archive_);
    return std::nullopt;
  }
  std::string bytes(info.size, '\0');
  size_t done = 0;
  // zip_fread may return less than asked for: an entry of 10 bytes can arrive as 4 and then 6.
  while (done < bytes.size()) {
    zip_int64_t n = zip_fread(file.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      error = "entry \"" + entry + "\" is damaged: " + zip_file_strerror(file.get());
      return std::nullopt;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  char extra;
  // Asks for one byte past the claimed size. An entry that claims 5 bytes but holds 7 gives more
  // == 1 and is refused. Reaching the end is also what makes libzip compare the checksum, and for
  // an empty entry this is the only read.
  zip_int64_t more = done == bytes.size() ? zip_fread(file.get(), &extra, 1) : 0;
  if (more < 0) {
    error = "entry \"" + entry + "\" is damaged: " + zip_file_strerror(file.get());
    return std::nullopt;
  }
  if (done != bytes.size() || more != 0) {
    error = "entry \"" + entry + "\" is truncated or damaged";
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::string> ZipReader::Read(std::string_view name, size_t cap, std::string& error) {
  auto info = Locate(name, cap, error);
  if (!info) return std::nullopt;
  return Read(*info, name, error);
}

}  // namespace engine::internal
