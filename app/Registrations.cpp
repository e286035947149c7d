#include "app/Registrations.h"

#include "app/Main.h"
#include "core/ConsoleComponents.h"
#include "engine/WorldComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UiComponents.h"
#include "net/NetComponents.h"
#include "scripting/ScriptComponents.h"
#include "startup/PanelComponents.h"

void RegisterComponents(engine::ComponentRegistry& registry) {
  engine::ui::RegisterUiComponents(registry);
  engine::RegisterWorldComponents(registry);
  RegisterScriptComponents(registry);
  RegisterPanelComponents(registry);
  RegisterNetComponents(registry);
  RegisterConsoleComponents(registry);
  registry.Register<Main>("Main")
      .Field("isEditorRes", &Main::isEditorRes)
      .Field("isReleaseResMode", &Main::isReleaseResMode)
      .Field("isUpdateModel", &Main::isUpdateModel)
      .Field("isTestMode", &Main::isTestMode)
      .Field("isAssetBundleZipMode", &Main::isAssetBundleZipMode)
      .Field("isLuaByteMode", &Main::isLuaByteMode)
      .Field("logWindow", &Main::logWindow)
      .Field("fpsShow", &Main::fpsShow)
      .Field("dontDestroyObjs", &Main::dontDestroyObjs);
}
