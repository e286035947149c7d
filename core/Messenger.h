#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/Callback.h"

// The process-wide message bus: message name → chain of listeners of one signature,
// run in the order they were added, on the caller's (main) thread.
class Messenger {
 public:
  class ListenerException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };
  class BroadcastException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  template <class... Args>
  static void AddListener(std::string_view name, Callback<Args...> listener) {
    Add(name, typeid(Callback<Args...>), Callback<Args...>::SignatureName(),
        std::make_shared<const Callback<Args...>>(std::move(listener)));
  }
  template <class... Args>
  static void RemoveListener(std::string_view name, const Callback<Args...>& listener) {
    Remove(name, typeid(Callback<Args...>), Callback<Args...>::SignatureName(), listener);
  }

  // Member forms: Messenger::AddListener("StartGame", this, &GameManager::StartGame).
  template <class T, class C, class... P>
  static void AddListener(std::string_view name, T* target, void (C::*method)(P...)) {
    AddListener(name, Callback<std::decay_t<P>...>::Of(target, method));
  }
  template <class T, class C, class... P>
  static void RemoveListener(std::string_view name, T* target, void (C::*method)(P...)) {
    RemoveListener(name, Callback<std::decay_t<P>...>::Of(target, method));
  }

  // Broadcast<std::string>(name, text): the chain must have exactly this signature. The
  // arguments are copied once, here, and every listener gets that copy, so a listener may
  // destroy whatever the caller's arguments belonged to.
  template <class... Args>
  static void Broadcast(std::string_view name, std::type_identity_t<Args>... args) {
    const bool timed = sizeof...(Args) == 0;
    Run(name, typeid(Callback<Args...>), timed, [&](const CallbackBase& listener) {
      static_cast<const Callback<Args...>&>(listener).Invoke(args...);
    });
  }

  static bool HasListeners(std::string_view name);
  // Empties the table (tests only).
  static void ResetForTests();

 private:
  using Listener = std::shared_ptr<const CallbackBase>;
  struct Chain {
    std::type_index type = typeid(void);
    std::string typeName;
    std::shared_ptr<const std::vector<Listener>> listeners;
  };

  static void Add(std::string_view name, std::type_index type, const std::string& typeName,
                  Listener listener);
  static void Remove(std::string_view name, std::type_index type, const std::string& typeName,
                     const CallbackBase& listener);
  static void Run(std::string_view name, std::type_index type, bool timed,
                  const std::function<void(const CallbackBase&)>& call);

  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  static std::unordered_map<std::string, Chain, NameHash, std::equal_to<>> eventTable;
};
