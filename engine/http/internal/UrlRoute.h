#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::http::internal {

// Where a request's bytes come from.
struct UrlRoute {
  enum class Kind { Network, LocalFile, Refused };
  Kind kind = Kind::Refused;
  std::filesystem::path file;  // LocalFile
  std::string error;           // Refused
};

// http:// and https:// go to the network. A package address ("jar:file://" + P + "!/assets/"
// + R) is the packaged file that engine/io/PackageAddress maps it to. "file://" + path is a
// plain file. Everything else is refused.
UrlRoute RouteUrl(std::string_view url);

}  // namespace engine::http::internal
