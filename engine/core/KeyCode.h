#pragma once

#include <optional>
#include <string_view>

namespace engine {

// Key codes of the input snapshot: letters and digits are their lower-case ASCII codes.
enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = '0',
  Alpha9 = '9',
  A = 'a',
  D = 'd',
  S = 's',
  W = 'w',
  Z = 'z',
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
};

constexpr int ToInt(KeyCode key) { return static_cast<int>(key); }

// A key by name: a letter or digit ("a", "7"), or "space", "return", "escape", "backspace",
// "tab", "up", "down", "left", "right" (any case); none for anything else.
std::optional<int> KeyCodeFromName(std::string_view name);

}  // namespace engine
