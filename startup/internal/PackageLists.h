#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The lists of the packaged content that the first-run extraction reads: each model's
// "files.txt" and the Android index "forAndriodFiles.txt". Both are outside input.
namespace PackageLists {

// The files the shell keeps in the data folder for itself, copied after everything listed and
// "Version.txt" last, since it marks the folder complete. No file list may name them, or a
// listed file would stand in for the installed settings or versions (or a folder would block
// them).
inline constexpr std::string_view kOwnFiles[] = {"Config.txt", "Version.txt"};

// One line of a "files.txt": "path|digest|size"; fields past the third are ignored.
struct FileEntry {
  std::string path;  // relative to the packaged content's root
  int64_t size = 0;
  std::filesystem::path target;  // where it goes under the data folder
};

// The line's entry, or nothing when the line is refused: fewer than three fields, a size that
// is not a whole number from 0 to 2^31-1 (blanks around it allowed), or a path that is not a
// safe relative path or names one of the shell's own files.
std::optional<FileEntry> ParseFileLine(const std::string& line, const std::string& dataPath);

// "forAndriodFiles.txt": the models joined by "-", then ";" and the total size of the listed
// files.
struct AndroidIndex {
  std::vector<std::string> models;
  int64_t total = 0;
};

// Nothing when there is no ";" or the total is not a size as above.
std::optional<AndroidIndex> ParseAndroidIndex(const std::string& text);

}  // namespace PackageLists
