/*
 * Forwards the scripts' network calls to one owned socket client and passes queued socket events
 * to a script function. The queue is shared by the whole process, so events of a replaced client
 * are still delivered by a later Update.
 */
#include "net/NetworkManager.h"

#include <utility>

#include "core/Util.h"
#include "engine/core/Variant.h"
#include "net/ByteBuffer.h"
#include "net/SocketClient.h"
#include "net/internal/EventQueue.h"

namespace Norvane {

namespace {
internal::EventQueue& mEvents() { return internal::EventQueue::Shared(); }
}  // namespace

// The client exists from construction on, so the forwarding methods need no null check.
NetworkManager::NetworkManager() : socketClient_(std::make_unique<SocketClient>()) {}

NetworkManager::~NetworkManager() = default;

void NetworkManager::Init() { socketClient_->OnRegister(); }

void NetworkManager::Update() {
  mEvents().Drain(
      [this](const internal::QueuedEvent& event) { DispatchMessage(event.id, event.buffer); });
}

void NetworkManager::OnDestroy() {
  socketClient_->OnRemove();
  if (Util::isLogOpen) Util::Write(engine::LogType::Log, "~NetworkManager was destroy");
}

void NetworkManager::SendConnect() {
  socketClient_->OnRemove();
  // The replaced client goes only after its successor holds the I/O thread, which then
  // keeps running rather than starting over.
  auto next = std::make_unique<SocketClient>();
  // After the swap, next holds the old client, which is destroyed when this method returns.
  std::swap(socketClient_, next);
  socketClient_->OnRegister();
  socketClient_->SendConnect();
}

// Closes without queuing an event, whereas DisconnectServer queues 103 if there is a current
// connection.
void NetworkManager::CloseConnect() { socketClient_->Close(); }

bool NetworkManager::IsConnected() const { return socketClient_->IsConnected(); }

void NetworkManager::DisconnectServer(const std::string& msg) {
  socketClient_->DisconnectServer(msg);
}

void NetworkManager::SendMessage(const std::shared_ptr<ByteBuffer>& buffer) {
  socketClient_->SendMessage(buffer);
}

void NetworkManager::AddEvent(int32_t _event, std::shared_ptr<ByteBuffer> data) {
  // With no backlog and zero bytes, the event counts against no client's limit.
  mEvents().Add({_event, std::move(data), nullptr, 0});
}

void NetworkManager::AddEvent(int32_t _event, std::shared_ptr<ByteBuffer> data,
                              std::shared_ptr<internal::Backlog> from, size_t bytes) {
  mEvents().Add({_event, std::move(data), std::move(from), bytes});
}

size_t NetworkManager::QueuedForTests() { return mEvents().size(); }

void NetworkManager::ResetForTests() { mEvents().Clear(); }

void NetworkManager::DispatchMessage(int32_t id, const std::shared_ptr<ByteBuffer>& buffer) {
  // Made once: the drain allocates nothing for the name.
  static const std::string kOnSocket = "Network.OnSocket";
  // Without a script manager the event goes undelivered.
  if (LuaManager* lua = luaManager.get())
    lua->CallFunctionArg2NoReture(kOnSocket, engine::Variant(id),
                                  engine::Variant(engine::HostObject::Of(buffer)));
}

}  // namespace Norvane
