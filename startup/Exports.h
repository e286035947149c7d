/*
 * Declares the startup registration functions; the forward-declared State keeps binding headers
 * out of includers.
 */
#pragma once

namespace binding {
class State;
}

void RegisterConfigManager(binding::State& state);
void RegisterGameManager(binding::State& state);
void RegisterVersionManager(binding::State& state);
void RegisterDownloadManager(binding::State& state);
