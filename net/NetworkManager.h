#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/Manager.h"
#include "engine/core/Ref.h"
#include "engine/di/Injector.h"
#include "scripting/LuaManager.h"

namespace Norvane {

class ByteBuffer;
class SocketClient;

namespace internal {
class Backlog;
}

// The scripts' way to the game server and the hand-over of socket events to the main
// thread: every socket client puts its events on one process-wide queue, which this
// manager drains each frame into "Network.OnSocket" in the order they were queued,
// whichever thread queued them. Engine-owned (a component).
class NetworkManager : public Manager {
 public:
  engine::Ref<LuaManager> luaManager;
  void inject(const engine::Injector& in) { in.Fill(luaManager); }

  NetworkManager();
  ~NetworkManager() override;

  void Init() override;
  // Delivers the events queued when the drain began; later ones wait for the next frame.
  // A failing script call consumes its event and ends the drain for this frame.
  void Update() override;
  void OnDestroy() override;

  // Replaces the client with a fresh one and connects it to AppConst's server.
  void SendConnect();
  void CloseConnect();
  bool IsConnected() const;
  void DisconnectServer(const std::string& msg);
  void SendMessage(const std::shared_ptr<ByteBuffer>& buffer);

  // Any thread; never waits for the drain.
  static void AddEvent(int32_t _event, std::shared_ptr<ByteBuffer> data);
  // A socket client's event, counted against its backlog of `bytes` until the drain takes it.
  static void AddEvent(int32_t _event, std::shared_ptr<ByteBuffer> data,
                       std::shared_ptr<internal::Backlog> from, size_t bytes);

  // Tests only: the events waiting for the next drain, and emptying the queue.
  static size_t QueuedForTests();
  static void ResetForTests();

 private:
  void DispatchMessage(int32_t id, const std::shared_ptr<ByteBuffer>& buffer);

  std::unique_ptr<SocketClient> socketClient_;
};

}  // namespace Norvane
