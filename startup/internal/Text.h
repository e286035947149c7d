#pragma once

#include <fmt/format.h>

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Variant.h"

namespace startup_internal {

inline bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

inline std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Without the blanks (as std::isspace knows them) at either end.
inline std::string_view Trim(std::string_view text) {
  text = TrimEnd(text);
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

// A script value as text: a string as it is, a number in its shortest form, a boolean as
// "True" or "False"; nothing for any other value.
inline std::optional<std::string> TextFormOf(const engine::Variant& value) {
  if (value.IsString()) return value.AsString();
  if (value.IsNumber()) return fmt::format("{}", value.AsNumber());
  if (value.IsBool()) return value.AsBool() ? "True" : "False";
  return std::nullopt;
}

}  // namespace startup_internal
