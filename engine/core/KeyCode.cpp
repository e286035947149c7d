/*
 * Turns a key's name into its numeric code, first as a single letter or digit, then through a
 * small table of names.
 */
#include "engine/core/KeyCode.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace engine {

std::optional<int> KeyCodeFromName(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The character is its own code after lower-casing: "A" gives 97, "7" gives 55. An empty name
  // fails this test and matches no table entry, so it gives none.
  if (lower.size() == 1 && std::isalnum(static_cast<unsigned char>(lower[0])))
    return static_cast<int>(lower[0]);
  static constexpr std::pair<std::string_view, KeyCode> kNamed[] = {
      {"space", KeyCode::Space},         {"return", KeyCode::Return},
      {"enter", KeyCode::Return},        {"escape", KeyCode::Escape},
      {"backspace", KeyCode::Backspace}, {"tab", KeyCode::Tab},
      {"up", KeyCode::UpArrow},          {"down", KeyCode::DownArrow},
      {"left", KeyCode::LeftArrow},      {"right", KeyCode::RightArrow}};
  for (auto& [n, code] : kNamed)
    if (n == lower) return ToInt(code);
  return std::nullopt;
}

}  // namespace engine
