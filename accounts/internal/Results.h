#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Variant.h"

namespace accounts::internal {

// Channel ids, the first element of every result array.
inline constexpr int32_t kStoreChannel = 1;
inline constexpr int32_t kGameBoxChannel = 2;
inline constexpr int32_t kPortalChannel = 3;

inline constexpr const char* kLoginCall = "Game.OnSDKLoginCall";
inline constexpr const char* kDetailCall = "Game.OnSDKGetDetailCall";

// An SDK text as an array element: absent stays nil.
engine::Variant Text(const std::optional<std::string>& text);

// Login results through the delivery rule: {channel, 1, a, b} and {channel, 0}.
void DeliverLoginSucceeded(int32_t channel, const std::optional<std::string>& a,
                           const std::optional<std::string>& b);
void DeliverLoginFailed(int32_t channel);
// Account details or name: {channel, fields...}.
void DeliverDetails(int32_t channel, engine::VariantArray fields);

}  // namespace accounts::internal
