/*
 * Fills a label from the process-wide cache or, on a miss, from a script call whose answer is
 * turned into a string.
 */
#include "scripting/LanguageText.h"

#include <fmt/format.h>

#include "core/Util.h"

std::unordered_map<int32_t, std::string> LanguageText::allTxts;

namespace {

// The text form of a script's answer.
std::string TextForm(const engine::Variant& value) {
  if (value.IsString()) return value.AsString();
  if (value.IsNumber()) return fmt::format("{}", value.AsNumber());
  if (value.IsBool()) return value.AsBool() ? "true" : "false";
  if (engine::Object* object = value.AsObject()) return object->name();
  return "";
}

}  // namespace

void LanguageText::Start() {
  if (!txt) return;
  if (auto cached = allTxts.find(languageId); cached != allTxts.end()) {
    txt->text = cached->second;
    return;
  }
  engine::Variant answer =
      Util::CallFunctionArgAndReturn("LanguageManager", "GetVal", engine::Variant(languageId));
  if (answer.IsNil()) return;
  std::string text = TextForm(answer);
  allTxts[languageId] = text;
  // The reference is read again because the script may have destroyed the label; the text is
  // cached either way, even when it is empty.
  if (engine::ui::Text* label = txt.get()) label->text = std::move(text);
}
