/*
 * Lets scripts create and drive their own SocketClient, held by shared pointer, with the
 * connection calls bound straight to the C++ methods.
 */
#include "net/ByteBuffer.h"
#include "net/Exports.h"
#include "net/SocketClient.h"
#include "scripting/binding/Binding.h"

using Norvane::SocketClient;

void RegisterSocketClient(binding::State& state) {
  // `socketReason` needs a getter and setter: C++ has no pointers to reference members, and the
  // atomic behind it is read and written by load and store.
  binding::Class<SocketClient>(state, "", "SocketClient")
      .New([] { return std::make_shared<SocketClient>(); })
      .Method("OnRegister", &SocketClient::OnRegister)
      .Method("OnRemove", &SocketClient::OnRemove)
      .Method("SendConnect", &SocketClient::SendConnect)
      .Method("SendConnectFromIP", &SocketClient::SendConnectFromIP)
      .Method("IsConnected", &SocketClient::IsConnected)
      .Method("SendMessage", &SocketClient::SendMessage)
      .Method("Close", &SocketClient::Close)
      .Method("DisconnectServer", &SocketClient::DisconnectServer)
      .Var(
          "socketReason", [](const SocketClient& c) { return c.socketReason.load(); },
          [](SocketClient& c, int32_t v) { c.socketReason.store(v); })
      .Field("isTriggleEvent", &SocketClient::isTriggleEvent);
}
