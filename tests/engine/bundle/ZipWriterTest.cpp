#include "engine/bundle/ZipWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

uint16_t Field16(const std::string& bytes, size_t offset) {
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                               static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

// Every local and central header's time and date fields, which would carry the clock.
TEST(ZipWriterTest, EveryEntryCarriesTheFixedTimeStampSoRebuildsAreIdentical) {
  engine::ZipWriter zip;
  zip.Add("index.json", "{}");
  zip.Add("a/b.txt", std::string(5000, 'x'));
  const std::string archive = zip.Finish();
  struct Header {
    std::string_view signature;
    size_t timeOffset;
  };
  for (const Header header : {Header{"PK\x03\x04", 10}, Header{"PK\x01\x02", 12}}) {
    int found = 0;
    for (size_t at = archive.find(header.signature); at != std::string::npos;
         at = archive.find(header.signature, at + 1)) {
      ++found;
      EXPECT_EQ(Field16(archive, at + header.timeOffset), 0u);
      EXPECT_EQ(Field16(archive, at + header.timeOffset + 2), (1u << 5) | 1u);  // 1980-01-01
    }
    EXPECT_EQ(found, 2) << header.signature;
  }
  EXPECT_EQ(zip.Finish(), archive);
}

}  // namespace
