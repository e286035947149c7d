#include "engine/http/internal/UrlRoute.h"

#include <algorithm>
#include <cctype>

#include "engine/io/SafePath.h"

namespace engine::http::internal {

namespace {

constexpr std::string_view kJarPrefix = "jar:file://";
constexpr std::string_view kJarAssets = "!/assets/";
constexpr std::string_view kFilePrefix = "file://";

bool HasSchemeNoCase(std::string_view url, std::string_view scheme) {
  return url.size() >= scheme.size() &&
         std::equal(scheme.begin(), scheme.end(), url.begin(), [](char s, char u) {
           return std::tolower(static_cast<unsigned char>(u)) == s;
         });
}

UrlRoute Refuse(std::string error) {
  UrlRoute route;
  route.error = std::move(error);
  return route;
}

UrlRoute Local(std::filesystem::path file) {
  UrlRoute route;
  route.kind = UrlRoute::Kind::LocalFile;
  route.file = std::move(file);
  return route;
}

}  // namespace

UrlRoute RouteUrl(std::string_view url) {
  const std::string text(url);
  if (HasSchemeNoCase(url, "http://") || HasSchemeNoCase(url, "https://")) {
    UrlRoute route;
    route.kind = UrlRoute::Kind::Network;
    return route;
  }
  if (url.starts_with(kJarPrefix)) {
    const std::string_view rest = url.substr(kJarPrefix.size());
    const size_t assets = rest.find(kJarAssets);
    if (assets == std::string_view::npos || assets == 0) {
      return Refuse("malformed package URL: " + text);
    }
    const std::string_view package = rest.substr(0, assets);
    const std::string_view relative = rest.substr(assets + kJarAssets.size());
    if (!io::IsSafeRelativePath(relative)) return Refuse("unsafe path in URL: " + text);
    return Local(std::filesystem::path(std::string(package)) / "StreamingAssets" /
                 std::string(relative));
  }
  if (url.starts_with(kFilePrefix)) {
    const std::string_view path = url.substr(kFilePrefix.size());
    if (path.empty() || path.find('\0') != std::string_view::npos) {
      return Refuse("malformed file URL: " + text);
    }
    return Local(std::filesystem::path(std::string(path)));
  }
  return Refuse("unsupported URL: " + text);
}

}  // namespace engine::http::internal
