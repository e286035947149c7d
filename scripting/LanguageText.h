#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

// Engine-owned: fills its label, once before its first frame, with the scripts' text for
// `languageId` ("LanguageManager.GetVal"). Answers are cached for the whole process in
// `allTxts`; a lookup that yields nothing is not cached and leaves the label as it is.
class LanguageText : public engine::Component {
 public:
  static std::unordered_map<int32_t, std::string> allTxts;

  int32_t languageId = 0;
  engine::Ref<engine::ui::Text> txt;

  void Start() override;

  // Forgets every cached text (after a change of language); labels shown keep theirs.
  static void Reset() { allTxts.clear(); }
};
