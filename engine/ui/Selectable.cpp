/*
 * Turns an exception from a listener into a log entry naming the object; the exception_ptr has to
 * be rethrown to read its message.
 */
#include "engine/ui/Selectable.h"

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/scene/SceneObject.h"

namespace engine::ui {

void Selectable::LogListenerError(std::exception_ptr error) {
  std::string what = "unknown exception";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  engine().log().Write(LogType::Exception,
                       "listener of " + gameObject().Path() + " failed: " + what);
}

}  // namespace engine::ui
