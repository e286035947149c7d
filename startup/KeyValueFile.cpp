/*
 * Keeps string entries in insertion order and converts them to and from a line-based text. A
 * vector holds the entries and a hash map gives each key's position in it, so every change must
 * keep the two in step. Reading goes from ReadInto through ParseInto to Add; writing walks the
 * vector through Format.
 */
#include "startup/KeyValueFile.h"

#include <system_error>

#include "engine/io/AtomicFile.h"
#include "engine/io/TextFile.h"

void KeyValueTable::Add(const std::string& key, std::optional<std::string> value) {
  if (index_.contains(key))
    throw KeyValueFileError("An item with the same key has already been added. Key: " + key);
  // The size before the append is the position the new entry is about to take.
  index_.emplace(key, entries_.size());
  entries_.emplace_back(key, std::move(value));
}

void KeyValueTable::Set(const std::string& key, std::optional<std::string> value) {
  auto it = index_.find(key);
  if (it == index_.end()) {
    Add(key, std::move(value));
    return;
  }
  entries_[it->second].second = std::move(value);
}

void KeyValueTable::Remove(const std::string& key) {
  auto it = index_.find(key);
  if (it == index_.end()) return;
  size_t at = it->second;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
  index_.erase(it);
  // Entries behind the removed one move down a place: removing position 1 of three turns index 2
  // into 1.
  for (auto& [k, i] : index_)
    if (i > at) --i;
}

std::optional<std::string> KeyValueTable::Get(const std::string& key) const {
  auto it = index_.find(key);
  if (it == index_.end()) return std::nullopt;
  return entries_[it->second].second;
}

void KeyValueTable::Clear() {
  entries_.clear();
  index_.clear();
}

namespace KeyValueFile {

void ParseInto(const std::string& text, KeyValueTable& table) {
  int number = 0;
  for (const std::string& line : engine::io::SplitLines(text)) {
    ++number;
    size_t first = line.find('-');
    if (first == std::string::npos)
      throw KeyValueFileError("line " + std::to_string(number) +
                              " has no \"-\": " + engine::io::Quoted(line));
    size_t second = line.find('-', first + 1);
    std::string key = line.substr(0, first);
    // "a-b-c" has dashes at 1 and 3, so the value is the 3 - 1 - 1 = 1 character "b". "a-" gives
    // an empty value, not an absent one.
    std::string value = line.substr(
        first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    // Add would refuse the key as well, but without the line number.
    if (table.Contains(key))
      throw KeyValueFileError("line " + std::to_string(number) + " repeats the key " +
                              engine::io::Quoted(key));
    table.Add(key, std::move(value));
  }
}

void ReadInto(const std::filesystem::path& file, KeyValueTable& table) {
  std::string text;
  try {
    text = engine::io::ReadText(file);
  } catch (const engine::io::FileError& e) {
    // Rethrown as the one error type, so a caller such as HasInstalledVersion needs a single
    // catch.
    throw KeyValueFileError(e.what());
  }
  try {
    ParseInto(text, table);
  } catch (const KeyValueFileError& e) {
    throw KeyValueFileError(engine::io::Escaped(file.string()) + ": " + e.what());
  }
}

std::string Format(const KeyValueTable& table) {
  std::string out;
  for (const auto& [key, value] : table.entries()) {
    out += key;
    out += '-';
    // Absent and empty values are both written as "key-", so both read back as empty.
    if (value) out += *value;
    out += '\n';
  }
  return out;
}

void Write(const std::filesystem::path& file, const KeyValueTable& table) {
  engine::io::WriteFileAtomic(file, Format(table));
}

}  // namespace KeyValueFile
