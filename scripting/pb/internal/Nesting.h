#pragma once

#include <string>
#include <string_view>

#include <google/protobuf/descriptor.h>

namespace scripting::pb {

// Message levels a table or a wire message may nest, the outermost included; map entries
// do not count, as scripts never see them. Encode and decode share it, so whatever one
// side makes the other takes.
inline constexpr int kMaxNesting = 100;
// The text of both sides' errors past it: "nesting deeper than 100 levels".
std::string NestingError();

// Whether `bytes`, read as `type`, nest messages deeper than kMaxNesting levels. Walks the
// wire format without recursion and stops at the first level past the limit; bytes that
// do not parse answer false.
bool NestsTooDeep(const google::protobuf::Descriptor* type, std::string_view bytes);

}  // namespace scripting::pb
