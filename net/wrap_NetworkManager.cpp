/*
 * Exposes NetworkManager to scripts on top of its Manager base, with connection control bound as
 * instance methods and event queueing as a static one.
 */
#include "net/ByteBuffer.h"
#include "net/Exports.h"
#include "net/NetworkManager.h"
#include "scripting/binding/Binding.h"

using Norvane::NetworkManager;

void RegisterNetworkManager(binding::State& state) {
  binding::Class<NetworkManager>(state, "Norvane", "NetworkManager")
      .Base<Manager>()
      .Method("SendConnect", &NetworkManager::SendConnect)
      .Method("CloseConnect", &NetworkManager::CloseConnect)
      .Method("IsConnected", &NetworkManager::IsConnected)
      .Method("DisconnectServer", &NetworkManager::DisconnectServer)
      .Method("SendMessage", &NetworkManager::SendMessage)
      .Static("AddEvent",
              [](int32_t id, std::shared_ptr<Norvane::ByteBuffer> data) {
                // `data` is the lambda's own reference, so it can be moved on rather than copied.
                NetworkManager::AddEvent(id, std::move(data));
              })
      .Field("luaManager", &NetworkManager::luaManager);
}
