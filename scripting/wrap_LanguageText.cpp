#include "scripting/Exports.h"
#include "scripting/LanguageText.h"
#include "scripting/binding/Binding.h"

void RegisterLanguageText(binding::State& state) {
  binding::Class<LanguageText>(state, "", "LanguageText")
      .Base<engine::Component>()
      .Static("Reset", &LanguageText::Reset)
      .Field("languageId", &LanguageText::languageId)
      .Field("txt", &LanguageText::txt);
}
