#pragma once

#include "engine/scene/Component.h"

// Base of the native panels' views. A panel template carries exactly one view, on its
// root object; its fields reference the template's buttons, texts and slider.
// Engine-owned, like every component.
class BaseWindow : public engine::Component {};
