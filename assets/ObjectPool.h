#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/Util.h"

namespace Norvane {

// Get on a pool that holds nothing: the pool never makes elements.
class ObjectPoolEmptyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Value type: a stack of reusable elements with optional actions run as an element is
// handed out and as it comes back. The pool never makes elements; Release fills it.
// Main thread only.
template <std::equality_comparable T>
class ObjectPool {
 public:
  using Action = std::function<void(T&)>;

  explicit ObjectPool(Action actionOnGet = {}, Action actionOnRelease = {})
      : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}

  // Elements handed out and not yet given back, plus those on the stack.
  int32_t countAll() const { return countActive() + countInactive(); }
  int32_t countActive() const { return handedOut_; }
  int32_t countInactive() const { return static_cast<int32_t>(m_Stack.size()); }

  // The element released last. Throws ObjectPoolEmptyError when the pool holds none.
  T Get() {
    if (m_Stack.empty()) throw ObjectPoolEmptyError("Trying to get an element from an empty pool.");
    T element = std::move(m_Stack.back());
    m_Stack.pop_back();
    ++handedOut_;
    if (m_ActionOnGet) m_ActionOnGet(element);
    return element;
  }

  // Puts the element on the stack; an element already there is logged and not pushed again.
  void Release(T element) {
    if (std::find(m_Stack.begin(), m_Stack.end(), element) != m_Stack.end()) {
      Util::LogError("Internal error. Trying to destroy object that is already released to pool.");
      return;
    }
    if (m_ActionOnRelease) m_ActionOnRelease(element);
    m_Stack.push_back(std::move(element));
    if (handedOut_ > 0) --handedOut_;
  }

 private:
  std::vector<T> m_Stack;
  Action m_ActionOnGet;
  Action m_ActionOnRelease;
  int32_t handedOut_ = 0;
};

}  // namespace Norvane
