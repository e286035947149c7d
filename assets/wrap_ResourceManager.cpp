/*
 * Exposes ResourceManager, and the asset types its loads take, to Lua scripts.
 * RegisterResourceManager binds member functions directly where their signatures fit and through
 * small lambdas where arguments or results need adapting. A script callback arrives as a
 * binding::LuaFunction and is passed on in one of two forms: Hold wraps it as an IScriptFunction2,
 * while Bridge turns it into a std::function that takes the finished request apart. AsArray and
 * TypeOf produce the values that scripts receive.
 */
#include "assets/Exports.h"
#include "assets/ResourceManager.h"
#include "engine/asset/Sprite.h"
#include "engine/asset/Texture.h"
#include "engine/bundle/DataAsset.h"
#include "engine/bundle/Template.h"
#include "engine/bundle/TextAsset.h"
#include "scripting/binding/Binding.h"

using engine::AssetType;
using engine::Variant;
using Norvane::IScriptFunction2;
using Norvane::LoadAssetRequest;
using Norvane::ResourceManager;

namespace {

// A script function held by a load request: called with (asset, para), released once.
class LuaLoadFunction : public IScriptFunction2 {
 public:
  // Takes the handle over by move, so this wrapper holds it from here on.
  explicit LuaLoadFunction(binding::LuaFunction function) : function_(std::move(function)) {}
  bool IsAlive() const override { return function_.alive(); }
  void Call() override { function_.Call(); }
  void Call(const Variant& arg) override { function_.Call(arg); }
  void Call(const Variant& first, const Variant& second) override { function_.Call(first, second); }
  void Release() noexcept override { function_.Release(); }

 private:
  binding::LuaFunction function_;
};

// Passes ownership of the wrapped function to the load call, which receives it as a unique_ptr.
std::unique_ptr<IScriptFunction2> Hold(binding::LuaFunction f) {
  return std::make_unique<LuaLoadFunction>(std::move(f));
}

// The host form from a script: the script function receives (asset, para), what a host
// callback reads from the request. The handle goes when the request's callback does.
std::function<void(LoadAssetRequest&)> Bridge(binding::LuaFunction f) {
  // std::function requires a callable that can be copied. Holding the handle through a shared_ptr
  // makes the lambda copyable, and all its copies call the same script function.
  auto held = std::make_shared<binding::LuaFunction>(std::move(f));
  // The request is read when the callback runs, not when it is made, so loadObj is whatever the
  // request holds at that moment. The argument order matches the two-argument Call of
  // LuaLoadFunction.
  return [held](LoadAssetRequest& r) { held->Call(Variant(r.loadObj), r.para); };
}

// Sub-assets cross as a 1-based table; none as nil.
Variant AsArray(const std::vector<std::shared_ptr<engine::Object>>& assets) {
  if (assets.empty()) return {};
  // Each shared_ptr is converted to one array element in the same order, so assets[0] becomes
  // entry 1 of the script's table.
  engine::VariantArray array(assets.begin(), assets.end());
  return Variant(std::move(array));
}

// Never nil: a load without its asset type does not fit the form.
using TypeArg = const AssetType&;

// Makes the shared object behind a constant such as AssetType.Sprite. Scripts hand that object
// back as the type argument of a load, where it is bound as a TypeArg reference.
template <class T>
std::shared_ptr<AssetType> TypeOf() {
  return std::make_shared<AssetType>(AssetType::Of<T>());
}

}  // namespace

void RegisterResourceManager(binding::State& state) {
  // The asset types that loads take: AssetType.Sprite, AssetType.Template, ...
  binding::Class<AssetType>(state, "", "AssetType")
      .Const("Object", TypeOf<engine::Object>())
      .Const("Texture", TypeOf<engine::Texture>())
      .Const("Sprite", TypeOf<engine::Sprite>())
      .Const("TextAsset", TypeOf<engine::TextAsset>())
      .Const("DataAsset", TypeOf<engine::DataAsset>())
      .Const("Template", TypeOf<engine::Template>());

  using S = const std::string&;
  binding::Class<ResourceManager>(state, "Norvane", "ResourceManager")
      .Base<Manager>()
      .Static("GetIns", [] { return ResourceManager::GetIns(); })
      .Method("LoadAssetBundle",
              [](ResourceManager& m, S full) {
                // Converted to the base class pointer, so the script side gets the bundle as a
                // plain engine::Object.
                return std::shared_ptr<engine::Object>(m.LoadAssetBundle(full));
              })
      .Method("LoadAssetNeedUnLoad",
              [](ResourceManager& m, S name, S asset, TypeArg type) {
                return m.LoadAssetNeedUnLoad(name, asset, type);
              })
      .Method("LoadGameObjectNeedUnLoad", &ResourceManager::LoadGameObjectNeedUnLoad)
      .Method("LoadAsset", [](ResourceManager& m, S name, S asset,
                              TypeArg type) { return m.LoadAsset(name, asset, type); })
      .Method("LoadMultiAsset",
              [](ResourceManager& m, S name, S asset, TypeArg type) {
                // The vector of sub-assets has to go through AsArray, which is why this method is
                // not bound by member pointer like its neighbours.
                return AsArray(m.LoadMultiAsset(name, asset, type));
              })
      .Method("LoadGameObject", &ResourceManager::LoadGameObject)
      .Method("SetSprite", &ResourceManager::SetSprite)
      .Method("SetMuiltSprite", &ResourceManager::SetMuiltSprite)
      .Method(
          "LoadAssetAsync",
          [](ResourceManager& m, S name, S asset, TypeArg type, binding::LuaFunction f) {
            // Form without para: a script call with name, asset, type and function passes an empty
            // Variant in its place. The second lambda takes the extra argument and forwards it.
            // The other asynchronous loads below are paired in the same way.
            m.LoadAssetAsync(name, asset, type, Hold(std::move(f)), {});
          },
          [](ResourceManager& m, S name, S asset, TypeArg type, binding::LuaFunction f,
             const Variant& para) {
            m.LoadAssetAsync(name, asset, type, Hold(std::move(f)), para);
          })
      .Method(
          "LoadAssetNeedUnloadAsync",
          [](ResourceManager& m, S name, S asset, TypeArg type, binding::LuaFunction f) {
            m.LoadAssetNeedUnloadAsync(name, asset, type, Hold(std::move(f)), {});
          },
          [](ResourceManager& m, S name, S asset, TypeArg type, binding::LuaFunction f,
             const Variant& para) {
            m.LoadAssetNeedUnloadAsync(name, asset, type, Hold(std::move(f)), para);
          })
      .Method(
          "LoadGameObjectAsync",
          [](ResourceManager& m, S name, S asset, binding::LuaFunction f) {
            // There is no type argument in this load, so the function comes third in the script
            // call and para, if given, fourth.
            m.LoadGameObjectAsync(name, asset, Hold(std::move(f)), {});
          },
          [](ResourceManager& m, S name, S asset, binding::LuaFunction f, const Variant& para) {
            m.LoadGameObjectAsync(name, asset, Hold(std::move(f)), para);
          })
      .Method(
          "LoadAssetNeedUnloadAsyncForHost",
          [](ResourceManager& m, S name, S asset, TypeArg type, binding::LuaFunction f) {
            // The host form expects a callback over the request, so the function goes through
            // Bridge here and not through Hold. For the script the call looks the same as
            // LoadAssetNeedUnloadAsync.
            m.LoadAssetNeedUnloadAsyncForHost(name, asset, type, Bridge(std::move(f)), {});
          },
          [](ResourceManager& m, S name, S asset, TypeArg type, binding::LuaFunction f,
             const Variant& para) {
            m.LoadAssetNeedUnloadAsyncForHost(name, asset, type, Bridge(std::move(f)), para);
          })
      .Method("UnLoadAsset", &ResourceManager::UnLoadAsset)
      .Method("UnLoadAsset2", &ResourceManager::UnLoadAsset2)
      .Method("UnLoadAssetBundle", &ResourceManager::UnLoadAssetBundle);
}
