// The key-value reader of "Config.txt" and the installed "Version.txt" (startup/KeyValueFile),
// over the bytes of such a file: decoded as ReadInto decodes them (every byte-order mark it
// detects), then parsed. A bad line fails with the reader's own error; whatever was read
// writes out and reads back the same.

#include "engine/io/TextFile.h"
#include "startup/KeyValueFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = engine::io::DecodeText(fuzz::Bytes(data, size));
  fuzz::Check(engine::io::DecodeText("\xEF\xBB\xBF" + text) == text,
              "the decoded text is not valid UTF-8");
  KeyValueTable table;
  try {
    KeyValueFile::ParseInto(text, table);
  } catch (const KeyValueFileError&) {
    // The entries before the bad line stay; they too must write out and read back.
  }
  KeyValueTable again;
  try {
    KeyValueFile::ParseInto(KeyValueFile::Format(table), again);
  } catch (const KeyValueFileError& e) {
    fuzz::Fail(std::string("a written table does not read back: ") + e.what());
  }
  fuzz::Check(again.entries() == table.entries(), "a written table reads back different");
  return 0;
}
