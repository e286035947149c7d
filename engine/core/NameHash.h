#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// The engine's hash of a name (animator states and parameters, shader properties): the
// CRC-32 of its bytes read as a signed 32-bit number. Scripts get the same numbers.
int32_t NameHash(std::string_view name);

}  // namespace engine
