#include "assets/Exports.h"
#include "assets/ResourceManager.h"
#include "scripting/binding/Binding.h"

void RegisterResourceManager(binding::State& state) {
  binding::Class<Norvane::ResourceManager>(state, "Norvane", "ResourceManager").Base<Manager>();
}
