#pragma once

namespace engine {
class ComponentRegistry;
}

// Every component type that scene and template files may name.
void RegisterComponents(engine::ComponentRegistry& registry);
