#pragma once

#include <memory>

#include "core/ServiceContext.h"
#include "engine/core/Ref.h"

class Main;
namespace engine {
class SceneObject;
}

// The service context: adds the twelve managers to the "GameManager" object, binds
// and injects them, then becomes the process-wide lookup and broadcasts "StartGame".
class MyFirstContext2 : public ServiceContext,
                        public std::enable_shared_from_this<MyFirstContext2> {
 public:
  // `autoStartup` false: the context waits for Start (manual mapping).
  MyFirstContext2(Main& view, bool autoStartup);
  explicit MyFirstContext2(Main& view) : MyFirstContext2(view, true) {}

  // The container's start sequence: set-up, mapBindings, post-binding, Launch.
  void Start();

  static std::shared_ptr<MyFirstContext2> GetIns();

 private:
  void mapBindings();
  void Launch();

  template <class T>
  T& AddAndBind(engine::SceneObject& object);

  engine::Ref<Main> view_;
  bool started_ = false;
};
