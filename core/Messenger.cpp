/*
 * Keeps one static table from message name to listener chain and runs a chain when its message is
 * broadcast. The listener vectors are copy-on-write: Add and Remove publish a new vector, while
 * Run holds on to the one it started with, so a listener may add or remove listeners during a
 * broadcast. The first listener of a name fixes its signature until the entry is erased. A
 * mismatch throws from Add and Remove but is only logged by Run.
 */
#include "core/Messenger.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <optional>

#include <fmt/format.h>

#include "core/AppConst.h"
#include "core/Util.h"
#include "engine/Engine.h"

namespace callback_detail {
std::string Demangle(const char* name) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter. When it fails,
  // the mangled name is returned as it is.
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                             std::free);
  return status == 0 && out ? std::string(out.get()) : std::string(name);
}
std::string ShortName(const char* mangled) {
  std::string name = Demangle(mangled);
  size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}
}  // namespace callback_detail

std::unordered_map<std::string, Messenger::Chain, Messenger::NameHash, std::equal_to<>>
    Messenger::eventTable;

namespace {
std::vector<std::shared_ptr<const CallbackBase>> LiveCopy(
    const std::vector<std::shared_ptr<const CallbackBase>>& from) {
  std::vector<std::shared_ptr<const CallbackBase>> out;
  // One slot more than needed for the copy, for the listener that Add appends.
  out.reserve(from.size() + 1);
  for (auto& l : from)
    if (l->OwnerAlive()) out.push_back(l);
  return out;
}
}  // namespace

void Messenger::Add(std::string_view name, std::type_index type, const std::string& typeName,
                    Listener listener) {
  auto it = eventTable.find(name);
  // Checked before dead listeners are dropped, so an entry that holds only those still fixes the
  // signature.
  if (it != eventTable.end() && it->second.type != type) {
    throw ListenerException(fmt::format(
        "Attempting to add listener with inconsistent signature for event type {}. Current "
        "listeners have type {} and listener being added has type {}",
        name, it->second.typeName, typeName));
  }
  if (it == eventTable.end()) {
    it = eventTable.emplace(std::string(name), Chain{type, typeName, nullptr}).first;
  }
  auto listeners = it->second.listeners ? LiveCopy(*it->second.listeners)
                                        : std::vector<std::shared_ptr<const CallbackBase>>{};
  // Nothing looks for duplicates: a callback added twice runs twice per broadcast and needs two
  // removals.
  listeners.push_back(std::move(listener));
  it->second.listeners = std::make_shared<const std::vector<Listener>>(std::move(listeners));
}

void Messenger::Remove(std::string_view name, std::type_index type, const std::string& typeName,
                       const CallbackBase& listener) {
  auto it = eventTable.find(name);
  if (it == eventTable.end()) return;
  Chain& chain = it->second;
  if (!chain.listeners || chain.listeners->empty()) {
    throw ListenerException(
        fmt::format("Attempting to remove listener with for event type \"{}\" but current "
                    "listener is null.",
                    name));
  }
  if (chain.type != type) {
    throw ListenerException(fmt::format(
        "Attempting to remove listener with inconsistent signature for event type {}. Current "
        "listeners have type {} and listener being removed has type {}",
        name, chain.typeName, typeName));
  }
  std::vector<Listener> listeners(chain.listeners->begin(), chain.listeners->end());
  // Searches from the back and stops at the first match, so the latest duplicate goes: A, B, A
  // without A becomes A, B.
  for (size_t i = listeners.size(); i-- > 0;) {
    if (listeners[i]->SameAs(listener)) {
      listeners.erase(listeners.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  listeners = LiveCopy(listeners);
  // Erasing the entry, instead of leaving an empty chain, makes HasListeners false and lets the
  // next Add choose a new signature.
  if (listeners.empty()) {
    eventTable.erase(it);
    return;
  }
  chain.listeners = std::make_shared<const std::vector<Listener>>(std::move(listeners));
}

bool Messenger::HasListeners(std::string_view name) {
  return eventTable.find(name) != eventTable.end();
}

void Messenger::ResetForTests() { eventTable.clear(); }

namespace {
std::string FailureText(std::string_view name, const CallbackBase& listener) {
  std::string where = fmt::format("\n  in a listener of \"{}\" on {}", name, listener.ownerType());
  // The bare throw raises the exception being handled again to find out its type, so this may be
  // called only from inside a catch block; elsewhere it would end the process.
  try {
    throw;
  } catch (const std::exception& e) {
    return callback_detail::Demangle(typeid(e).name()) + ": " + e.what() + where;
  } catch (...) {
    return "unknown exception" + where;
  }
}
}  // namespace

void Messenger::Run(std::string_view name, std::type_index type, bool timed,
                    const std::function<void(const CallbackBase&)>& call) {
  auto it = eventTable.find(name);
  if (it == eventTable.end()) return;
  if (it->second.type != type) {
    Util::Write(engine::LogType::Error, "Signature error:" + std::string(name));
    return;
  }
  // The chain as it is now: listeners added meanwhile wait, removed ones still run.
  std::shared_ptr<const std::vector<Listener>> chain = it->second.listeners;
  engine::Engine* e = Util::engine();
  std::optional<engine::Stopwatch> watch;
  // Broadcast asks for timing only when the message has no arguments; without an engine there is
  // no clock, and the listeners run untimed.
  if (timed && e != nullptr) {
    watch.emplace(e->clock());
    watch->Start();
  }
  for (const Listener& listener : *chain) {
    // Tested right before each call, because an earlier listener in the same broadcast may have
    // destroyed this one's owner.
    if (!listener->OwnerAlive()) continue;
    try {
      call(*listener);
    } catch (...) {
      // The first listener that throws ends the broadcast: those after it are not called, and the
      // caller sees no exception.
      Util::Write(engine::LogType::Error, "broadcast error:" + FailureText(name, *listener));
      return;
    }
  }
  if (watch) {
    int64_t ms = watch->ElapsedMilliseconds();
    // Exactly 100 ms is not reported, 101 ms is, and only in the test model.
    if (ms > 100 && Norvane::AppConst::IsTestModel)
      Util::Write(engine::LogType::Error, fmt::format("Eveny--{}    sendTime:  {}毫秒", name, ms));
  }
}
