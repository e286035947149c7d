/*
 * Checks how a root URL and a relative path are joined, using one table. Each row gives both
 * inputs and either the exact URL expected or nullopt for a refusal. The loop traces the relative
 * path, so a failing row names itself.
 */
#include "engine/http/Url.h"

#include <gtest/gtest.h>

namespace {

using engine::http::BuildUrl;

// A slash goes between root and path only when the root lacks one. A '/' in the relative path
// stays a separator while other reserved bytes are encoded: "a b/c#d?e.txt" gives
// "a%20b/c%23d%3Fe.txt".
TEST(UrlTest, EachSegmentIsPercentEncodedUnderTheRoot) {
  struct Case {
    std::string root;
    std::string relative;
    std::optional<std::string> url;
  };
  const std::vector<Case> cases = {
      {"http://h/res/", "common/files.txt", "http://h/res/common/files.txt"},
      {"http://h/res", "common/files.txt", "http://h/res/common/files.txt"},
      {"https://h:8443/", "a b/c#d?e.txt", "https://h:8443/a%20b/c%23d%3Fe.txt"},
      {"http://h/", "kept-._~/AZaz09", "http://h/kept-._~/AZaz09"},
      {"http://h/", "100%/a+b&c=d;e", "http://h/100%25/a%2Bb%26c%3Dd%3Be"},
      {"http://h/", "\xc3\xbc\x62\x65r.png", "http://h/%C3%BCber.png"},
      {"http://h/", "tab\there/line\nend", std::nullopt},  // control characters: refused
      {"http://h/", "trailing.txt ", "http://h/trailing.txt%20"},
      {"http://h/", "", std::nullopt},
      {"http://h/", "/absolute", std::nullopt},
      {"http://h/", "a//b", std::nullopt},
      {"http://h/", "../up", std::nullopt},
      {"http://h/", "a/./b", std::nullopt},
      {"http://h/", "a/..", std::nullopt},
      {"http://h/", "a\\b", std::nullopt},
      {"http://h/", "c:/x", std::nullopt},
      {"http://h/", std::string("a\0b", 3), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    EXPECT_EQ(BuildUrl(c.root, c.relative), c.url);
  }
}

}  // namespace
