#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine::io {

// Decodes text bytes to UTF-8: a leading byte-order mark (UTF-8, UTF-16 LE/BE,
// UTF-32 LE/BE) selects the encoding and is dropped; without one the bytes are UTF-8.
// Invalid sequences become U+FFFD.
std::string DecodeText(std::string_view bytes);

// Reads a whole file as text (see DecodeText). Throws FileError.
std::string ReadText(const std::filesystem::path& path);

// Splits at LF, CR or CR LF; a line end at the very end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);

// A text taken from a file or the outside, made safe to show on one line of a log or a
// terminal: control characters (C0, DEL and C1) become escapes (\n, \r, \t, \x1b, \u0085),
// and backslashes and double quotes are escaped so the quoting stays unambiguous.
std::string Escaped(std::string_view text);
// Escaped(text) in double quotes.
std::string Quoted(std::string_view text);

}  // namespace engine::io
