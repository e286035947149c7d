#include "app/MyFirstContext2.h"

#include <stdexcept>

#include "app/Main.h"
#include "app/ScriptExports.h"
#include "assets/ObjectPoolManager.h"
#include "assets/ResourceManager.h"
#include "core/GameEvent2.h"
#include "core/Messenger.h"
#include "core/TimerManager.h"
#include "engine/scene/Scene.h"
#include "net/NetworkManager.h"
#include "scripting/LuaManager.h"
#include "scripting/PanelManager.h"
#include "scripting/SoundManager.h"
#include "startup/ConfigManager.h"
#include "startup/DownloadManager.h"
#include "startup/GameManager.h"
#include "startup/UIManager.h"
#include "startup/VersionManager.h"

using namespace Norvane;

MyFirstContext2::MyFirstContext2(Main& view, bool autoStartup) : view_(view) {
  (void)autoStartup;  // the shell always starts the context itself
}

std::shared_ptr<MyFirstContext2> MyFirstContext2::GetIns() {
  return std::dynamic_pointer_cast<MyFirstContext2>(mySelf.lock());
}

void MyFirstContext2::Start() {
  if (started_) return;
  started_ = true;
  injector_->BindShared<engine::Injector>(injector_);
  mapBindings();
  Launch();
}

template <class T>
T& MyFirstContext2::AddAndBind(engine::SceneObject& object) {
  T& manager = object.AddComponent<T>();  // its creation hook runs now
  injector_->Bind<T>(engine::Ref<T>(manager));
  return manager;
}

void MyFirstContext2::mapBindings() {
  Main* view = view_.get();
  if (view == nullptr) return;
  engine::SceneObject* host = view->scene().Find("GameManager");
  if (host == nullptr) throw std::runtime_error("no scene object named GameManager");

  AddAndBind<TimerManager>(*host);
  auto& resource = AddAndBind<ResourceManager>(*host);
  AddAndBind<SoundManager>(*host);
  AddAndBind<DownloadManager>(*host);
  AddAndBind<ObjectPoolManager>(*host);
  auto& network = AddAndBind<NetworkManager>(*host);
  auto& version = AddAndBind<VersionManager>(*host);
  AddAndBind<ConfigManager>(*host);
  auto& panel = AddAndBind<PanelManager>(*host);
  auto& ui = AddAndBind<UIManager>(*host);
  auto& game = AddAndBind<GameManager>(*host);
  auto& lua = AddAndBind<LuaManager>(*host);
  lua.SetExports(ScriptExports());
  injector_->BindAs<IScriptHost>(engine::Ref<LuaManager>(lua));

  injector_->Inject(resource);
  injector_->Inject(panel);
  injector_->Inject(ui);
  injector_->Inject(game);
  injector_->Inject(version);
  injector_->Inject(network);
}

void MyFirstContext2::Launch() {
  mySelf = shared_from_this();
  Messenger::Broadcast<>(GameEvent2::StartGame);
}
