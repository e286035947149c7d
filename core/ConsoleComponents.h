#pragma once

namespace engine {
class ComponentRegistry;
}

// Scene files can place the debug console (LogWindow) and the frame-rate overlay
// (FpsWindow), with the interface references and settings a scene gives them.
void RegisterConsoleComponents(engine::ComponentRegistry& registry);
