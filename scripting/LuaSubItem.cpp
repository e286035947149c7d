/*
 * Puts the bound objects into the script table once, at creation: the manager resolves luaFile,
 * the table handle moves into luatab, and each item then becomes one entry.
 */
#include "scripting/LuaSubItem.h"

#include "core/ServiceContext.h"
#include "core/Util.h"
#include "scripting/LuaManager.h"

void LuaSubItem::Awake() {
  Norvane::LuaManager* host = GetComponent2<Norvane::LuaManager>();
  if (host == nullptr || luaFile.empty()) return;
  engine::Variant value = host->GetObject(luaFile);
  auto table = value.AsHostOf<binding::LuaTable>();
  if (table == nullptr) {
    // It still lends its entries to a LuaBehaviour that lists it.
    if (Util::isWarningOpen) Util::LogWarning("LuaSubItem: no script table " + luaFile);
    return;
  }
  luatab = std::move(*table);
  for (const BindItem& item : bindObjs) {
    // A live obj wins; objArr is looked at only when obj is empty.
    if (engine::Object* obj = item.obj.get()) {
      luatab.Set(item.name, engine::Variant(engine::Ref<engine::Object>(obj)));
    } else if (item.objArr.empty()) {
      // The name is still set, so a value already under it is replaced.
      luatab.Set(item.name, engine::Variant());
    } else {
      engine::VariantArray list(item.objArr.begin(), item.objArr.end());
      luatab.Set(item.name, engine::Variant(std::move(list)));
    }
  }
}
