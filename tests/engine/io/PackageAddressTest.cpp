#include "engine/io/PackageAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PackageAddressTest, AddressesNameFilesOfTheUnpackedPackage) {
  struct Row {
    std::string address;
    std::string file;   // empty: refused
    std::string error;  // the start of the refusal
  };
  const Row rows[] = {
      {"jar:file:///opt/game!/assets/StreamingAssets", "/opt/game/StreamingAssets/StreamingAssets",
       ""},
      {"jar:file:///opt/game!/assets/common/ui/a.assetpak",
       "/opt/game/StreamingAssets/common/ui/a.assetpak", ""},
      {"jar:file:///opt/game!/assets/../secret", "", "unsafe path in URL"},
      {"jar:file:///opt/game!/assets/", "", "unsafe path in URL"},
      {"jar:file:///opt/game/assets/x", "", "malformed package URL"},
      {"jar:file://!/assets/x", "", "malformed package URL"},
      {"/opt/game/StreamingAssets/x", "", "not a package address"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.address);
    EXPECT_EQ(engine::io::IsPackageAddress(row.address), row.address.starts_with("jar:file://"));
    engine::io::PackageFile resolved = engine::io::ResolvePackageAddress(row.address);
    EXPECT_EQ(static_cast<bool>(resolved), !row.file.empty());
    EXPECT_EQ(resolved.file.string(), row.file);
    // rfind with position 0 matches only at the start, so the message may go on after the expected
    // words.
    EXPECT_EQ(resolved.error.rfind(row.error, 0), 0u) << resolved.error;
  }
}

}  // namespace
