#pragma once

#include <memory>

#include "engine/core/Lifetime.h"
#include "engine/di/Injector.h"
#include "startup/PanelAssets.h"
#include "startup/PanelData.h"

class BaseWindow;

// Base of the native panel controllers. A controller is created once by UIManager and
// cached there; each opening gives it a fresh panel instance. Owned by UIManager; its
// life token guards the listeners it adds to buttons and to the message bus.
class BaseCtrl : public engine::Lifetime {
 public:
  // The bundle access, handed over by UIManager when it creates the controller.
  std::shared_ptr<PanelAssets> resManager;
  // True once the panel's view was taken and its events registered, until Close.
  bool isOpened = false;
  // The request of the panel shown last (kept after closing).
  std::shared_ptr<PanelData> panelData;

  ~BaseCtrl() override = default;

  // The controllers take nothing else from the container.
  void inject(const engine::Injector&) {}

  virtual void Open() {}
  // Removes the events, destroys the panel, gives back its bundle reference, logs.
  // Nothing happens for a controller that is not open.
  virtual void Close();
  virtual void RegisterEvent() {}
  virtual void RemoveEvent() {}
  // Takes the panel's view (null when the panel has none); false when it is not a view
  // this controller can drive.
  virtual bool SetView(BaseWindow* view) = 0;

  // Shows the request's panel: SetView, RegisterEvent, open, Open. False, with nothing
  // changed, when SetView refuses the view.
  bool Init(std::shared_ptr<PanelData> request);
};
