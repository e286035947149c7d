/*
 * Turns command-line options into faults for the resource server. Add checks one option with its
 * value and stores it, either as the single fault of a path or as the overall speed limit; For
 * looks a path up, and Describe writes the stored settings back as text. Bad input throws
 * std::invalid_argument with the option and value in the message.
 */
#include "tools/devserver/ResourceFaults.h"

#include <charconv>
#include <stdexcept>

#include "engine/io/SafePath.h"
#include "engine/io/TextFile.h"

namespace devserver {

namespace {

struct Named {
  std::string_view option;
  Fault::Kind kind;
};
// Read in both directions: Add maps option to kind, and Describe maps kind back to option. --slow
// stands apart because it takes no path.
constexpr Named kPathFaults[] = {{"--stall", Fault::Kind::Stall},
                                 {"--truncate", Fault::Kind::Truncate},
                                 {"--corrupt", Fault::Kind::Corrupt},
                                 {"--fail", Fault::Kind::Fail}};
constexpr std::string_view kSlow = "--slow";

// A whole decimal number from `low` to `high`, or nothing.
bool ParseNumber(std::string_view text, uint64_t low, uint64_t high, uint64_t& number) {
  // from_chars takes no leading blank or plus sign and stops at the first other character, so the
  // end check refuses "5x"; empty text is an error.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size() && number >= low &&
         number <= high;
}

[[noreturn]] void Refuse(std::string_view option, std::string_view value, std::string_view why) {
  throw std::invalid_argument(std::string(option) + " " + engine::io::Quoted(value) + ": " +
                              std::string(why));
}

}  // namespace

bool ResourceFaults::IsOption(std::string_view option) {
  if (option == kSlow) return true;
  for (const Named& named : kPathFaults)
    if (named.option == option) return true;
  return false;
}

void ResourceFaults::Add(std::string_view option, std::string_view value) {
  if (option == kSlow) {
    // The lowest accepted speed is 1, so 0 can mean that none was given.
    if (bytesPerSecond_ != 0) Refuse(option, value, "given twice");
    if (!ParseNumber(value, 1, uint64_t{1} << 40, bytesPerSecond_))
      Refuse(option, value, "not a number of bytes per second");
    return;
  }
  const Named* named = nullptr;
  for (const Named& n : kPathFaults)
    if (n.option == option) named = &n;
  if (named == nullptr) throw std::invalid_argument("unknown option " + std::string(option));

  Fault fault{named->kind};
  std::string_view path = value;
  if (fault.kind == Fault::Kind::Fail) {
    // Paths never hold ":", so the first one ends the path.
    const size_t colon = value.find(':');
    if (colon == std::string_view::npos) Refuse(option, value, "needs PATH:STATUS[:COUNT]");
    path = value.substr(0, colon);
    // For "a/b.txt:503:2" the path is a/b.txt and rest is "503:2", which splits into status 503
    // and count 2. Without a second colon, substr takes all of rest as the status and count stays
    // 0.
    std::string_view rest = value.substr(colon + 1);
    const size_t second = rest.find(':');
    uint64_t status = 0;
    uint64_t count = 0;
    if (!ParseNumber(rest.substr(0, second), 400, 599, status))
      Refuse(option, value, "the status must be from 400 to 599");
    if (second != std::string_view::npos &&
        !ParseNumber(rest.substr(second + 1), 1, 1'000'000'000, count))
      Refuse(option, value, "the count must be a number from 1");
    fault.status = static_cast<int>(status);
    fault.count = static_cast<int>(count);
  }
  if (!engine::io::IsSafeRelativePath(path))
    Refuse(option, value, "not a path inside the served folder");
  // emplace leaves an existing entry alone, so a path has at most one fault, whatever the kinds.
  if (!routes_.emplace(std::string(path), fault).second)
    Refuse(option, value, "that path has a fault already");
}

// The result points into routes_ and stays owned by it; null means that the path has no fault.
const Fault* ResourceFaults::For(const std::string& path) const {
  auto it = routes_.find(path);
  return it == routes_.end() ? nullptr : &it->second;
}

std::vector<std::string> ResourceFaults::Describe() const {
  std::vector<std::string> lines;
  for (const auto& [path, fault] : routes_) {
    std::string line;
    // substr(2) drops the leading dashes, which gives lines such as "fail a/b.txt:503:2"; a count
    // of 0 is left out.
    for (const Named& named : kPathFaults)
      if (named.kind == fault.kind) line = std::string(named.option.substr(2)) + " " + path;
    if (fault.kind == Fault::Kind::Fail) {
      line += ":" + std::to_string(fault.status);
      if (fault.count > 0) line += ":" + std::to_string(fault.count);
    }
    lines.push_back(engine::io::Escaped(line));
  }
  if (bytesPerSecond_ > 0) lines.push_back("slow " + std::to_string(bytesPerSecond_));
  return lines;
}

}  // namespace devserver
