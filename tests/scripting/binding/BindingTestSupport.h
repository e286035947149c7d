#pragma once

#include <gtest/gtest.h>

#include <string>

#include "scripting/binding/Binding.h"

namespace bindingtest {

// Runs `code` and returns the script error's message ("" when it ran).
inline std::string ErrorOf(binding::State& state, const std::string& code) {
  try {
    state.DoString(code);
  } catch (const binding::ScriptError& e) {
    return e.message();
  }
  return "";
}

// The global `name` after running `code`.
inline engine::Variant Eval(binding::State& state, const std::string& code,
                            const std::string& name = "result") {
  state.DoString(code);
  return state.GetObject(name);
}

}  // namespace bindingtest
