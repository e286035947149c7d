/*
 * Declares three registration functions; binding::State is passed by reference, so
 * forward-declaring it suffices.
 */
#pragma once

namespace binding {
class State;
}

void RegisterByteBuffer(binding::State& state);
void RegisterSocketClient(binding::State& state);
void RegisterNetworkManager(binding::State& state);
