#pragma once

// An object that the timer manager calls every frame (the safe-area watcher).
class IUpdateTimer {
 public:
  virtual ~IUpdateTimer() = default;
  virtual void OnUpdate() = 0;
};
