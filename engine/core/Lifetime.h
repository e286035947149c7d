#pragma once

#include <memory>

namespace engine {

// A life token that observers hold weakly. It expires when the owner is
// destroyed (or marks itself destroyed), so nothing calls into a dead owner.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<Token>()) {}
  virtual ~Lifetime() = default;
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  struct Token {};

  std::weak_ptr<const Token> LifeToken() const { return token_; }
  bool IsAlive() const { return token_ != nullptr; }

 protected:
  // Ends the life early (objects destroyed at the end of a frame, assets of a thoroughly
  // unloaded bundle): observers read empty from here on.
  void EndLife() { token_.reset(); }

 private:
  std::shared_ptr<Token> token_;
};

}  // namespace engine
