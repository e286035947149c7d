#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class Variant;
using VariantArray = std::vector<Variant>;

// A plain host object handed around by type: a codec buffer, a request record, a
// script handle. Shared: whoever holds the Variant keeps it alive.
struct HostObject {
  std::shared_ptr<void> pointer;
  std::type_index type = typeid(void);

  template <class T>
  static HostObject Of(std::shared_ptr<T> p) {
    return HostObject{std::static_pointer_cast<void>(std::move(p)), typeid(T)};
  }
  template <class T>
  std::shared_ptr<T> As() const {
    return type == typeid(T) ? std::static_pointer_cast<T>(pointer) : nullptr;
  }
};

// Any value that crosses between the shell and its scripts ("object" arguments,
// timer payloads, call results): nothing, a boolean, a number, a text, an array,
// an engine-owned object (weakly), a shared engine object (an asset), or a host object.
class Variant {
 public:
  using Storage =
      std::variant<std::monostate, bool, double, std::string, std::shared_ptr<VariantArray>,
                   Ref<Object>, std::shared_ptr<Object>, HostObject>;

  Variant() = default;
  Variant(std::nullptr_t) {}
  Variant(bool b) : value_(b) {}
  Variant(int v) : value_(static_cast<double>(v)) {}
  Variant(unsigned v) : value_(static_cast<double>(v)) {}
  Variant(int64_t v) : value_(static_cast<double>(v)) {}
  Variant(uint64_t v) : value_(static_cast<double>(v)) {}
  Variant(float v) : value_(static_cast<double>(v)) {}
  Variant(double v) : value_(v) {}
  Variant(const char* s) : value_(std::string(s)) {}
  Variant(std::string s) : value_(std::move(s)) {}
  Variant(VariantArray a) : value_(std::make_shared<VariantArray>(std::move(a))) {}
  Variant(Ref<Object> o) : value_(std::move(o)) {}
  Variant(std::shared_ptr<Object> o) : value_(std::move(o)) {}
  Variant(HostObject h) : value_(std::move(h)) {}

  bool IsNil() const { return std::holds_alternative<std::monostate>(value_); }
  bool IsBool() const { return std::holds_alternative<bool>(value_); }
  bool IsNumber() const { return std::holds_alternative<double>(value_); }
  bool IsString() const { return std::holds_alternative<std::string>(value_); }
  bool IsArray() const { return std::holds_alternative<std::shared_ptr<VariantArray>>(value_); }

  bool AsBool() const { return std::get<bool>(value_); }
  double AsNumber() const { return std::get<double>(value_); }
  const std::string& AsString() const { return std::get<std::string>(value_); }
  const VariantArray& AsArray() const { return *std::get<std::shared_ptr<VariantArray>>(value_); }

  // The engine object, live or shared; null when there is none or it has been destroyed.
  Object* AsObject() const;
  const HostObject* AsHost() const { return std::get_if<HostObject>(&value_); }
  template <class T>
  std::shared_ptr<T> AsHostOf() const {
    const HostObject* h = AsHost();
    return h ? h->As<T>() : nullptr;
  }

  const Storage& storage() const { return value_; }

 private:
  Storage value_;
};

inline Object* Variant::AsObject() const {
  if (auto* r = std::get_if<Ref<Object>>(&value_)) return r->get();
  if (auto* s = std::get_if<std::shared_ptr<Object>>(&value_))
    return (*s && !(*s)->IsDestroyed()) ? s->get() : nullptr;
  return nullptr;
}

}  // namespace engine
