#pragma once

#include "engine/core/CallbackList.h"

namespace engine::ui {

using engine::ListenerId;

// An interface event (a button's click, a slider's new value).
template <class... Args>
using UiEvent = CallbackList<Args...>;

}  // namespace engine::ui
