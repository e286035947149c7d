/*
 * Sorts a URL by its prefix into network, local file or refused, without touching the disk itself.
 * Package addresses are resolved elsewhere, and their error text is passed on unchanged.
 */
#include "engine/http/internal/UrlRoute.h"

#include <algorithm>
#include <cctype>

#include "engine/io/PackageAddress.h"
#include "engine/io/TextFile.h"

namespace engine::http::internal {

namespace {

constexpr std::string_view kFilePrefix = "file://";

// Only the URL's characters are lowered, so the scheme must be given in lower case.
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
  if (HasSchemeNoCase(url, "http://") || HasSchemeNoCase(url, "https://")) {
    UrlRoute route;
    route.kind = UrlRoute::Kind::Network;
    return route;
  }
  if (io::IsPackageAddress(url)) {
    io::PackageFile packaged = io::ResolvePackageAddress(url);
    if (!packaged) return Refuse(std::move(packaged.error));
    return Local(std::move(packaged.file));
  }
  if (url.starts_with(kFilePrefix)) {
    const std::string_view path = url.substr(kFilePrefix.size());
    if (path.empty() || path.find('\0') != std::string_view::npos) {
      return Refuse("malformed file URL: " + io::Escaped(url));
    }
    return Local(std::filesystem::path(std::string(path)));
  }
  return Refuse("unsupported URL: " + io::Escaped(url));
}

}  // namespace engine::http::internal
