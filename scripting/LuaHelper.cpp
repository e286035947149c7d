/*
 * Finds exported types by name and hands strings to script functions, with log lines that depend
 * on the warning gate.
 */
#include "scripting/LuaHelper.h"

#include "core/Util.h"
#include "scripting/binding/internal/StateCore.h"

namespace Norvane {

namespace {

// Length in 16-bit text units, as the scripts' tools count it.
size_t Utf16Length(const std::string& text) {
  size_t units = 0;
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    // The lead byte gives the UTF-8 length, and a stray byte counts as one unit. A four-byte
    // character takes two units, a surrogate pair: one character each of one, three and four bytes
    // makes 8 bytes but 4 units.
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    units += len == 4 ? 2 : 1;
    i += len;
  }
  return units;
}
}  // namespace

std::shared_ptr<TypeHandle> LuaHelper::GetType(const binding::internal::StateCore& exports,
                                               const std::string& classname) {
  std::optional<std::type_index> type = exports.FindClass(classname);
  if (!type) return nullptr;
  return std::make_shared<TypeHandle>(TypeHandle{classname, *type});
}

void LuaHelper::OnCallLuaFunc(const std::string& data, const binding::LuaFunction& func) {
  // A dead function is skipped, yet the length is still logged.
  if (func.alive()) func.Call(data);
  if (Util::isWarningOpen)
    Util::LogWarning("OnCallLuaFunc length:>>" + std::to_string(data.size()));
}

void LuaHelper::OnJsonCallFunc(const std::string& data, const binding::LuaFunction& func) {
  if (Util::isWarningOpen)
    Util::LogWarning("OnJsonCallback data:>>" + data + " lenght:>>" +
                     std::to_string(Utf16Length(data)));
  if (func.alive()) func.Call(data);
}

}  // namespace Norvane
