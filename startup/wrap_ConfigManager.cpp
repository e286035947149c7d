/*
 * Makes ConfigManager callable from scripts, translating between optional values and script
 * values. SetValue with a key alone passes on no value at all, which differs from passing an empty
 * text.
 */
#include "scripting/binding/Binding.h"
#include "startup/ConfigManager.h"
#include "startup/Exports.h"

void RegisterConfigManager(binding::State& state) {
  binding::Class<ConfigManager>(state, "", "ConfigManager")
      .Base<Manager>()
      .Method("GetValue",
              [](ConfigManager& m, const std::string& key) -> engine::Variant {
                // An absent value becomes an empty Variant, distinct from an empty text.
                auto value = m.GetValue(key);
                return value ? engine::Variant(*value) : engine::Variant();
              })
      .Method(
          "SetValue",
          [](ConfigManager& m, const std::string& key, const std::string& value) {
            m.SetValue(key, value);
          },
          [](ConfigManager& m, const std::string& key) { m.SetValue(key, std::nullopt); })
      .Method("WriteConfig", &ConfigManager::WriteConfig);
}
