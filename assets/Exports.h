/*
 * Declares the function that registers the resource manager with a binding state.
 */
#pragma once

namespace binding {
class State;
}

void RegisterResourceManager(binding::State& state);
