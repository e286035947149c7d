#include "net/NetworkManager.h"

#include <utility>

#include <concurrentqueue/concurrentqueue.h>

#include "core/Util.h"
#include "engine/core/Variant.h"
#include "net/ByteBuffer.h"
#include "net/SocketClient.h"

namespace Norvane {

namespace {

using Event = std::pair<int32_t, std::shared_ptr<ByteBuffer>>;

// mEvents: made on first use and kept for the life of the process.
moodycamel::ConcurrentQueue<Event>& mEvents() {
  static moodycamel::ConcurrentQueue<Event> events;
  return events;
}

}  // namespace

NetworkManager::NetworkManager() : socketClient_(std::make_unique<SocketClient>()) {}

NetworkManager::~NetworkManager() = default;

void NetworkManager::Init() { socketClient_->OnRegister(); }

void NetworkManager::Update() {
  auto& events = mEvents();
  size_t count = events.size_approx();
  Event event;
  for (size_t i = 0; i < count && events.try_dequeue(event); ++i) {
    // Taken off the queue before the call, so a failing call does not see it again.
    Event taken = std::move(event);
    DispatchMessage(taken.first, taken.second);
  }
}

void NetworkManager::OnDestroy() {
  socketClient_->OnRemove();
  if (Util::isLogOpen) Util::Write(engine::LogType::Log, "~NetworkManager was destroy");
}

void NetworkManager::SendConnect() {
  socketClient_->OnRemove();
  // The replaced client goes only after its successor holds the I/O thread, so events of
  // both come from one producer, in order.
  auto next = std::make_unique<SocketClient>();
  std::swap(socketClient_, next);
  socketClient_->OnRegister();
  socketClient_->SendConnect();
}

void NetworkManager::CloseConnect() { socketClient_->Close(); }

bool NetworkManager::IsConnected() const { return socketClient_->IsConnected(); }

void NetworkManager::DisconnectServer(const std::string& msg) {
  socketClient_->DisconnectServer(msg);
}

void NetworkManager::SendMessage(const std::shared_ptr<ByteBuffer>& buffer) {
  socketClient_->SendMessage(buffer);
}

void NetworkManager::AddEvent(int32_t _event, std::shared_ptr<ByteBuffer> data) {
  mEvents().enqueue(Event(_event, std::move(data)));
}

void NetworkManager::ResetForTests() {
  Event event;
  while (mEvents().try_dequeue(event)) {
  }
}

void NetworkManager::DispatchMessage(int32_t id, const std::shared_ptr<ByteBuffer>& buffer) {
  if (LuaManager* lua = luaManager.get())
    lua->CallFunctionArg2NoReture("Network.OnSocket", engine::Variant(id),
                                  engine::Variant(engine::HostObject::Of(buffer)));
}

}  // namespace Norvane
