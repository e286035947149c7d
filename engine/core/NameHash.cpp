#include "engine/core/NameHash.h"

#include <zlib.h>

namespace engine {

int32_t NameHash(std::string_view name) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes lengths as uInt; names longer than that are hashed in pieces.
  while (!name.empty()) {
    uInt piece = name.size() > 0x40000000u ? 0x40000000u : static_cast<uInt>(name.size());
    crc = crc32(crc, reinterpret_cast<const Bytef*>(name.data()), piece);
    name.remove_prefix(piece);
  }
  return static_cast<int32_t>(static_cast<uint32_t>(crc));
}

}  // namespace engine
