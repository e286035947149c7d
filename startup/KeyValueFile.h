#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

// A failed read of a key-value file: the file is missing or a line is bad.
class KeyValueFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Entries of a key-value file in the order their keys were first added; a replaced
// value keeps its entry's place. Values may be absent.
class KeyValueTable {
 public:
  // Adds a new key; a key already there is an error.
  void Add(const std::string& key, std::optional<std::string> value);
  // Adds the key or replaces its value.
  void Set(const std::string& key, std::optional<std::string> value);
  void Remove(const std::string& key);
  bool Contains(const std::string& key) const { return index_.contains(key); }
  // The value, or nothing when the key is absent or its value is.
  std::optional<std::string> Get(const std::string& key) const;
  const std::vector<std::pair<std::string, std::optional<std::string>>>& entries() const {
    return entries_;
  }
  size_t size() const { return entries_.size(); }
  void Clear();

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> entries_;
  std::unordered_map<std::string, size_t> index_;
};

// The key-value text format of "Config.txt" and of the installed "Version.txt": one
// entry per line, cut at every "-" into key (field 0) and value (field 1), a third
// field dropped, nothing trimmed. Read with byte-order-mark detection, written as UTF-8.
namespace KeyValueFile {

// Adds every line's entry to `table` in file order. Stops at the first line without
// "-" (an empty line included) or with a key already in the table, with an error naming
// the line; the entries before it stay.
void ReadInto(const std::filesystem::path& file, KeyValueTable& table);
void ParseInto(const std::string& text, KeyValueTable& table);

// One "key-value\n" line per entry (an absent value writes nothing after the "-").
std::string Format(const KeyValueTable& table);
// Replaces the file atomically; throws engine::io::FileError when it cannot be written.
void Write(const std::filesystem::path& file, const KeyValueTable& table);

}  // namespace KeyValueFile
