#pragma once

class IManager {
 public:
  virtual ~IManager() = default;
  virtual void Init() = 0;
  virtual void Release() = 0;
};

// A manager that is not a component; declared for the scripts' framework, never made.
class ManagerCustom : public IManager {
 public:
  void Init() override {}
  void Release() override {}
};
