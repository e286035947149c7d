#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads the field list of a table written as script source whose fields carry type
// annotations in comment lines:
//
//   -- start
//   --int
//   level = 1,
//   --subnode
//   reward = {
//     --string
//     item = "gem",
//   },
//   -- end
//
// gives level (int) and reward (subnode); parse(lines, "reward") gives item (string).
// Works on the text lines only and evaluates nothing. Holds no state.
class FieldParser {
 public:
  struct FieldItem {
    std::optional<std::string> name;  // none for the item after the last field line
    std::optional<std::string> tp;    // none without a type comment before the field
    std::vector<FieldItem> children;  // never filled by the parser
  };

  // The fields of the block between the start and end markers, or, with `subnode`, the
  // fields of that sub-table's body.
  static std::vector<FieldItem> parse(const std::vector<std::string>& lines,
                                      std::string_view subnode = {});

 private:
  static std::vector<std::string> trimLines(const std::vector<std::string>& lines);
  static std::vector<std::string> trimSubNodeLines(const std::vector<std::string>& lines,
                                                   std::string_view subNode);
  // Reads from `index` up to and including the next field (and the table of a "subnode"
  // field); none when a "subnode" field's table never opens.
  static std::optional<FieldItem> parseField(const std::vector<std::string>& lines, size_t& index);
};
